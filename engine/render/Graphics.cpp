#include "engine/render/Graphics.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// An upper bound of how far the sprite's picture reaches from its object's position: the
// farthest corner from the pivot, stretched by every scale up the parent chain.
float Reach(const SpriteRenderer& r) {
  Bounds b = r.sprite->LocalBounds();
  float x = std::max(std::fabs(b.min.x), std::fabs(b.max.x)), y = std::max(std::fabs(b.min.y), std::fabs(b.max.y));
  float reach = std::sqrt(x * x + y * y);
  // Rotation leaves the distance from the pivot unchanged, so scales alone matter. A corner at (3,
  // 4) gives 5; with scales 2 and 3 up the chain the bound is 30.
  for (const Transform* t = &r.transform(); t; t = t->Parent()) {
    Vec2 s = t->LocalScale();
    reach *= std::max(std::fabs(s.x), std::fabs(s.y));
  }
  return reach;
}

}  // namespace

// The highest depth wins, and on a tie the camera with the later sequence. The sequence has to be
// compared because Registry removal swaps entries, so list position says nothing about age. Null
// when no camera is registered.
Camera* Graphics::MainCamera() const {
  Camera* best = nullptr;
  for (Camera* c : cameras_.Items())
    if (!best || c->depth > best->depth ||
        (c->depth == best->depth && c->registrySlot_.sequence > best->registrySlot_.sequence))
      best = c;
  return best;
}

FrameView Graphics::CurrentView() const {
  FrameView view;
  if (Camera* cam = MainCamera()) {
    view.camera = cam;
    view.center = cam->transform().Position();
    view.pixelsPerUnit = cam->PixelsPerUnit();
  }
  return view;
}

void Graphics::AddLayer(int order, DrawLayer* layer) {
  for (auto& [o, l] : layers_)
    if (l == layer) return;
  // upper_bound places a new layer behind existing ones of the same order: adding 100 to {100,
  // 200} gives the old 100, the new 100, then 200.
  auto at = std::upper_bound(layers_.begin(), layers_.end(), order,
                             [](int value, const std::pair<int, DrawLayer*>& e) { return value < e.first; });
  layers_.insert(at, {order, layer});
}

void Graphics::BuildFrame(DrawList& out) {
  out.Clear();
  out.width = Screen::kWidth;
  out.height = Screen::kHeight;
  FrameView view = CurrentView();
  if (view.camera) {
    out.clearColor = view.camera->backgroundColor;
    DrawSprites(out, view);
  }
  out.overlayStart = out.commands.size();
  for (auto& [order, layer] : layers_) layer->DrawTo(out, view);
}

void Graphics::DrawSprites(DrawList& out, const FrameView& view) {
  items_.clear();
  // Glows reach a pixel past the picture, outlines up to four.
  const float margin = 5.0f;
  Vec2 halfView{(view.width * 0.5f + margin) / view.pixelsPerUnit, (view.height * 0.5f + margin) / view.pixelsPerUnit};
  for (const SpriteRenderer* r : renderers_.Items()) {
    if (r->color.a <= 0.0f && r->glowColor.a <= 0.0f && r->outlineColor.a <= 0.0f) continue;
    if (!r->sprite || !r->sprite->texture) continue;
    // A level holds thousands of cells: a cheap test first keeps the full placement for the
    // few on screen.
    Vec2 d = r->transform().Position() - view.center;
    float reach = Reach(*r);
    if (std::fabs(d.x) > halfView.x + reach || std::fabs(d.y) > halfView.y + reach) continue;
    Vec2 world[4];
    if (!r->WorldCorners(world)) continue;
    SpriteItem item{r->sortingOrder, r->registrySlot_.sequence, r, {}};
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
      Vec2 p = view.WorldToTarget(world[i]);
      item.corners[i] = p;
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    if (maxX < -margin || maxY < -margin || minX > view.width + margin || minY > view.height + margin) continue;
    items_.push_back(item);
  }
  std::sort(items_.begin(), items_.end(), [](const SpriteItem& a, const SpriteItem& b) {
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
  });

  for (const SpriteItem& item : items_) {
    const SpriteRenderer& r = *item.renderer;
    const Sprite& s = *r.sprite;
    const Texture& tex = *s.texture;
    float w = static_cast<float>(tex.Width()), h = static_cast<float>(tex.Height());
    DrawQuad q;
    q.uvMin = {s.rect.x / w, 1.0f - (s.rect.y + s.rect.height) / h};
    q.uvMax = {(s.rect.x + s.rect.width) / w, 1.0f - s.rect.y / h};
    if (r.outlineColor.a > 0.0f && r.outlineWidth > 0) {
      // The silhouette in the outline colour, shifted every way by up to the width: a solid
      // rim that reads over any background, whatever the picture's own colours.
      q.texture = tex.Silhouette();
      q.blend = BlendMode::Alpha;
      q.color = r.outlineColor;
      const int width = std::min(r.outlineWidth, 4);
      for (int dx = -width; dx <= width; ++dx)
        for (int dy = -width; dy <= width; ++dy) {
          if ((dx == 0 && dy == 0) || dx * dx + dy * dy > width * width + 1) continue;
          Vec2 off{static_cast<float>(dx), static_cast<float>(dy)};
          for (int i = 0; i < 4; ++i) q.corners[i] = item.corners[i] + off;
          out.AddQuad(q);
        }
    }
    if (r.glowColor.a > 0.0f) {
      // The white silhouette, added in the glow colour one pixel off in each direction:
      // a thin bright outline around the picture.
      q.texture = tex.Silhouette();
      q.blend = BlendMode::Additive;
      q.color = r.glowColor;
      for (Vec2 off : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}}) {
        for (int i = 0; i < 4; ++i) q.corners[i] = item.corners[i] + off;
        out.AddQuad(q);
      }
    }
    q.texture = s.texture;
    q.blend = BlendMode::Alpha;
    q.color = r.color;
    for (int i = 0; i < 4; ++i) q.corners[i] = item.corners[i];
    out.AddQuad(std::move(q));
  }
  items_.clear();
}

}  // namespace engine
