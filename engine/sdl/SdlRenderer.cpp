#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine::sdl {

namespace {

// Texts unused for this many frames give their textures back.
constexpr uint64_t kTextKeepFrames = 120;
constexpr int kMinFontSize = 4;
constexpr int kMaxFontSize = 200;

SDL_Color ToSdl(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

SDL_BlendMode ToSdl(BlendMode m) { return m == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

constexpr double kRadToDeg = 57.29577951308232;

int Column(TextAlign a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Line(TextAlign a) { return static_cast<int>(a) / 3; }    // 0 upper, 1 middle, 2 lower

bool IsSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::filesystem::path fontFile, Log& log)
    : renderer_(renderer),
      fontFile_(std::move(fontFile)),
      log_(log),
      software_(IsSoftware(renderer)),
      atlas_(renderer, log) {}

SdlRenderer::~SdlRenderer() {
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  if (ttfStarted_) TTF_Quit();
}

TTF_Font* SdlRenderer::FontFor(int size) {
  // Clamped before the lookup, so sizes 200 and 300 share one open font.
  size = std::clamp(size, kMinFontSize, kMaxFontSize);
  auto it = fonts_.find(size);
  if (it != fonts_.end()) return it->second;
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      // One flag covers both kinds of failure: later calls try again but stay silent, or a missing
      // font would log for every text drawn.
      if (!fontErrorReported_) log_.Error(std::string("Cannot start the font renderer: ") + TTF_GetError());
      fontErrorReported_ = true;
      return nullptr;
    }
    ttfStarted_ = true;
  }
  TTF_Font* font = TTF_OpenFont(fontFile_.string().c_str(), size);
  if (!font) {
    if (!fontErrorReported_) log_.Error("Cannot open font " + fontFile_.string() + ": " + TTF_GetError());
    fontErrorReported_ = true;
    return nullptr;
  }
  fonts_[size] = font;
  return font;
}

void SdlRenderer::Use(SDL_Texture* texture, SDL_BlendMode blend) {
  if (!batchIndices_.empty() && (texture != batchTexture_ || blend != batchBlend_)) Flush();
  batchTexture_ = texture;
  batchBlend_ = blend;
}

void SdlRenderer::Flush() {
  if (batchIndices_.empty()) return;
  SDL_SetTextureBlendMode(batchTexture_, batchBlend_);
  SDL_RenderGeometry(renderer_, batchTexture_, batchVertices_.data(), static_cast<int>(batchVertices_.size()),
                     batchIndices_.data(), static_cast<int>(batchIndices_.size()));
  ++drawCalls_;
  batchVertices_.clear();
  batchIndices_.clear();
}

void SdlRenderer::AddCorners(const TexturePlace& place, SDL_BlendMode blend, SDL_Color color, const Vec2 pos[4],
                             const float u[4], const float v[4]) {
  Use(place.texture, blend);
  const int base = static_cast<int>(batchVertices_.size());
  const float invW = 1.0f / static_cast<float>(place.textureWidth), invH = 1.0f / static_cast<float>(place.textureHeight);
  for (int i = 0; i < 4; ++i)
    batchVertices_.push_back({{pos[i].x, pos[i].y}, color, {(place.x + u[i]) * invW, (place.y + v[i]) * invH}});
  for (int i : {0, 1, 2, 0, 2, 3}) batchIndices_.push_back(base + i);
}

void SdlRenderer::DrawTextItem(const DrawText& t) {
  int column = Column(t.align);
  std::string key = std::to_string(t.fontSize) + '/' + std::to_string(column) + '/' + t.text;
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    TTF_Font* font = FontFor(t.fontSize);
    if (!font) return;
    TTF_SetFontWrappedAlign(font, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                : TTF_WRAPPED_ALIGN_RIGHT);
    // White, tinted per draw; wrapped only at line breaks in the text. Kept as a picture in
    // the atlas, so that texts batch with the interface around them.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, t.text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!s) return;
    Image image(s->w, s->h);
    int converted = SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
                                      image.pixels.data(), static_cast<int>(image.Stride()));
    SDL_FreeSurface(s);
    if (converted != 0 || !image.Valid()) return;
    TextEntry e{Texture::Create(std::move(image), "text"), frame_};
    it = texts_.emplace(key, std::move(e)).first;
  }
  TextEntry& e = it->second;
  e.lastUsed = frame_;
  TexturePlace place = atlas_.Place(e.picture);
  if (!place) return;
  const int w = e.picture->Width(), h = e.picture->Height();
  float x = column == 0 ? t.x : column == 1 ? t.x + (t.width - w) * 0.5f : t.x + t.width - w;
  int line = Line(t.align);
  float y = line == 0 ? t.y : line == 1 ? t.y + (t.height - h) * 0.5f : t.y + t.height - h;
  // Whole pixels, the text's own size: from the top-left corner clockwise.
  const float left = static_cast<float>(std::lround(x)), top = static_cast<float>(std::lround(y));
  const Vec2 pos[4] = {{left, top}, {left + w, top}, {left + w, top + h}, {left, top + h}};
  const float u[4] = {0.0f, float(w), float(w), 0.0f}, v[4] = {0.0f, 0.0f, float(h), float(h)};
  AddCorners(place, SDL_BLENDMODE_BLEND, ToSdl(t.color), pos, u, v);
}

void SdlRenderer::DrawQuadItem(const DrawQuad& q) {
  const Vec2* c = q.corners;
  Vec2 e1 = c[1] - c[0], e2 = c[3] - c[0];
  float w = e1.Magnitude(), h = e2.Magnitude();
  if (w < 1e-3f || h < 1e-3f) return;

  // The texture rectangle in whole pixels of the picture; a plain colour takes the white block.
  TexturePlace place;
  int x0 = 0, y0 = 0, x1 = 2, y1 = 2;
  if (q.texture) {
    place = atlas_.Place(q.texture);
    if (!place) return;
    const int tw = q.texture->Width(), th = q.texture->Height();
    x0 = static_cast<int>(std::lround(q.uvMin.x * tw));
    y0 = static_cast<int>(std::lround(q.uvMin.y * th));
    x1 = x0 + std::max(static_cast<int>(std::lround(q.uvMax.x * tw)) - x0, 1);
    y1 = y0 + std::max(static_cast<int>(std::lround(q.uvMax.y * th)) - y0, 1);
  } else {
    place = atlas_.White(batchTexture_);
    if (!place) return;
    // Ordinary transparency samples one white pixel: the software renderer fills such a
    // rectangle (a picture of no width) instead of stretching the white block over it.
    if (q.blend == BlendMode::Alpha) x0 = y0 = x1 = y1 = 1;
  }
  // The picture's corners: bottom-left, bottom-right, top-right, top-left.
  const float u[4] = {float(x0), float(x1), float(x1), float(x0)};
  const float v[4] = {float(y1), float(y1), float(y0), float(y0)};
  const SDL_BlendMode blend = ToSdl(q.blend);
  const SDL_Color col = ToSdl(q.color);

  bool rectangle = std::fabs(Vec2::Dot(e1, e2)) <= 1e-3f * w * h && Vec2::Distance(c[2], c[1] + e2) <= 1e-2f;
  if (!rectangle) return AddCorners(place, blend, col, c, u, v);

  double angle = std::atan2(e1.y, e1.x) * kRadToDeg;
  double quarter = std::round(angle / 90.0) * 90.0;
  if (std::fabs(angle - quarter) < 0.01) angle = quarter;
  const Vec2 centre = (c[0] + c[2]) * 0.5f;
  const bool upright = angle == 0.0 || std::fabs(std::fabs(angle) - 180.0) < 1e-9;
  const bool quarterTurn = std::fabs(std::fabs(angle) - 90.0) < 1e-9;
  if (!upright && software_ && q.texture) {
    // SDL's software renderer maps a texture onto triangles a pixel short (it samples up to
    // the last pixel but one), which a turned picture would show; it gets a rotated blit of
    // its own instead, as exact as an upright one.
    Flush();
    // With y down, an unmirrored picture turns clockwise from its bottom edge to its left edge.
    int flip = e1.x * e2.y - e1.y * e2.x > 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    SDL_Rect src{place.x + x0, place.y + y0, x1 - x0, y1 - y0};
    SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    if (quarterTurn) {
      // Whole pixels too, for the box the picture covers on screen.
      float sw = std::round(h), sh = std::round(w);
      float cx = std::round(centre.x - sw * 0.5f) + sw * 0.5f, cy = std::round(centre.y - sh * 0.5f) + sh * 0.5f;
      dst = {cx - sh * 0.5f, cy - sw * 0.5f, sh, sw};
    }
    SDL_SetTextureColorMod(place.texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(place.texture, col.a);
    SDL_SetTextureBlendMode(place.texture, blend);
    SDL_RenderCopyExF(renderer_, place.texture, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    ++drawCalls_;
    return;
  }
  if (!upright && !quarterTurn) return AddCorners(place, blend, col, c, u, v);

  // Upright or a quarter turn: whole pixels, edges where the pixel centres put them, so that a
  // picture keeps its size wherever it stands. The box the picture covers on screen:
  const float boxW = std::round(upright ? w : h), boxH = std::round(upright ? h : w);
  if (boxW <= 0.0f || boxH <= 0.0f) return;
  // (An upright picture's edge comes from its exact size, a turned one's from its rounded size.)
  const float left = std::round(centre.x - (upright ? w : boxW) * 0.5f);
  const float top = std::round(centre.y - (upright ? h : boxH) * 0.5f);

  // Each corner goes to the box's corner on its side of the centre, listed clockwise. SDL's
  // software renderer blits two triangles split from the box's top-left to its bottom-right
  // corner as an unturned rectangle (mirrored as their texture corners say): upright pictures
  // start at the top-left so that they are blitted, exact to the pixel; a quarter turn (here a
  // plain colour, or any picture on other renderers), which no such blit can show, starts at
  // the top-right and is drawn as the two triangles it is.
  Vec2 pos[4];
  float us[4], vs[4];
  const int first = upright ? 0 : 1;
  for (int i = 0; i < 4; ++i) {
    bool right = c[i].x > centre.x, below = c[i].y > centre.y;
    int slot = (below ? (right ? 2 : 3) : (right ? 1 : 0)) - first;
    if (slot < 0) slot += 4;
    pos[slot] = {right ? left + boxW : left, below ? top + boxH : top};
    us[slot] = u[i];
    vs[slot] = v[i];
  }
  AddCorners(place, blend, col, pos, us, vs);
}

void SdlRenderer::DropUnused() {
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastUsed > kTextKeepFrames) {
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
  atlas_.DropUnused();
}

void SdlRenderer::ClearTarget(const DrawList& list) {
  SDL_Color clear = ToSdl(list.clearColor);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
  SDL_RenderClear(renderer_);
  drawCalls_ = 0;
}

void SdlRenderer::Draw(const DrawList& list) {
  ClearTarget(list);
  DrawRange(list, 0, list.commands.size(), {});
}

void SdlRenderer::DrawRange(const DrawList& list, size_t begin, size_t end, const Placement& place) {
  ++frame_;
  end = std::min(end, list.commands.size());
  const bool moved = place.scale != 1.0f || place.offset.x != 0.0f || place.offset.y != 0.0f;
  auto at = [&](Vec2 p) { return moved ? p * place.scale + place.offset : p; };

  for (size_t c = begin; c < end; ++c) {
    const DrawCommand& cmd = list.commands[c];
    if (cmd.kind == DrawCommand::Kind::Text) {
      if (!moved) {
        DrawTextItem(list.texts[cmd.index]);
        continue;
      }
      DrawText t = list.texts[cmd.index];
      Vec2 p = at({t.x, t.y});
      t.x = p.x;
      t.y = p.y;
      t.width *= place.scale;
      t.height *= place.scale;
      t.fontSize = std::max(1, static_cast<int>(std::lround(t.fontSize * place.scale)));
      DrawTextItem(t);
      continue;
    }
    if (cmd.kind == DrawCommand::Kind::Quad) {
      if (!moved) {
        DrawQuadItem(list.quads[cmd.index]);
        continue;
      }
      DrawQuad q = list.quads[cmd.index];
      for (Vec2& corner : q.corners) corner = at(corner);
      DrawQuadItem(q);
      continue;
    }
    if (cmd.vertexCount == 0) continue;
    // Triangles: texture coordinates into the picture's place, or the white block's middle.
    TexturePlace where;
    float scaleU = 0.0f, scaleV = 0.0f, offU = 1.0f, offV = 1.0f;
    if (cmd.texture) {
      where = atlas_.Place(cmd.texture);
      if (!where) continue;
      scaleU = static_cast<float>(cmd.texture->Width());
      scaleV = static_cast<float>(cmd.texture->Height());
      offU = offV = 0.0f;
    } else {
      where = atlas_.White(batchTexture_);
      if (!where) continue;
    }
    Use(where.texture, ToSdl(cmd.blend));
    const float invW = 1.0f / static_cast<float>(where.textureWidth), invH = 1.0f / static_cast<float>(where.textureHeight);
    // Each triangle has vertices of its own, as the list gives them.
    const int base = static_cast<int>(batchVertices_.size());
    for (uint32_t i = 0; i < cmd.vertexCount; ++i) {
      const DrawVertex& dv = list.vertices[cmd.firstVertex + i];
      Vec2 p = at(dv.position);
      batchVertices_.push_back({{p.x, p.y},
                                ToSdl(dv.color),
                                {(where.x + offU + dv.uv.x * scaleU) * invW, (where.y + offV + dv.uv.y * scaleV) * invH}});
      batchIndices_.push_back(base + static_cast<int>(i));
    }
  }
  Flush();
  if (frame_ % 60 == 0) DropUnused();
}

}  // namespace engine::sdl
