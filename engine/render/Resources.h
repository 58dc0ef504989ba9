#pragma once
// Loading of pictures from the application data folder by resource path: "Levels/level_7"
// names <assets>/Levels/level_7.png. Loaded textures are cached by path.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

// The application data folder: the `assets` folder next to the executable, else the source
// tree's.
std::filesystem::path DefaultAssetsFolder();

// Reads a PNG file and decodes it with every check of a texture load: a regular file no larger
// than the limits allow, then DecodePng's checks. The map checker reads maps through it too.
ImageResult LoadPngFile(const std::filesystem::path& file, ImageCodec* codec, const ImageLimits& limits);

class Resources : public EngineModule {
 public:
  explicit Resources(Engine& engine);

  const std::filesystem::path& AssetsFolder() const { return assets_; }
  // Points resource lookups at another folder (tests, tools); empties the cache.
  void SetAssetsFolder(std::filesystem::path folder);

  // The file a texture resource path names, or an empty path when the resource path is not a
  // plain relative path (absolute, or climbing out of the data folder with "..").
  std::filesystem::path ResolveTexturePath(std::string_view resourcePath) const;
  // A file inside the data folder by its relative name with extension ("fonts/DejaVuSans.ttf"),
  // with the same rule.
  std::filesystem::path ResolveFile(std::string_view relativeName) const;

  // The texture at the resource path, loaded once and then served from the cache. A missing or
  // broken file, or one larger than `limits`, gives null and an error line naming the path.
  std::shared_ptr<Texture> LoadTexture(std::string_view resourcePath, ImageLimits limits = {});
  // A sprite of the whole texture at the resource path, or null.
  std::shared_ptr<Sprite> LoadSprite(std::string_view resourcePath, float pixelsPerUnit = Sprite::kDefaultPixelsPerUnit,
                                     Vec2 pivot = {0.5f, 0.5f});
  // The same, decoded only when the texture's pixels are first needed (drawn or read): the
  // file is read and checked now, so a missing or malformed file gives null and the error line
  // at once; image data that then fails to decode leaves the texture transparent. For pictures
  // that a scene may never show.
  std::shared_ptr<Texture> LoadTextureDeferred(std::string_view resourcePath);
  std::shared_ptr<Sprite> LoadSpriteDeferred(std::string_view resourcePath,
                                             float pixelsPerUnit = Sprite::kDefaultPixelsPerUnit,
                                             Vec2 pivot = {0.5f, 0.5f});
  void ClearCache() { cache_.clear(); }

 private:
  Engine& engine_;
  std::filesystem::path assets_;
  std::unordered_map<std::string, std::shared_ptr<Texture>> cache_;
};

}  // namespace engine
