/*
 * Each update finds the parameter places still missing, lets the chooser pick a state, moves the
 * clock and puts the frame on the renderer. States and names are shared between clones, while
 * places, state, frame and clock belong to one machine.
 */
#include "engine/anim/SpriteStates.h"

#include <algorithm>

namespace engine {

SpriteStateMachine::SpriteStateMachine(std::vector<SpriteState> states, std::vector<std::string> parameters,
                                       Chooser chooser, std::string rendererObject)
    : states_(std::make_shared<const std::vector<SpriteState>>(std::move(states))),
      parameterNames_(std::make_shared<const std::vector<std::string>>(std::move(parameters))),
      chooser_(std::move(chooser)),
      rendererObject_(std::move(rendererObject)),
      indices_(parameterNames_->size(), -1) {}

SpriteStateMachine::SpriteStateMachine(SpriteState state, std::string rendererObject)
    : SpriteStateMachine({std::move(state)}, {}, [](Parameters&, int) { return 0; }, std::move(rendererObject)) {}

std::unique_ptr<AnimatorController> SpriteStateMachine::Clone() const {
  auto copy = std::make_unique<SpriteStateMachine>(*this);
  // The places were found in the original's animator, so the clone looks them up afresh in its
  // own.
  std::fill(copy->indices_.begin(), copy->indices_.end(), -1);
  copy->resolvedAt_ = static_cast<size_t>(-1);
  copy->current_ = -1;
  copy->frame_ = 0;
  copy->clock_ = 0.0f;
  return copy;
}

const std::string& SpriteStateMachine::CurrentState() const {
  static const std::string kNone;
  return current_ >= 0 ? (*states_)[static_cast<size_t>(current_)].name : kNone;
}

void SpriteStateMachine::Resolve(const Animator& animator) {
  const size_t count = animator.Parameters().size();
  // Parameters are never removed, so an unchanged count means no missing name can have appeared.
  if (count == resolvedAt_) return;
  resolvedAt_ = count;
  for (size_t i = 0; i < indices_.size(); ++i)
    if (indices_[i] < 0) indices_[i] = animator.IndexOf((*parameterNames_)[i]);
}

SpriteRenderer* SpriteStateMachine::Renderer(Animator& animator) const { return animator.FrameRenderer(rendererObject_); }

void SpriteStateMachine::Update(Animator& animator, float dt) {
  Resolve(animator);
  Parameters parameters(animator, indices_);
  const int next = chooser_ ? chooser_(parameters, current_) : -1;
  if (next < 0 || static_cast<size_t>(next) >= states_->size()) return;
  const SpriteState* state = &(*states_)[static_cast<size_t>(next)];
  if (next != current_) {
    current_ = next;
    // A new state shows its first frame for this whole step; dt is not counted towards it.
    frame_ = 0;
    clock_ = 0.0f;
  } else if (state->frames.size() > 1 && state->framesPerSecond > 0.0f) {
    clock_ += dt;
    float period = 1.0f / state->framesPerSecond;
    // At 8 frames per second the period is 0.125 s, so a step of 0.3 s from zero advances two
    // frames and keeps 0.05 s.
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
