#pragma once
// The engine instance: it owns the scenes, the frame loop, time, the log, the random source
// and the platform modules (physics, audio, input, ...). Tests build one of their own.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"

namespace engine {

struct Time {
  // Fixed duration of one physics step.
  static constexpr float kFixedDeltaTime = 0.02f;
  // Longest frame the loop will account for.
  static constexpr float kMaxFrameTime = 1.0f / 3.0f;

  double time = 0.0;           // scaled game time at the current step
  double unscaledTime = 0.0;   // real time since the engine started
  double fixedTime = 0.0;      // game time of the last physics step
  float deltaTime = 0.0f;      // this frame's scaled duration; dt during a physics step
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;
  uint64_t frameCount = 0;
  bool inPhysicsStep = false;
};

class Scene {
 public:
  Scene(Engine& engine, int buildIndex, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  int BuildIndex() const { return buildIndex_; }
  const std::string& Name() const { return name_; }
  Engine& engine() const { return engine_; }
  bool IsLoaded() const { return loaded_; }

  // Creates an empty object in this scene (under a parent, if given).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  const std::vector<std::shared_ptr<GameObject>>& Objects() const { return objects_; }
  std::vector<GameObject*> RootObjects() const;

 private:
  friend class Engine;
  Engine& engine_;
  int buildIndex_;
  std::string name_;
  bool loaded_ = false;
  bool persistent_ = false;
  std::vector<std::shared_ptr<GameObject>> objects_;
  // The templates its builder made: they go with the scene, unless something outside it (a
  // module's cache, an object kept across loads) still holds them.
  std::vector<std::shared_ptr<GameObject>> templates_;
};

// The progress of a scene loaded on top of the others.
struct SceneLoad {
  int buildIndex = -1;
  float progress = 0.0f;
  bool isDone = false;
  Scene* scene = nullptr;
  std::vector<std::function<void(SceneLoad&)>> completed;
};

// A platform service that lives as long as the engine (physics world, audio, input, ...).
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void OnFrameBegin() {}
  // Runs after every physics-step handler: the physics world steps here.
  virtual void OnPhysicsStep(float /*dt*/) {}
  virtual void OnFrameEnd() {}
  // An object leaves (removed or its scene unloaded): drop whatever refers to it.
  virtual void OnObjectRemoved(GameObject& /*object*/) {}
  // An object's world pose changed (it or an ancestor moved); only for listening modules.
  virtual void OnTransformChanged(GameObject& /*object*/) {}
  // An object's layer changed; only for listening modules.
  virtual void OnLayerChanged(GameObject& /*object*/) {}
};

struct EngineOptions {
  uint64_t seed = 1;
  bool headless = true;
};

// A template: an object tree kept out of every scene, cloned by Spawn.
using Template = std::shared_ptr<GameObject>;

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine running on this thread (the last one constructed and not yet destroyed). Only
  // for class-wide calls that hold no object; everything else uses the engine it belongs to.
  static Engine* Current();

  Time time;
  Log log;
  Random random;
  const EngineOptions& Options() const { return options_; }

  // --- Frame loop ---
  // Runs one frame of `realDt` seconds: input, physics steps owed, frame steps, due routines
  // and delayed calls, late steps, end-of-frame removals and scene loads, then render hooks.
  void RunFrame(float realDt);
  // Runs frames of `frameDt` until `seconds` of real time have passed.
  void RunFor(float seconds, float frameDt = 1.0f / 60.0f);
  void SetTimeScale(float s) { time.timeScale = s < 0 ? 0 : s; }

  // --- Modules ---
  template <class T>
  T& Module() {
    auto key = std::type_index(typeid(T));
    auto it = modules_.find(key);
    if (it == modules_.end()) {
      auto m = std::make_unique<T>(*this);
      T& ref = *m;
      moduleOrder_.push_back(m.get());
      modules_.emplace(key, std::move(m));
      return ref;
    }
    return static_cast<T&>(*it->second);
  }
  template <class T>
  T* FindModule() {
    auto it = modules_.find(std::type_index(typeid(T)));
    return it == modules_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // Frame hooks for the platform (rendering, input pumping) without a module type.
  std::function<void()> onFrameBegin;
  std::function<void()> onRender;
  // Modules that want OnTransformChanged register here.
  void ListenToTransforms(EngineModule* module) { transformListeners_.push_back(module); }
  void NotifyTransformChanged(GameObject& object) {
    for (auto* m : transformListeners_) m->OnTransformChanged(object);
  }
  void NotifyLayerChanged(GameObject& object) {
    for (auto* m : transformListeners_) m->OnLayerChanged(object);
  }

  // --- Scenes ---
  using SceneBuilder = std::function<void(Scene&)>;
  // `loadFrames`: how many frames a load of the scene on top takes after the frame that asks
  // for it. The scene is built at the end of the first of them and reports done at the end of
  // the last (2 by default: built on the next frame, done on the one after); a large scene
  // takes more. 0: built and done at once, its completion notified at the end of the frame.
  void RegisterScene(int buildIndex, std::string name, SceneBuilder builder, int loadFrames = 2);
  bool HasScene(int buildIndex) const { return sceneBuilders_.count(buildIndex) > 0; }
  // Loads the scene in place of all open scenes, at the end of the frame.
  void LoadScene(int buildIndex);
  // Builds the scene now in place of all others (start-up and tests).
  Scene& LoadSceneNow(int buildIndex);
  // Loads the scene on top of the open ones over the following frames.
  std::shared_ptr<SceneLoad> LoadSceneOnTop(int buildIndex);
  // A load in place or on top has been asked for and has not finished yet.
  bool SceneLoadPending() const { return pendingLoad_ >= 0 || !topLoads_.empty(); }
  void UnloadScene(Scene* scene);
  Scene* ActiveScene() const { return activeScene_; }
  void SetActiveScene(Scene* scene);
  std::vector<Scene*> LoadedScenes() const;
  Scene* FindScene(std::string_view name) const;
  // Keeps the object (a root object) across scene loads.
  void KeepAcrossLoads(GameObject& object);
  // An empty scene, made active; for tests and tools building a scene in code.
  Scene& CreateScene(std::string name = "Scene", int buildIndex = -1);

  // --- Objects ---
  // A new object in the active scene; its behaviours' handlers run as they are added.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // A template to be filled by content and spawned by cloning.
  Template CreateTemplate(std::string name);
  // A child object inside a template.
  GameObject& CreateTemplateChild(GameObject& templateParent, std::string name);
  GameObject& Spawn(const Template& original, Vec2 position, float rotation = 0.0f);
  GameObject& Spawn(const Template& original, Transform* parent);
  // Under a parent, at a world position and rotation that the clone keeps.
  GameObject& Spawn(const Template& original, Vec2 position, float rotation, Transform* parent);
  GameObject& Spawn(const GameObject& original, Vec2 position, float rotation = 0.0f);
  // Removes the object (and its children) at the end of the frame.
  void Remove(GameObject& object);
  // Removes it after `delay` seconds of game time.
  void Remove(GameObject& object, float delay);
  // Removes it at once: no further callbacks; memory is freed at the end of the frame.
  void RemoveNow(GameObject& object);

  // Find sees active objects only, in every loaded scene.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  // Finding by type sees active objects only, in every loaded scene, in the order of a walk
  // over LoadedScenes(), their object lists and each object's behaviours. It reads a list of
  // the type's behaviours that the engine keeps as behaviours join scenes and leave them (made
  // on the first search for the type), so a search costs the type's own behaviours, not a walk
  // over every object.
  template <class T>
  T* FindOfType() const {
    const std::vector<Behaviour*>& list = TypedList(std::type_index(typeid(T)), &IsOfType<T>);
    if (list.empty()) return nullptr;
    T* best = nullptr;
    FindOrder bestOrder;
    for (Behaviour* b : list) {
      FindOrder order;
      if (!FindableByType(*b, order)) continue;
      if (!best || order < bestOrder) {
        best = dynamic_cast<T*>(b);
        bestOrder = order;
      }
    }
    return best;
  }
  template <class T>
  std::vector<T*> FindAllOfType() const {
    std::vector<T*> out;
    const std::vector<Behaviour*>& list = TypedList(std::type_index(typeid(T)), &IsOfType<T>);
    if (list.empty()) return out;
    std::vector<std::pair<FindOrder, Behaviour*>> ranked;
    for (Behaviour* b : list) {
      FindOrder order;
      if (FindableByType(*b, order)) ranked.push_back({order, b});
    }
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out.reserve(ranked.size());
    for (auto& [order, b] : ranked) out.push_back(dynamic_cast<T*>(b));
    return out;
  }

  // --- Routines and delayed calls (used through Behaviour) ---
  uint64_t StartRoutine(Behaviour* owner, Routine routine);
  void StopRoutine(uint64_t id);
  void StopRoutinesOf(const Behaviour* owner);
  void Invoke(Behaviour* owner, std::string name, float delay, std::function<void()> fn);
  void CancelInvoke(const Behaviour* owner, std::string_view name);
  bool IsInvoking(const Behaviour* owner, std::string_view name) const;
  // Runs `fn` after `delay` seconds of game time, owned by no behaviour.
  void After(float delay, std::function<void()> fn);
  size_t RoutineCount() const { return routines_.size(); }

 private:
  friend class GameObject;
  friend class ObjectTag;
  friend class Behaviour;
  friend class Scene;
  friend class Transform;
  friend struct Routine::promise_type;

  struct RoutineRecord {
    std::unique_ptr<RoutineEntry> entry;
    std::weak_ptr<Behaviour> owner;
    const Behaviour* ownerRaw;
  };
  struct InvokeRecord {
    std::weak_ptr<Behaviour> owner;
    const Behaviour* ownerRaw;
    std::string name;
    double due;
    std::function<void()> fn;
    bool cancelled = false;
  };
  struct TimedRemoval {
    std::weak_ptr<GameObject> object;
    double due;
  };

  void RunPhysicsStep();
  void RunFirstFrames();
  void RunRoutinesAndInvokes();
  void EndOfFrame();
  void RunRoutine(RoutineRecord& rec);
  bool RoutineDue(const RoutineEntry& e) const;
  // The next frame's count: a wait made during a frame resumes no sooner than the next one, and a
  // wait made between frames (start-up, tests) may resume on the coming one.
  uint64_t NextFrameCount() const { return inFrame_ ? time.frameCount + 1 : time.frameCount; }

  // Object lifecycle helpers.
  void Register(GameObject& object);
  void FinishBuilding(GameObject& root);
  void ActivateBehaviour(Behaviour& b);
  void DeactivateBehaviour(Behaviour& b);
  void MarkRemoved(GameObject& object);
  GameObject& SpawnUnder(const Template& original, Transform* parent, const Vec2* worldPosition, float worldRotation);
  std::shared_ptr<GameObject> CloneTree(const GameObject& original, Scene* scene, CloneMap& map, Transform* parent);
  // Points the clones' references into the original at the clones' own parts.
  void RemapReferences(const GameObject& original, const CloneMap& map);
  Scene* SceneForNewObjects();
  // Moves an object and its descendants into another scene's object list.
  void MoveTree(GameObject& root, Scene* to);
  // The index of tags: an object joins it when it joins a scene's list and leaves it when it is
  // freed; retagging moves it.
  void JoinSceneList(GameObject& object);
  void IndexTag(GameObject& object);
  void UnindexTag(GameObject& object);
  void Retagged(GameObject& object, std::string_view previous);
  // The place of a loaded scene in LoadedScenes(); -1 for one not loaded.
  int LoadedSceneRank(const Scene* scene) const;
  // A live, active object in a loaded scene: one that finding by tag can return.
  bool FindableByTag(const GameObject& object) const;
  // Where a behaviour stands in a walk over the loaded scenes: its scene's rank, its object's
  // place in the scene's list, its own place among the object's behaviours.
  struct FindOrder {
    int sceneRank = 0;
    uint64_t sceneOrder = 0;
    size_t slot = 0;
    bool operator<(const FindOrder& o) const {
      if (sceneRank != o.sceneRank) return sceneRank < o.sceneRank;
      if (sceneOrder != o.sceneOrder) return sceneOrder < o.sceneOrder;
      return slot < o.slot;
    }
  };
  // A live, enabled behaviour of an active object in a loaded scene, and where it stands.
  bool FindableByType(const Behaviour& b, FindOrder& order) const;
  template <class T>
  static bool IsOfType(const Behaviour* b) {
    return dynamic_cast<const T*>(b) != nullptr;
  }
  // The behaviours of a type (and of the types derived from it) that are in a scene and not
  // removed, in no particular order; made on the first call for the type. Behaviours join the
  // lists as they are added to an object in a scene or cloned into one, and leave them when
  // removed behaviours are dropped at the end of the frame.
  using TypeTest = bool (*)(const Behaviour*);
  const std::vector<Behaviour*>& TypedList(std::type_index type, TypeTest test) const;
  void JoinTypedLists(Behaviour& b);
  void DestroyScene(Scene* scene);
  void BuildScene(Scene& scene);
  // Builds a scene loaded on top, leaving the active scene as it was.
  Scene& BuildOnTop(int buildIndex);

  EngineOptions options_;
  Engine* previous_ = nullptr;
  std::map<std::type_index, std::unique_ptr<EngineModule>> modules_;
  std::vector<EngineModule*> moduleOrder_;
  std::vector<EngineModule*> transformListeners_;

  std::map<int, std::pair<std::string, SceneBuilder>> sceneBuilders_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistentScene_;
  std::vector<std::unique_ptr<Scene>> deadScenes_;
  Scene* activeScene_ = nullptr;
  int pendingLoad_ = -1;
  std::map<int, int> loadFrames_;
  struct PendingTopLoad {
    std::shared_ptr<SceneLoad> op;
    int frames = 2;    // frames after the request until done
    int ends = 0;      // ends of frames seen since the request
    bool finished = false;
  };
  std::vector<PendingTopLoad> topLoads_;

  std::vector<Behaviour*> behaviours_;     // live behaviours in creation order
  // Behaviours whose step handlers may do something, in creation order.
  std::vector<Behaviour*> physicsSteppers_, frameSteppers_, lateSteppers_;
  std::vector<Behaviour*> firstFrameQueue_;
  std::vector<std::shared_ptr<GameObject>> graveyard_;  // removed, freed at the end of the frame
  std::vector<std::weak_ptr<GameObject>> pendingRemovals_;  // weak: a scene unload may free them first
  std::vector<TimedRemoval> timedRemovals_;
  std::vector<std::shared_ptr<GameObject>> templates_;
  std::map<std::string, std::vector<GameObject*>, std::less<>> tagIndex_;
  struct TypedBehaviours {
    TypeTest test;
    std::vector<Behaviour*> members;
  };
  mutable std::map<std::type_index, TypedBehaviours> typedLists_;
  uint64_t nextSceneOrder_ = 1;

  std::vector<RoutineRecord> routines_;
  std::vector<InvokeRecord> invokes_;
  std::vector<std::pair<double, std::function<void()>>> afters_;
  uint64_t nextRoutineId_ = 1;
  double accumulator_ = 0.0;
  double frameTime_ = 0.0;
  bool inFrame_ = false;
  bool compactBehaviours_ = false;
};

}  // namespace engine
