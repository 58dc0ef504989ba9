#pragma once
// Shared helpers for the core tests: a behaviour that writes every handler call into a journal,
// and a fixture owning an engine with one scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace coretest {

using Journal = std::vector<std::string>;

// Appends "label.Handler" to its journal for every handler the engine calls. Optional hooks run
// after the line is written, so a test can act from inside any handler.
class Recorder : public engine::Behaviour {
  QM_BEHAVIOUR(Recorder)
 public:
  using Hook = std::function<void(Recorder&)>;

  Journal* journal = nullptr;
  std::string label = "r";
  int value = 0;  // an authored value, copied into clones
  Hook onCreate, onEnable, onFirstFrame, onPhysicsStep, onFrameStep, onLateStep, onDisable, onRemove;

  void OnCreate() override { Run("Create", onCreate); }
  void OnEnable() override { Run("Enable", onEnable); }
  void OnFirstFrame() override { Run("FirstFrame", onFirstFrame); }
  void OnPhysicsStep() override { Run("PhysicsStep", onPhysicsStep); }
  void OnFrameStep() override { Run("FrameStep", onFrameStep); }
  void OnLateStep() override { Run("LateStep", onLateStep); }
  void OnDisable() override { Run("Disable", onDisable); }
  void OnRemove() override { Run("Remove", onRemove); }

 private:
  void Run(const char* handler, const Hook& hook) {
    if (journal) journal->push_back(label + "." + handler);
    if (hook) hook(*this);
  }
};

// A behaviour with no handlers of its own, for find-by-type and routine ownership.
class Plain : public engine::Behaviour {
  QM_BEHAVIOUR(Plain)
};

// Lines of the journal that end with one of the given handler names.
inline Journal Only(const Journal& journal, std::initializer_list<const char*> handlers) {
  Journal out;
  for (const auto& line : journal)
    for (const char* h : handlers) {
      std::string suffix = std::string(".") + h;
      if (line.size() >= suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
        out.push_back(line);
        break;
      }
    }
  return out;
}

inline int CountOf(const Journal& journal, const std::string& line) {
  return static_cast<int>(std::count(journal.begin(), journal.end(), line));
}

constexpr float kFrame = 1.0f / 60.0f;

class CoreTest : public ::testing::Test {
 protected:
  Journal journal;  // declared first: handlers still write to it while the engine shuts down
  engine::Engine engine;

  // A new object in the active scene carrying a Recorder with the given label.
  Recorder& MakeRecorder(const std::string& label, engine::Transform* parent = nullptr) {
    auto& obj = engine.CreateObject(label, parent);
    return AddRecorder(obj, label);
  }
  Recorder& AddRecorder(engine::GameObject& obj, const std::string& label) {
    // Fields are set before the behaviour is attached, so its creation handlers are journalled.
    Recorder proto;
    proto.journal = &journal;
    proto.label = label;
    return obj.AddBehaviour<Recorder>(proto);
  }
  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
  }
};

}  // namespace coretest
