/*
 * Finds picture files under the assets folder and turns them into cached textures and sprites.
 * Names are checked and resolved to a path, the file is read within its size limit, and the PNG
 * checks run before a texture is made. LoadTexture decodes at once, while LoadTextureDeferred
 * checks at once and leaves the decode to a callback. Both share one cache keyed by resource name,
 * and both log a failure and return null.
 */
#include "engine/render/Resources.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// /proc/self/exe is Linux's link to the running program. Where it cannot be read the result is an
// empty path, which callers must test for.
std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path{} : exe.parent_path();
}

// A relative path that stays inside the folder it is joined to.
bool IsPlainRelative(const std::filesystem::path& p) {
  if (p.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Any \"..\" part is refused, even in a name such as \"ui/../icon\" that would end up inside the
  // folder.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

}  // namespace

std::filesystem::path DefaultAssetsFolder() {
  std::error_code ec;
  auto besideExe = ExecutableFolder() / "assets";
  // With an empty executable folder, besideExe would be plain \"assets\" and resolve against the
  // working directory, hence the first test.
  if (!ExecutableFolder().empty() && std::filesystem::is_directory(besideExe, ec)) return besideExe;
  return std::filesystem::path(QM_SOURCE_ASSETS);
}

namespace {
// The bytes of a regular file no larger than the limits allow; empty with the reason in `error`.
std::vector<uint8_t> ReadPictureFile(const std::filesystem::path& file, const ImageLimits& limits, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "file not found";
    return {};
  }
  auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "cannot read the file size";
    return {};
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > limits.maxFileBytes) {
    error = "file of " + std::to_string(size) + " bytes is larger than the allowed " + std::to_string(limits.maxFileBytes);
    return {};
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A read that comes up short, for instance because the file shrank after its size was taken,
  // sets the stream's fail state and is reported.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = "cannot read the file";
    return {};
  }
  return bytes;
}
}  // namespace

ImageResult LoadPngFile(const std::filesystem::path& file, ImageCodec* codec, const ImageLimits& limits) {
  std::string error;
  std::vector<uint8_t> bytes = ReadPictureFile(file, limits, error);
  if (!error.empty()) return ImageResult::Fail(error);
  return DecodePng(codec, bytes, limits);
}

Resources::Resources(Engine& engine) : engine_(engine), assets_(DefaultAssetsFolder()) {}

void Resources::SetAssetsFolder(std::filesystem::path folder) {
  assets_ = std::move(folder);
  // Keys are names relative to the folder, so old entries would answer for files of the new one.
  // Textures already handed out stay alive through their shared pointers.
  cache_.clear();
}

// An empty path means the name was refused; whether the file exists is not tested here.
std::filesystem::path Resources::ResolveFile(std::string_view relativeName) const {
  std::filesystem::path rel{std::string(relativeName)};
  if (!IsPlainRelative(rel)) return {};
  return assets_ / rel;
}

std::filesystem::path Resources::ResolveTexturePath(std::string_view resourcePath) const {
  auto file = ResolveFile(resourcePath);
  if (file.empty()) return {};
  // Appended rather than replacing an extension, so \"tile.1\" becomes \"tile.1.png\".
  file += ".png";
  return file;
}

// Failures are not cached, so a later call tries the file again and logs again if it still fails.
std::shared_ptr<Texture> Resources::LoadTexture(std::string_view resourcePath, ImageLimits limits) {
  std::string key(resourcePath);
  auto fail = [&](const std::string& file, const std::string& why) -> std::shared_ptr<Texture> {
    engine_.log.Error("Texture \"" + key + "\" could not be loaded from " + (file.empty() ? "<none>" : file) + ": " +
                      why);
    return nullptr;
  };
  auto cached = cache_.find(key);
  if (cached != cache_.end()) {
    const Texture& t = *cached->second;
    // The cached texture may have been loaded under looser limits or through LoadTextureDeferred,
    // so its size is tested against this caller's. The file size limit plays no part on a cache
    // hit.
    if (t.Width() > limits.maxWidth || t.Height() > limits.maxHeight ||
        (limits.maxPixels > 0 && static_cast<uint64_t>(t.Width()) * static_cast<uint64_t>(t.Height()) > limits.maxPixels))
      return fail("", "image of " + std::to_string(t.Width()) + " x " + std::to_string(t.Height()) +
                          " pixels is larger than the allowed " + std::to_string(limits.maxWidth) + " x " +
                          std::to_string(limits.maxHeight));
    return cached->second;
  }

  auto file = ResolveTexturePath(resourcePath);
  if (file.empty()) return fail("", "not a relative resource path");
  ImageResult decoded = LoadPngFile(file, engine_.Module<ImageIO>().Codec(), limits);
  if (!decoded) return fail(file.string(), decoded.error);
  auto texture = Texture::Create(std::move(*decoded.image), key);
  cache_.emplace(key, texture);
  return texture;
}

// A name already in the cache returns its texture whichever loader put it there. Otherwise
// problems in the file's structure are reported now, while faults in the compressed pixels can
// surface only when the callback decodes.
std::shared_ptr<Texture> Resources::LoadTextureDeferred(std::string_view resourcePath) {
  std::string key(resourcePath);
  auto cached = cache_.find(key);
  if (cached != cache_.end()) return cached->second;
  auto fail = [&](const std::string& file, const std::string& why) -> std::shared_ptr<Texture> {
    engine_.log.Error("Texture \"" + key + "\" could not be loaded from " + (file.empty() ? "<none>" : file) + ": " +
                      why);
    return nullptr;
  };
  auto file = ResolveTexturePath(resourcePath);
  if (file.empty()) return fail("", "not a relative resource path");
  const ImageLimits limits;
  std::string error;
  std::vector<uint8_t> bytes = ReadPictureFile(file, limits, error);
  if (!error.empty()) return fail(file.string(), error);
  auto chunks = CheckPng(bytes, limits, &error);
  if (!chunks) return fail(file.string(), error);
  // Read out before the chunks are moved into the callback. The default limits cap both at 4096,
  // so the casts keep their values.
  const int width = static_cast<int>(chunks->header.width), height = static_cast<int>(chunks->header.height);
  auto texture = Texture::CreateDeferred(
      width, height,
      [codec = engine_.Module<ImageIO>().SharedCodec(), chunks = std::make_shared<PngChunks>(std::move(*chunks))] {
        ImageResult decoded = DecodeCheckedPng(codec.get(), *chunks);
        // A failed decode yields an empty 0 x 0 image; its reason is dropped here.
        return decoded ? std::move(*decoded.image) : Image();
      },
      key);
  cache_.emplace(key, texture);
  return texture;
}

namespace {

// The whole texture as a sprite named after its file; none without a texture.
std::shared_ptr<Sprite> WholeSprite(std::shared_ptr<Texture> texture, std::string_view resourcePath,
                                    float pixelsPerUnit, Vec2 pivot) {
  // The loader has already logged why there is no texture, so null is passed on silently.
  if (!texture) return nullptr;
  auto sprite = Sprite::Create(std::move(texture), pivot, pixelsPerUnit);
  sprite->name = std::string(resourcePath);
  return sprite;
}

}  // namespace

std::shared_ptr<Sprite> Resources::LoadSpriteDeferred(std::string_view resourcePath, float pixelsPerUnit, Vec2 pivot) {
  return WholeSprite(LoadTextureDeferred(resourcePath), resourcePath, pixelsPerUnit, pivot);
}

// Only the texture comes from the cache, so the same picture can be requested with different
// pivots or pixels per unit. LoadTexture runs with the default limits here.
std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view resourcePath, float pixelsPerUnit, Vec2 pivot) {
  return WholeSprite(LoadTexture(resourcePath), resourcePath, pixelsPerUnit, pivot);
}

}  // namespace engine
