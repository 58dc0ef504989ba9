#include "engine/anim/SpriteStates.h"

namespace engine {

SpriteStateMachine::SpriteStateMachine(std::vector<SpriteState> states, Chooser chooser, std::string rendererObject)
    : states_(std::make_shared<const std::vector<SpriteState>>(std::move(states))),
      chooser_(std::move(chooser)),
      rendererObject_(std::move(rendererObject)) {}

std::unique_ptr<AnimatorController> SpriteStateMachine::Clone() const {
  auto copy = std::make_unique<SpriteStateMachine>(*this);
  copy->current_.clear();
  copy->currentState_ = nullptr;
  copy->frame_ = 0;
  copy->clock_ = 0.0f;
  return copy;
}

const SpriteState* SpriteStateMachine::Find(const std::string& name) const {
  for (const SpriteState& s : *states_)
    if (s.name == name) return &s;
  return nullptr;
}

SpriteRenderer* SpriteStateMachine::Renderer(Animator& animator) const { return animator.FrameRenderer(rendererObject_); }

void SpriteStateMachine::Update(Animator& animator, float dt) {
  std::string next = chooser_ ? chooser_(animator, current_) : std::string();
  // The state kept while its name is chosen again; another name is looked up once.
  const SpriteState* state = currentState_ && next == current_ ? currentState_ : Find(next);
  if (!state) return;
  if (next != current_) {
    current_ = next;
    currentState_ = state;
    frame_ = 0;
    clock_ = 0.0f;
  } else if (state->frames.size() > 1 && state->framesPerSecond > 0.0f) {
    clock_ += dt;
    float period = 1.0f / state->framesPerSecond;
    while (clock_ >= period) {
      clock_ -= period;
      int last = static_cast<int>(state->frames.size()) - 1;
      frame_ = state->loop ? (frame_ + 1) % (last + 1) : std::min(frame_ + 1, last);
    }
  }
  if (state->frames.empty()) return;
  if (SpriteRenderer* r = Renderer(animator)) r->sprite = state->frames[static_cast<size_t>(frame_)];
}

}  // namespace engine
