/*
 * Loads a scene over the loading screen while a counter, stepped by time and not read from the
 * load, drives the bar. The first frame starts both the load and the counting routine. That
 * routine calls Finish once the load is done and the counter is full, and Finish hands over the
 * display and starts the fade, which removes this object at its end. The animated loading text
 * runs on its own and shares no state with this.
 */
#include "game/screens/LoadingScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/data/GameManager.h"
#include "game/ObjectNames.h"

namespace game {

void LoadingScene::VisitRefs(engine::RefVisitor& v) {
  v(loadingImagePercent, LoadingpercentText, txtLevel, canvasGroup, LoadingSceneCamera, _camera);
}

void LoadingScene::OnFirstFrame() {
  // Looked up before the load starts, so the name cannot yet match a camera of the incoming scene.
  if (engine::GameObject* cam = engine().Find(game::names::kMainCamera)) _camera = cam->SelfRef();
  asyncOperation = engine().LoadSceneOnTop(GameManager::SceneId);
  StartRoutine(LoadingScenes());
  isFinish = false;
  loadingCount = 0.2f;
  // On completion only the loaded scene's camera remains.
  asyncOperation->completed.push_back([self = engine::MakeRef(this)](engine::SceneLoad&) {
    // The load may complete after this screen has gone, so the callback holds a reference and
    // checks it.
    LoadingScene* s = self.Get();
    if (!s) return;
    if (engine::GameObject* cam = s->_camera.Get()) s->engine().Remove(*cam);
  });
  if (engine::UIText* t = txtLevel.Get())
    t->text = GameManager::GameLevel ? std::to_string(GameManager::GameLevel->Level) : std::string();
}

engine::Routine LoadingScene::LoadingScenes() {
  while (true) {
    barValue = std::trunc(std::clamp(percent, 0.0f, 100.0f));
    if (engine::UIImage* bar = loadingImagePercent.Get()) bar->fillAmount = barValue / 100.0f;
    if (engine::UIText* t = LoadingpercentText.Get()) t->text = std::to_string(static_cast<int>(barValue)) + "%";
    bool done = asyncOperation && asyncOperation->isDone;
    // Until the load is done the counter gains 1 per step and waits at 100. Afterwards it gains 5
    // + 1 per short step: from 40, ten steps reach 100.
    if (done) {
      loadingCount = 0.01f;
      percent += 5.0f;
    }
    if (percent < 100.0f) percent += 1.0f;
    if (percent >= 100.0f) isFinish = true;
    if (done && isFinish) {
      Finish();
      co_return;
    }
    co_await engine::Wait{loadingCount};
  }
}

void LoadingScene::Finish() {
  percent = 100.0f;
  loadingCount = 0.01f;
  if (engine::GameObject* cam = LoadingSceneCamera.Get()) cam->SetActive(false);
  if (asyncOperation && asyncOperation->scene) engine().SetActiveScene(asyncOperation->scene);
  StartRoutine(FadeLoadingScreen(0.0f, 0.5f));
}

engine::Routine LoadingScene::FadeLoadingScreen(float target, float duration) {
  engine::UICanvasGroup* group = canvasGroup.Get();
  float start = group ? group->alpha : 1.0f;
  float t = 0.0f;
  while (t < duration) {
    // From alpha 1 to 0 over 0.5 seconds, t = 0.25 gives 0.5. The group is resolved anew each
    // frame because it may go between frames.
    if ((group = canvasGroup.Get())) group->alpha = start + std::clamp(t / duration, 0.0f, 1.0f) * (target - start);
    t += engine().time.deltaTime;
    co_await engine::NextFrame{};
  }
  // The loop's last write falls short of the target, so the exact value is set here.
  if ((group = canvasGroup.Get())) group->alpha = target;
  engine().Remove(gameObject());
}

void LoadingTextAnimation::VisitRefs(engine::RefVisitor& v) { v(textUI); }

void LoadingTextAnimation::OnEnable() {
  textUI = engine::MakeRef(GetBehaviour<engine::UIText>());
  StartRoutine(Animate());
}

engine::Routine LoadingTextAnimation::Animate() {
  static const char* const kFrames[] = {"Loading", "Loading.", "Loading..", "Loading..."};
  for (int i = 0;; i = (i + 1) % 4) {
    if (engine::UIText* text = textUI.Get()) text->text = kFrames[i];
    co_await engine::Wait{0.5f};
  }
}

}  // namespace game
