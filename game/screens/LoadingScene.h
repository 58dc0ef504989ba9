#pragma once
// The loading screen: loads the scene GameManager.SceneId on top of itself, counts its
// progress up to 100, then hands the display to the loaded scene (its camera, the active
// scene) and fades out.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

namespace game {

class LoadingScene : public engine::Behaviour {
  QM_BEHAVIOUR(LoadingScene)
 public:
  // Authored.
  // The progress bar, 0 to 100; drawn as the fill of an image.
  engine::Ref<engine::UIImage> loadingImagePercent;
  engine::Ref<engine::UIText> LoadingpercentText;
  engine::Ref<engine::UIText> txtLevel;
  engine::Ref<engine::UICanvasGroup> canvasGroup;
  engine::Ref<engine::GameObject> LoadingSceneCamera;

  // The bar's value as last shown (0 to 100).
  float barValue = 0.0f;

  void OnFirstFrame() override;
  void VisitRefs(engine::RefVisitor& v) override;

  engine::Routine LoadingScenes();
  void Finish();
  bool IsFinish() const { return isFinish; }
  float Percent() const { return percent; }

 private:
  engine::Routine FadeLoadingScreen(float target, float duration);

  std::shared_ptr<engine::SceneLoad> asyncOperation;
  engine::Ref<engine::GameObject> _camera;
  float percent = 0.0f;
  float loadingCount = 0.0f;
  bool isFinish = false;
};

// Shows "Loading", "Loading.", "Loading.." and "Loading..." in turn, half a second each,
// starting over each time its object is activated.
class LoadingTextAnimation : public engine::Behaviour {
  QM_BEHAVIOUR(LoadingTextAnimation)
 public:
  void OnEnable() override;
  void VisitRefs(engine::RefVisitor& v) override;

 private:
  engine::Routine Animate();
  engine::Ref<engine::UIText> textUI;
};

}  // namespace game
