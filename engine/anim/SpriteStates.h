#pragma once
// Sprite-frame states on top of an Animator: each frame step a chooser picks the state from
// the animator's parameters, and the state's frames are shown in turn on a sprite renderer.
// States and parameters are authored by name; a frame step works with their places only.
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
  // What a chooser reads: the parameters named when the machine was made, each by its place in
  // that list. The names are found in the animator once, and again only while one is missing
  // and the animator has gained parameters since.
  class Parameters {
   public:
    float Float(int slot) const { return animator_.GetFloatAt(Index(slot)); }
    int Int(int slot) const { return animator_.GetIntAt(Index(slot)); }
    bool Bool(int slot) const { return animator_.GetBoolAt(Index(slot)); }
    // Clears a set trigger and reports whether it was set.
    bool ConsumeTrigger(int slot) { return animator_.ConsumeTriggerAt(Index(slot)); }

   private:
    friend class SpriteStateMachine;
    Parameters(Animator& animator, const std::vector<int>& indices) : animator_(animator), indices_(indices) {}
    int Index(int slot) const {
      return slot >= 0 && static_cast<size_t>(slot) < indices_.size() ? indices_[static_cast<size_t>(slot)] : -1;
    }
    Animator& animator_;
    const std::vector<int>& indices_;
  };
  // Picks the place of the state to show in the machine's list from the parameters and the
  // current state's place (-1 before the first); it may take triggers. A place outside the list
  // changes nothing.
  using Chooser = std::function<int(Parameters&, int current)>;

  SpriteStateMachine(std::vector<SpriteState> states, std::vector<std::string> parameters, Chooser chooser,
                     std::string rendererObject = {});
  // One state, always shown.
  explicit SpriteStateMachine(SpriteState state, std::string rendererObject = {});

  std::unique_ptr<AnimatorController> Clone() const override;
  void Update(Animator& animator, float dt) override;

  // The current state's name; empty before the first frame step.
  const std::string& CurrentState() const;
  int CurrentFrame() const { return frame_; }

 private:
  SpriteRenderer* Renderer(Animator& animator) const;
  void Resolve(const Animator& animator);

  std::shared_ptr<const std::vector<SpriteState>> states_;
  std::shared_ptr<const std::vector<std::string>> parameterNames_;
  Chooser chooser_;
  std::string rendererObject_;  // child object holding the renderer; empty: the animator's own
  std::vector<int> indices_;    // each named parameter's place in the animator, -1 while missing
  size_t resolvedAt_ = static_cast<size_t>(-1);  // the animator's parameter count when found
  int current_ = -1;
  int frame_ = 0;
  float clock_ = 0.0f;
};

}  // namespace engine
