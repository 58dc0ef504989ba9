/*
 * Turns a draw list into SDL render calls in command order, so later commands paint over earlier
 * ones. DrawRange converts the vertices once, then sends each text, quad or mesh down its own
 * path; Draw is the same over the whole list after a clear. Those paths share two texture caches,
 * one keyed by Texture address and one by text and layout, and a counter that DrawRange advances
 * to age the texts. The cached textures belong to the SDL renderer, which must outlive this
 * object.
 */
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

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::filesystem::path fontFile, Log& log)
    : renderer_(renderer), fontFile_(std::move(fontFile)), log_(log) {}

SdlRenderer::~SdlRenderer() {
  for (auto& [key, e] : texts_) SDL_DestroyTexture(e.texture);
  for (auto& [key, e] : textures_) SDL_DestroyTexture(e.texture);
  // Fonts must be closed while SDL_ttf is still running, so TTF_Quit comes last, and only if
  // TTF_Init succeeded here.
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  if (ttfStarted_) TTF_Quit();
}

// Returns null when SDL cannot create the texture. Nothing is cached then, so the next draw tries,
// and logs, again.
SDL_Texture* SdlRenderer::TextureFor(const std::shared_ptr<const Texture>& texture) {
  const Image& img = texture->GetImage();
  auto it = textures_.find(texture.get());
  if (it != textures_.end()) {
    TextureEntry& e = it->second;
    // A freed texture's address may come back for a new one.
    if (e.owner.expired() || e.owner.lock() != texture) {
      SDL_DestroyTexture(e.texture);
      textures_.erase(it);
    } else {
      if (e.version != texture->Version()) {
        // Rewrites the existing texture in place, so an image must keep the size it had when first
        // uploaded.
        SDL_UpdateTexture(e.texture, nullptr, img.pixels.data(), static_cast<int>(img.Stride()));
        e.version = texture->Version();
      }
      return e.texture;
    }
  }
  SDL_Texture* t =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
  if (!t) {
    log_.Error("Cannot upload texture \"" + texture->Name() + "\": " + SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(t, nullptr, img.pixels.data(), static_cast<int>(img.Stride()));
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  // The entry holds a weak reference: the cache never keeps a Texture alive, and DropUnused frees
  // the SDL side once the owner is gone.
  textures_[texture.get()] = {texture, t, texture->Version()};
  return t;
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

void SdlRenderer::DrawTextItem(const DrawText& t) {
  int column = Column(t.align);
  // Size 24, centred "Hi" gives "24/1/Hi". Colour, box and vertical alignment stay out because
  // they are applied at draw time, so they never need a new texture.
  std::string key = std::to_string(t.fontSize) + '/' + std::to_string(column) + '/' + t.text;
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    TTF_Font* font = FontFor(t.fontSize);
    if (!font) return;
    // This aligns the lines of a multi-line text against each other. The font is shared by all
    // texts of its size, so it is set before each rendering.
    TTF_SetFontWrappedAlign(font, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                : TTF_WRAPPED_ALIGN_RIGHT);
    // White, tinted per draw; wrapped only at line breaks in the text.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, t.text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!s) return;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, s);
    TextEntry e{tex, s->w, s->h, frame_};
    SDL_FreeSurface(s);
    if (!tex) return;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    it = texts_.emplace(key, e).first;
  }
  TextEntry& e = it->second;
  e.lastUsed = frame_;
  // Places the whole texture in the box: a 60 wide text in a 100 wide box at x 10 lands at 30
  // centred and 50 right-aligned. A text wider than its box overhangs it.
  float x = column == 0 ? t.x : column == 1 ? t.x + (t.width - e.width) * 0.5f : t.x + t.width - e.width;
  int line = Line(t.align);
  float y = line == 0 ? t.y : line == 1 ? t.y + (t.height - e.height) * 0.5f : t.y + t.height - e.height;
  SDL_Color c = ToSdl(t.color);
  // Tints stay on the cached texture, so each draw sets its own; the same text may appear in two
  // colours.
  SDL_SetTextureColorMod(e.texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(e.texture, c.a);
  SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), e.width, e.height};
  SDL_RenderCopy(renderer_, e.texture, nullptr, &dst);
}

void SdlRenderer::DrawQuadAsTriangles(const DrawQuad& q, SDL_Texture* texture) {
  SDL_Color c = ToSdl(q.color);
  // Corners run bottom left, bottom right, top right, top left, while v grows downwards, so corner
  // 0 takes uvMax.y.
  const Vec2 uv[4] = {{q.uvMin.x, q.uvMax.y}, {q.uvMax.x, q.uvMax.y}, {q.uvMax.x, q.uvMin.y}, {q.uvMin.x, q.uvMin.y}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {{q.corners[i].x, q.corners[i].y}, c, {uv[i].x, uv[i].y}};
  const int order[6] = {0, 1, 2, 0, 2, 3};
  if (texture)
    SDL_SetTextureBlendMode(texture, ToSdl(q.blend));
  else
    SDL_SetRenderDrawBlendMode(renderer_, ToSdl(q.blend));
  SDL_RenderGeometry(renderer_, texture, v, 4, order, 6);
}

void SdlRenderer::DrawQuadItem(const DrawQuad& q) {
  const Vec2* c = q.corners;
  Vec2 e1 = c[1] - c[0], e2 = c[3] - c[0];
  float w = e1.Magnitude(), h = e2.Magnitude();
  if (w < 1e-3f || h < 1e-3f) return;
  SDL_Texture* tex = q.texture ? TextureFor(q.texture) : nullptr;
  // A picture that failed to upload is skipped; going on would draw it as a plain coloured box.
  if (q.texture && !tex) return;
  // A rectangle (rotated or not) is blitted: exact nearest-neighbour pixels on every
  // renderer. Anything else goes as triangles.
  bool rectangle = std::fabs(Vec2::Dot(e1, e2)) <= 1e-3f * w * h && Vec2::Distance(c[2], c[1] + e2) <= 1e-2f;
  // To pass as a rectangle, the cosine between the sides may be at most 0.001, and corner 2 must
  // lie within 0.01 pixels of where a parallelogram would close.
  if (!rectangle) return DrawQuadAsTriangles(q, tex);

  double angle = std::atan2(e1.y, e1.x) * kRadToDeg;
  double quarter = std::round(angle / 90.0) * 90.0;
  // Snapping absorbs rounding noise, so 89.995 becomes 90 and the comparisons below can pick the
  // whole-pixel paths.
  if (std::fabs(angle - quarter) < 0.01) angle = quarter;
  // With y down, an unmirrored picture turns clockwise from its bottom edge to its left edge.
  int flip = e1.x * e2.y - e1.y * e2.x > 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  // A half turn equals both flips without rotation. A picture mirrored left to right arrives as
  // 180 degrees plus a vertical flip and leaves as 0 degrees plus a horizontal one.
  if (std::fabs(std::fabs(angle) - 180.0) < 1e-9) {
    angle = 0.0;
    flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
  }
  Vec2 centre = (c[0] + c[2]) * 0.5f;
  SDL_Color col = ToSdl(q.color);
  SDL_Rect src{};
  if (tex) {
    const Image& img = q.texture->GetImage();
    // Texture coordinates become whole texels: 0.25 to 0.5 of a 64 wide image is 16 to 32. A range
    // that rounds to nothing still samples one texel.
    int x0 = static_cast<int>(std::lround(q.uvMin.x * img.width)),
        y0 = static_cast<int>(std::lround(q.uvMin.y * img.height));
    int x1 = static_cast<int>(std::lround(q.uvMax.x * img.width)),
        y1 = static_cast<int>(std::lround(q.uvMax.y * img.height));
    src = {x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1)};
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    SDL_SetTextureBlendMode(tex, ToSdl(q.blend));
  }
  if (angle == 0.0) {
    // Whole pixels: edges land where the pixel centres put them, and a picture keeps its size
    // wherever it stands.
    SDL_Rect dst{static_cast<int>(std::lround(centre.x - w * 0.5f)), static_cast<int>(std::lround(centre.y - h * 0.5f)),
                 static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
    // A side under half a pixel rounds to 0 and draws nothing.
    if (dst.w <= 0 || dst.h <= 0) return;
    if (!tex) {
      SDL_SetRenderDrawBlendMode(renderer_, ToSdl(q.blend));
      SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
      SDL_RenderFillRect(renderer_, &dst);
    } else {
      SDL_RenderCopyEx(renderer_, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    return;
  }
  // SDL's rectangle fill cannot rotate, so a turned plain quad goes as triangles.
  if (!tex) return DrawQuadAsTriangles(q, nullptr);
  SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
  if (std::fabs(std::fabs(angle) - 90.0) < 1e-9) {
    // A quarter turn: whole pixels too, for the box the picture covers on screen.
    float sw = std::round(h), sh = std::round(w);
    float cx = std::round(centre.x - sw * 0.5f) + sw * 0.5f, cy = std::round(centre.y - sh * 0.5f) + sh * 0.5f;
    // SDL wants the box before rotation, so the sides swap back. A 20.3 by 10.2 picture centred at
    // (50.3, 40.2) gets the box {40, 35, 20, 10}, which once turned covers x 45 to 55 and y 30 to
    // 50.
    dst = {cx - sh * 0.5f, cy - sw * 0.5f, sh, sw};
  }
  // SDL turns clockwise in degrees, as atan2 does with y down, so the angle needs no sign change.
  SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::DropUnused() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    // A text last used at count 100 survives the sweep at 180 and goes at 240.
    if (frame_ - it->second.lastUsed > kTextKeepFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderer::ClearTarget(const DrawList& list) {
  SDL_Color clear = ToSdl(list.clearColor);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // The clear colour's own alpha is ignored; the target starts opaque.
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
  SDL_RenderClear(renderer_);
}

void SdlRenderer::Draw(const DrawList& list) {
  ClearTarget(list);
  DrawRange(list, 0, list.commands.size(), {});
}

void SdlRenderer::DrawRange(const DrawList& list, size_t begin, size_t end, const Placement& place) {
  // Counts calls, not screen frames: a frame drawn in several ranges ages the texts faster.
  ++frame_;
  end = std::min(end, list.commands.size());
  const bool moved = place.scale != 1.0f || place.offset.x != 0.0f || place.offset.y != 0.0f;
  auto at = [&](Vec2 p) { return moved ? p * place.scale + place.offset : p; };

  // The whole list is converted even for a short range, because firstVertex counts from the start
  // of the list.
  vertices_.resize(list.vertices.size());
  for (size_t i = 0; i < list.vertices.size(); ++i) {
    const DrawVertex& v = list.vertices[i];
    Vec2 p = at(v.position);
    vertices_[i] = {{p.x, p.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
  }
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
      // Size 12 at scale 1.5 is rendered at 18 rather than stretched.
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
    SDL_Texture* tex = nullptr;
    if (cmd.texture) {
      tex = TextureFor(cmd.texture);
      if (!tex) continue;
      SDL_SetTextureBlendMode(tex, ToSdl(cmd.blend));
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, ToSdl(cmd.blend));
    }
    // Without indices SDL takes the vertices three at a time, each three a separate triangle.
    SDL_RenderGeometry(renderer_, tex, vertices_.data() + cmd.firstVertex, static_cast<int>(cmd.vertexCount), nullptr,
                       0);
  }
  if (frame_ % 60 == 0) DropUnused();
}

}  // namespace engine::sdl
