#pragma once
// The textures of one SDL renderer. Small pictures (sprites, icons, their glow silhouettes)
// share a few large atlas pages, so that consecutive draws of different pictures can go to SDL
// as one batch of triangles; each page also holds a block of white for plain colours. A
// picture too large for a page, or one that finds no room, gets a texture of its own. Pictures
// are packed when first drawn, uploaded again when their pixels change, and their room is
// given back when they are freed. Every texture handed out has sides that are powers of two,
// so the texture coordinates of whole pixels are exact in floating point: SDL's software
// renderer turns them back into pixels by truncation.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine::sdl {

// Where a picture's pixels sit: its top-left pixel at (x, y) of an SDL texture of
// textureWidth x textureHeight pixels.
struct TexturePlace {
  SDL_Texture* texture = nullptr;
  int x = 0, y = 0;
  int textureWidth = 1, textureHeight = 1;
  explicit operator bool() const { return texture != nullptr; }
};

class TextureAtlas {
 public:
  // Pages are this many pixels square (less when the renderer cannot make textures so large).
  // Each holds every sprite of the game several times over.
  static constexpr int kPageSize = 2048;
  // Pictures larger than this on either side get a texture of their own.
  static constexpr int kMaxPackedSide = 1024;
  // Pages made at most; pictures that find no room in them get textures of their own.
  static constexpr int kMaxPages = 4;

  // `pageSize` is rounded down to a power of two.
  TextureAtlas(SDL_Renderer* renderer, Log& log, int pageSize = kPageSize);
  ~TextureAtlas();
  TextureAtlas(const TextureAtlas&) = delete;
  TextureAtlas& operator=(const TextureAtlas&) = delete;

  // The place of the texture's pixels, packed or uploaded now if need be and refreshed when
  // they have changed; an empty place (and an error line) when SDL cannot hold them.
  TexturePlace Place(const std::shared_ptr<const Texture>& texture);
  // A 2 x 2 block of white pixels, with white around it: in `page` when that is one of the
  // atlas pages (so a plain colour joins the batch of its neighbours), else in the first page.
  TexturePlace White(SDL_Texture* page);

  // Gives back the room and textures of freed pictures; when pictures had to go without room,
  // packs the pages afresh (pictures still in use come back as they are drawn). Call it between
  // frames: places handed out before are no longer valid after it.
  void DropUnused();

  size_t PictureCount() const { return entries_.size(); }
  size_t PageCount() const { return pages_.size(); }
  // Pictures living in their own texture rather than in a page.
  size_t UnpackedCount() const;

 private:
  struct Shelf {
    int y = 0, height = 0, used = 0;  // a row of pictures of at most `height` pixels
    std::vector<std::pair<int, int>> gaps;  // (x, width) left by freed pictures, in order
  };
  struct Page {
    SDL_Texture* texture = nullptr;
    std::vector<Shelf> shelves;
    int top = 0;   // first row no shelf uses
    int live = 0;  // pictures placed in it and not freed
  };
  struct Entry {
    std::weak_ptr<const Texture> owner;
    uint64_t version = 0;
    int page = -1;  // -1: a texture of its own
    SDL_Texture* own = nullptr;
    int ownWidth = 0, ownHeight = 0;
    bool bordered = true;  // the picture has its border around it
    int x = 0, y = 0;      // the picture's top-left pixel in its texture
    int shelf = -1, span = 0;  // in a page: its shelf, and the width it takes there
  };

  bool Packable(int w, int h) const;
  // Finds room of w x h pixels in the page: sets the entry's x, y (of the room), shelf, span.
  bool Allocate(Page& page, int w, int h, Entry& e);
  void Release(const Entry& e);
  int NewPage();
  void ResetPage(Page& page);
  void Upload(const Entry& e, const Texture& texture);
  TexturePlace PlaceOf(const Entry& e) const;
  void Forget(Entry& e);

  SDL_Renderer* renderer_;
  Log& log_;
  int pageSize_ = kPageSize;
  int maxWidth_ = 0, maxHeight_ = 0;  // the renderer's largest texture; 0: no limit
  std::vector<Page> pages_;
  std::unordered_map<const Texture*, Entry> entries_;
  std::vector<uint8_t> staging_;  // a padded picture on its way to a page
  bool crowded_ = false;           // a picture went without room since the last repack
};

}  // namespace engine::sdl
