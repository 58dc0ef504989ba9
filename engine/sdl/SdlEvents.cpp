/*
 * Keeps numbered hooks and hands events to them.
 */
#include "engine/sdl/SdlEvents.h"

#include <algorithm>

namespace engine::sdl {

int SdlEvents::AddHook(Hook hook) {
  int id = nextId_++;
  hooks_.push_back({id, std::move(hook)});
  return id;
}

void SdlEvents::RemoveHook(int id) {
  std::erase_if(hooks_, [id](const Entry& e) { return e.id == id; });
}

void SdlEvents::Dispatch(const SDL_Event& event) {
  // Walks a copy, since hooks may change hooks_; removed ones are skipped, added ones wait for the
  // next event.
  auto hooks = hooks_;
  for (auto& e : hooks)
    if (std::any_of(hooks_.begin(), hooks_.end(), [&](const Entry& live) { return live.id == e.id; })) e.hook(event);
}

}  // namespace engine::sdl
