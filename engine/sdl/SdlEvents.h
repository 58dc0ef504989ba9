#pragma once
// Every raw SDL event the runtime pumps goes through here, so other SDL-backed code (the
// input backend, tools) can listen without knowing the window.
#include <SDL.h>

#include <functional>
#include <vector>

#include "engine/core/Engine.h"

namespace engine::sdl {

class SdlEvents : public EngineModule {
 public:
  using Hook = std::function<void(const SDL_Event&)>;

  explicit SdlEvents(Engine&) {}
  // Returns an id for RemoveHook. Hooks run in the order they were added.
  int AddHook(Hook hook);
  void RemoveHook(int id);
  // Hands the event to every hook (a hook may add or remove hooks while it runs).
  void Dispatch(const SDL_Event& event);

 private:
  struct Entry {
    int id;
    Hook hook;
  };
  std::vector<Entry> hooks_;
  int nextId_ = 1;
};

}  // namespace engine::sdl
