/*
 * Turns an image's fill settings into geometry for the draw list. Draw drops images with nothing
 * to show and works out the sprite's texture coordinates; a partial radial fill then becomes a fan
 * of triangles, and anything else one quad, shortened for a partial horizontal or vertical fill.
 * Both paths take texture coordinates from the same vertex helper, measured against the full rect,
 * so a partial fill crops the sprite instead of squeezing it.
 */
#include "engine/ui/UIImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Graphics.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265f;

// The point where a ray from the rect's centre at `angle` leaves the rect.
Vec2 EdgePoint(const Rect& r, float angle) {
  Vec2 c = r.Center();
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  float dx = std::cos(angle), dy = std::sin(angle);
  // A ray nearly parallel to a pair of sides gets a huge distance, which avoids dividing by zero
  // and lets the other pair win the min.
  float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
  float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
  float t = std::min(tx, ty);
  return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

void UIImage::Draw(DrawList& list, const Rect& rect, float alpha, const FrameView& view) const {
  float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  Color c = DrawColor(alpha);
  if (amount <= 0.0f || c.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;

  std::shared_ptr<const Texture> texture;
  float u0 = 0, u1 = 1, vBottom = 1, vTop = 0;
  if (sprite && sprite->texture && sprite->rect.width > 0 && sprite->rect.height > 0) {
    texture = sprite->texture;
    float w = static_cast<float>(sprite->texture->Width()), h = static_cast<float>(sprite->texture->Height());
    u0 = sprite->rect.x / w;
    u1 = (sprite->rect.x + sprite->rect.width) / w;
    // Sprite y counts up while v counts down: y 0 and height 64 in a 256 high texture give vBottom
    // 1 and vTop 0.75.
    vBottom = 1.0f - sprite->rect.y / h;
    vTop = 1.0f - (sprite->rect.y + sprite->rect.height) / h;
  }
  // A screen point of the rect to a vertex: target pixels, and the matching sprite position.
  auto vertex = [&](Vec2 p) {
    float fx = (p.x - rect.x) / rect.width, fy = (p.y - rect.y) / rect.height;
    return DrawVertex{view.ScreenToTarget(p), c, {u0 + (u1 - u0) * fx, vBottom + (vTop - vBottom) * fy}};
  };

  if (fillMethod == FillMethod::Radial360 && amount < 1.0f) {
    // A fan from the centre over the swept angle, following the rect's edge.
    static constexpr float kStart[4] = {-kPi / 2, 0.0f, kPi / 2, kPi};
    float start = kStart[std::clamp(fillOrigin, 0, 3)];
    float dir = fillClockwise ? -1.0f : 1.0f;
    float sweep = amount * 2.0f * kPi;
    std::vector<float> steps{0.0f};
    Vec2 h{rect.width * 0.5f, rect.height * 0.5f};
    // Corners inside the sweep become fan points, or a straight edge would cut them off. On a
    // square, a clockwise half fill from the bottom meets the left corners at pi/4 and 3pi/4 and
    // skips the right ones, which lie beyond pi.
    for (Vec2 corner : {Vec2{h.x, h.y}, Vec2{-h.x, h.y}, Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}}) {
      float rel = std::fmod(dir * (std::atan2(corner.y, corner.x) - start), 2.0f * kPi);
      if (rel < 0) rel += 2.0f * kPi;
      if (rel > 0.0f && rel < sweep) steps.push_back(rel);
    }
    steps.push_back(sweep);
    std::sort(steps.begin(), steps.end());
    DrawVertex centre = vertex(rect.Center());
    for (size_t i = 0; i + 1 < steps.size(); ++i)
      list.AddTriangle(texture, BlendMode::Alpha, centre, vertex(EdgePoint(rect, start + dir * steps[i])),
                       vertex(EdgePoint(rect, start + dir * steps[i + 1])));
    return;
  }

  Rect shown = rect;
  if (fillMethod == FillMethod::Horizontal) {
    shown.width = rect.width * amount;
    // Origin 1 holds the right edge still: a quarter of a 100 wide rect starts 75 in.
    if (fillOrigin == 1) shown.x = rect.x + rect.width - shown.width;
  } else if (fillMethod == FillMethod::Vertical) {
    shown.height = rect.height * amount;
    if (fillOrigin == 1) shown.y = rect.y + rect.height - shown.height;
  }
  DrawQuad q;
  q.texture = texture;
  q.color = c;
  const Vec2 corners[4] = {
      shown.Min(), {shown.x + shown.width, shown.y}, shown.Max(), {shown.x, shown.y + shown.height}};
  for (int i = 0; i < 4; ++i) q.corners[i] = view.ScreenToTarget(corners[i]);
  DrawVertex bottomLeft = vertex(corners[0]), topRight = vertex(corners[2]);
  q.uvMin = {bottomLeft.uv.x, topRight.uv.y};
  q.uvMax = {topRight.uv.x, bottomLeft.uv.y};
  list.AddQuad(std::move(q));
}

}  // namespace engine
