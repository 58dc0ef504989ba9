#pragma once
// Sprite-frame states on top of an Animator: each frame step a chooser picks the state from
// the animator's parameters, and the state's frames are shown in turn on a sprite renderer.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

struct SpriteState {
  std::string name;
  std::vector<std::shared_ptr<Sprite>> frames;
  float framesPerSecond = 8.0f;
  bool loop = true;
};

class SpriteStateMachine : public AnimatorController {
 public:
  // Picks the state's name from the parameters and the current state (it may take triggers).
  using Chooser = std::function<std::string(Animator&, const std::string& current)>;

  SpriteStateMachine(std::vector<SpriteState> states, Chooser chooser, std::string rendererObject = {});

  std::unique_ptr<AnimatorController> Clone() const override;
  void Update(Animator& animator, float dt) override;

  const std::string& CurrentState() const { return current_; }
  int CurrentFrame() const { return frame_; }

 private:
  SpriteRenderer* Renderer(Animator& animator) const;
  const SpriteState* Find(const std::string& name) const;

  std::shared_ptr<const std::vector<SpriteState>> states_;
  Chooser chooser_;
  std::string rendererObject_;  // child object holding the renderer; empty: the animator's own
  std::string current_;
  const SpriteState* currentState_ = nullptr;  // the state named current_
  int frame_ = 0;
  float clock_ = 0.0f;
};

}  // namespace engine
