/*
 * Dresses three backdrop layers from a chosen picture set, tiles each one in a row and keeps the
 * rows around the moving view. GetGround is the way in: it runs GenerteBg, which assigns the
 * pictures, measures the view and lays out the tiles, then raises isStart. Until then the
 * per-frame methods do nothing. After that OnFrameStep eases this object toward the player, and
 * OnLateStep recycles end tiles around its position.
 */
#include "game/level/BackgroundImagesController.h"

#include <cmath>
#include <string>

#include "engine/render/Screen.h"
#include "game/ObjectNames.h"

namespace game {

namespace {
float Width(const engine::GameObject& o) {
  const auto* r = o.GetBehaviour<engine::SpriteRenderer>();
  return r ? r->GetBounds().Size().x : 0.0f;
}
}  // namespace

// The first test set wins over any index. The result points into BackGoundImages, so it must not
// be kept across a change to that vector.
const BackgroundImagesDto* BackgroundImagesController::Choose(int index) const {
  for (const auto& set : BackGoundImages)
    if (set.IsTest) return &set;
  if (index >= 0 && index < static_cast<int>(BackGoundImages.size())) return &BackGoundImages[static_cast<size_t>(index)];
  return nullptr;
}

std::shared_ptr<engine::Sprite> BackgroundImagesController::GetGround(int index) {
  GenerteBg(index);
  const BackgroundImagesDto* set = Choose(index);
  return set ? set->Ground : nullptr;
}

void BackgroundImagesController::GenerteBg(int index) {
  if (const BackgroundImagesDto* set = Choose(index)) GenerateBackground(*set);
  if (engine::GameObject* p = engine().Find(game::names::kPlayer)) player = p->SelfRef();
  // Must come before the layers are laid out: loadChildObjects derives the number of tiles from
  // screenBounds.
  if (engine::Camera* cam = mainCamera.Get())
    screenBounds = cam->ScreenToWorldPoint(
        {static_cast<float>(engine::Screen::kWidth), static_cast<float>(engine::Screen::kHeight)});
  isStart = true;
  for (auto& layer : levels)
    if (engine::GameObject* o = layer.Get()) loadChildObjects(*o);
}

void BackgroundImagesController::GenerateBackground(const BackgroundImagesDto& set) {
  if (auto* r = Background_1.Get()) r->sprite = set.Background_1;
  if (auto* r = Background_2.Get()) r->sprite = set.Background_2;
  if (auto* r = Background_3.Get()) r->sprite = set.Background_3;
  // Rebuilt in a fixed order; a missing renderer leaves an empty reference, which the loops over
  // the layers skip.
  levels.clear();
  for (auto* r : {Background_1.Get(), Background_2.Get(), Background_3.Get()})
    levels.push_back(r ? r->gameObject().SelfRef() : engine::Ref<engine::GameObject>{});
  if (auto* cam = mainCamera.Get()) cam->backgroundColor = set.BackgroundColor;
}

void BackgroundImagesController::loadChildObjects(engine::GameObject& layer) {
  auto* renderer = layer.GetBehaviour<engine::SpriteRenderer>();
  const float w = Width(layer) - choke;
  // A layer without a picture (or one no wider than the overlap) cannot be tiled: it would need
  // endless copies. It is left as it stands.
  if (!renderer || !(w > 0.0f)) return;
  // With screenBounds.x at 10 and tiles 8 wide, n is ceil(30 / 8) = 4, and the inclusive loop
  // below lays five tiles, at x = 0, 8, 16, 24 and 32.
  const int n = static_cast<int>(std::ceil(screenBounds.x * 3.0f / w));
  const engine::Vec2 at = layer.transform().Position();
  // The pattern is copied while the layer still has its renderer and before it gains tiles; every
  // tile is then copied from the pattern, which is removed once the row is complete.
  engine::GameObject& pattern = engine().Spawn(layer, at);
  for (int i = 0; i <= n; ++i) {
    engine::GameObject& tile = engine().Spawn(pattern, {w * static_cast<float>(i), at.y});
    tile.transform().SetParent(&layer.transform(), true);
    tile.name = layer.name + std::to_string(i);
  }
  engine().RemoveNow(pattern);
  // From now on only the tiles draw the picture.
  layer.RemoveBehaviour(renderer);
}

void BackgroundImagesController::repositionChildObjects(engine::GameObject& layer) {
  engine::Transform& t = layer.transform();
  if (t.ChildCount() < 1) return;
  // Sibling order stands for left-to-right order: the first child is the leftmost tile and the
  // last the rightmost, so each move below changes both the order and the position.
  engine::Transform* first = t.GetChild(0);
  engine::Transform* last = t.GetChild(t.ChildCount() - 1);
  const float h = Width(last->gameObject()) * 0.5f - choke;
  const float c = transform().Position().x;
  const float s = screenBounds.x;
  const engine::Vec2 lastAt = last->Position(), firstAt = first->Position();
  // A tile moves only once it has left the view: with tiles too few to span the view and both
  // margins, the two rules would otherwise swap a visible tile from end to end every step.
  if (c + s + kRecycleMargin > lastAt.x + h) {
    // With choke 0, tiles 10 wide, s = 10 and centres from 0 to 40, c = 16 passes the outer test
    // (46 > 45). The first tile's right edge, 5, is left of the view's edge, 6, so it moves to 40
    // + 10 = 50.
    if (firstAt.x + h < c - s) {
      first->SetAsLastSibling();
      first->SetPosition({lastAt.x + 2.0f * h, lastAt.y});
    }
  } else if (c - s - kRecycleMargin < firstAt.x - h) {
    if (lastAt.x - h > c + s) {
      last->SetAsFirstSibling();
      last->SetPosition({firstAt.x - 2.0f * h, firstAt.y});
    }
  }
}

float BackgroundImagesController::SmoothStep(float current, float target, float dt) {
  // A dt of 0 gives k = 0 and returns current unchanged. At dt = 0.3, k is 2 and the factor is 3 /
  // 6.8, so about 44% of the gap remains. For positive k the factor stays between 0 and 1, so the
  // step does not overshoot.
  const float k = 2.0f * dt / kSmoothTime;
  return target + (current - target) * (1.0f + k) / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
}

void BackgroundImagesController::OnFrameStep() {
  if (!isStart) return;
  engine::GameObject* p = player.Get();
  if (!p) return;
  const float dt = engine().time.deltaTime;
  const engine::Vec2 at = transform().Position();
  // Only x follows the player; y eases to 0, so jumps do not move the backdrop's anchor.
  transform().SetPosition({SmoothStep(at.x, p->transform().Position().x, dt), SmoothStep(at.y, 0.0f, dt)});
}

void BackgroundImagesController::OnLateStep() {
  if (!isStart) return;
  for (auto& layer : levels)
    if (engine::GameObject* o = layer.Get()) repositionChildObjects(*o);
}

void BackgroundImagesController::VisitRefs(engine::RefVisitor& v) {
  v(Background_1, Background_2, Background_3, levels, mainCamera, player);
}

}  // namespace game
