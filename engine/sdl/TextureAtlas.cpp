#include "engine/sdl/TextureAtlas.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace engine::sdl {

namespace {

// Every picture in a page has a border of one pixel copying its edge, so that a sample that
// lands a little outside it (a rotated or scaled picture) sees what a texture of its own would
// give at its edge, never a neighbour's pixels.
constexpr int kBorder = 1;
// The white block: rows and columns 0..3 of a page, of which 1..2 are handed out.
constexpr int kWhiteSide = 4;

int PowerOfTwoAtLeast(int n) {
  int p = 1;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

SDL_Texture* MakeTexture(SDL_Renderer* renderer, int w, int h) {
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  return t;
}

}  // namespace

TextureAtlas::TextureAtlas(SDL_Renderer* renderer, Log& log, int pageSize)
    : renderer_(renderer), log_(log), pageSize_(PowerOfTwoAtLeast(std::max(pageSize, 2 * kWhiteSide))) {
  if (pageSize_ > pageSize && pageSize_ > 2 * kWhiteSide) pageSize_ /= 2;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    maxWidth_ = info.max_texture_width;
    maxHeight_ = info.max_texture_height;
    // The largest power of two that fits.
    while ((maxWidth_ > 0 && pageSize_ > maxWidth_) || (maxHeight_ > 0 && pageSize_ > maxHeight_)) pageSize_ /= 2;
  }
}

TextureAtlas::~TextureAtlas() {
  for (auto& [key, e] : entries_)
    if (e.own) SDL_DestroyTexture(e.own);
  for (Page& p : pages_) SDL_DestroyTexture(p.texture);
}

bool TextureAtlas::Packable(int w, int h) const {
  return w <= kMaxPackedSide && h <= kMaxPackedSide && w + 2 * kBorder <= pageSize_ &&
         h + 2 * kBorder + kWhiteSide <= pageSize_;
}

void TextureAtlas::ResetPage(Page& page) {
  page.shelves.assign(1, Shelf{0, kWhiteSide, kWhiteSide, {}});
  page.top = kWhiteSide;
  page.live = 0;
}

int TextureAtlas::NewPage() {
  SDL_Texture* t = MakeTexture(renderer_, pageSize_, pageSize_);
  if (!t) {
    log_.Error(std::string("Cannot make a texture atlas page: ") + SDL_GetError());
    return -1;
  }
  std::vector<uint8_t> white(kWhiteSide * kWhiteSide * 4, 255);
  SDL_Rect rect{0, 0, kWhiteSide, kWhiteSide};
  SDL_UpdateTexture(t, &rect, white.data(), kWhiteSide * 4);
  Page page;
  page.texture = t;
  ResetPage(page);
  pages_.push_back(std::move(page));
  return static_cast<int>(pages_.size()) - 1;
}

bool TextureAtlas::Allocate(Page& page, int w, int h, Entry& e) {
  // The shelf that takes the picture wasting the least of its height (not much of it), in a
  // gap a freed picture left or at its end; else a new shelf on top of the others.
  int best = -1;
  size_t bestGap = 0;
  for (size_t i = 0; i < page.shelves.size(); ++i) {
    const Shelf& s = page.shelves[i];
    if (s.height < h || s.height > h + h / 2 + 2 || (best >= 0 && s.height >= page.shelves[best].height)) continue;
    size_t gap = 0;
    while (gap < s.gaps.size() && s.gaps[gap].second < w) ++gap;
    if (gap == s.gaps.size() && s.used + w > pageSize_) continue;
    best = static_cast<int>(i);
    bestGap = gap;
  }
  if (best < 0) {
    if (page.top + h > pageSize_ || w > pageSize_) return false;
    page.shelves.push_back(Shelf{page.top, h, 0, {}});
    page.top += h;
    best = static_cast<int>(page.shelves.size()) - 1;
    bestGap = 0;
  }
  Shelf& s = page.shelves[best];
  if (bestGap < s.gaps.size()) {
    auto& [gx, gw] = s.gaps[bestGap];
    e.x = gx;
    gx += w;
    gw -= w;
    if (gw == 0) s.gaps.erase(s.gaps.begin() + static_cast<std::ptrdiff_t>(bestGap));
  } else {
    e.x = s.used;
    s.used += w;
  }
  e.y = s.y;
  e.shelf = best;
  e.span = w;
  return true;
}

void TextureAtlas::Release(const Entry& e) {
  Page& page = pages_[e.page];
  --page.live;
  if (e.shelf < 0 || e.shelf >= static_cast<int>(page.shelves.size())) return;
  Shelf& s = page.shelves[e.shelf];
  const int x = e.x - kBorder;
  // The room goes back as a gap, joined with the gaps beside it; a gap at the shelf's end
  // shortens the shelf instead.
  auto at = std::lower_bound(s.gaps.begin(), s.gaps.end(), std::make_pair(x, 0));
  at = s.gaps.insert(at, {x, e.span});
  if (at + 1 != s.gaps.end() && at->first + at->second == (at + 1)->first) {
    at->second += (at + 1)->second;
    s.gaps.erase(at + 1);
  }
  if (at != s.gaps.begin() && (at - 1)->first + (at - 1)->second == at->first) {
    (at - 1)->second += at->second;
    at = s.gaps.erase(at) - 1;
  }
  if (at->first + at->second == s.used) {
    s.used = at->first;
    s.gaps.erase(at);
  }
}

void TextureAtlas::Upload(const Entry& e, const Texture& texture) {
  const Image& img = texture.GetImage();
  if (!img.Valid()) return;
  if (!e.bordered) {
    SDL_UpdateTexture(e.own, nullptr, img.pixels.data(), static_cast<int>(img.Stride()));
    return;
  }
  // The picture with its border, each border pixel a copy of the nearest edge pixel.
  const int w = img.width + 2 * kBorder, h = img.height + 2 * kBorder;
  staging_.resize(static_cast<size_t>(w) * h * 4);
  for (int row = 0; row < h; ++row) {
    const uint8_t* src = img.At(0, std::clamp(row - kBorder, 0, img.height - 1));
    uint8_t* dst = staging_.data() + static_cast<size_t>(row) * w * 4;
    std::memcpy(dst + kBorder * 4, src, img.Stride());
    for (int b = 0; b < kBorder; ++b) {
      std::memcpy(dst + b * 4, src, 4);
      std::memcpy(dst + (w - 1 - b) * 4, src + (img.width - 1) * 4, 4);
    }
  }
  SDL_Rect rect{e.x - kBorder, e.y - kBorder, w, h};
  SDL_UpdateTexture(e.page >= 0 ? pages_[e.page].texture : e.own, &rect, staging_.data(), w * 4);
}

TexturePlace TextureAtlas::PlaceOf(const Entry& e) const {
  if (e.page < 0) return {e.own, e.x, e.y, e.ownWidth, e.ownHeight};
  return {pages_[e.page].texture, e.x, e.y, pageSize_, pageSize_};
}

void TextureAtlas::Forget(Entry& e) {
  if (e.own) SDL_DestroyTexture(e.own);
  e.own = nullptr;
  if (e.page >= 0) Release(e);
}

TexturePlace TextureAtlas::Place(const std::shared_ptr<const Texture>& texture) {
  auto it = entries_.find(texture.get());
  if (it != entries_.end()) {
    Entry& e = it->second;
    // A freed picture's address may come back for a new one.
    if (e.owner.expired() || e.owner.lock() != texture) {
      Forget(e);
      entries_.erase(it);
    } else {
      if (e.version != texture->Version()) {
        Upload(e, *texture);
        e.version = texture->Version();
      }
      return PlaceOf(e);
    }
  }
  Entry e;
  e.owner = texture;
  e.version = texture->Version();
  const int w = texture->Width(), h = texture->Height();
  if (Packable(w, h)) {
    const int pw = w + 2 * kBorder, ph = h + 2 * kBorder;
    for (size_t i = 0; i < pages_.size() && e.page < 0; ++i)
      if (Allocate(pages_[i], pw, ph, e)) e.page = static_cast<int>(i);
    if (e.page < 0 && static_cast<int>(pages_.size()) < kMaxPages) {
      int p = NewPage();
      if (p >= 0 && Allocate(pages_[p], pw, ph, e)) e.page = p;
    }
    if (e.page >= 0) {
      e.x += kBorder;
      e.y += kBorder;
      ++pages_[e.page].live;
    } else {
      crowded_ = true;
    }
  }
  if (e.page < 0) {
    // A texture of its own, a power of two on each side with the picture and its border in
    // its top-left corner; just the picture where the renderer cannot make one so large.
    e.ownWidth = PowerOfTwoAtLeast(w + 2 * kBorder);
    e.ownHeight = PowerOfTwoAtLeast(h + 2 * kBorder);
    if ((maxWidth_ > 0 && e.ownWidth > maxWidth_) || (maxHeight_ > 0 && e.ownHeight > maxHeight_)) {
      e.ownWidth = w;
      e.ownHeight = h;
      e.bordered = false;
    } else {
      e.x = e.y = kBorder;
    }
    e.own = MakeTexture(renderer_, e.ownWidth, e.ownHeight);
    if (!e.own) {
      log_.Error("Cannot upload texture \"" + texture->Name() + "\": " + SDL_GetError());
      return {};
    }
  }
  Upload(e, *texture);
  auto placed = entries_.emplace(texture.get(), std::move(e)).first;
  return PlaceOf(placed->second);
}

TexturePlace TextureAtlas::White(SDL_Texture* page) {
  for (const Page& p : pages_)
    if (p.texture == page) return {p.texture, 1, 1, pageSize_, pageSize_};
  if (pages_.empty() && NewPage() < 0) return {};
  return {pages_[0].texture, 1, 1, pageSize_, pageSize_};
}

size_t TextureAtlas::UnpackedCount() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& kv) { return kv.second.page < 0; }));
}

void TextureAtlas::DropUnused() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      Forget(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  for (Page& p : pages_)
    if (p.live == 0) ResetPage(p);
  if (!crowded_) return;
  crowded_ = false;
  // Pictures went without room: when the pictures still in use would fill less than half of
  // the pages, the room of freed ones is what is missing, and the pages are packed afresh.
  int64_t used = 0;
  for (const auto& [key, e] : entries_)
    if (auto t = e.owner.lock()) used += int64_t{t->Width() + 2 * kBorder} * (t->Height() + 2 * kBorder);
  if (used * 2 >= int64_t{pageSize_} * pageSize_ * static_cast<int64_t>(pages_.size())) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    auto t = it->second.owner.lock();
    bool packable = t && Packable(t->Width(), t->Height());
    if (it->second.page >= 0 || packable) {
      Forget(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  for (Page& p : pages_) ResetPage(p);
}

}  // namespace engine::sdl
