/*
 * Creates textures in memory and cuts sprites out of them. FromFile reads bytes for FromBytes,
 * which decodes them with the engine's ImageCodec and hands the result to FromPixels, where size
 * and byte count are checked. Painted checks the size at once but leaves the pixels to a painter
 * that runs when they are first needed; painter_ and waiting_ then tell whether pixels can be
 * dropped and made again. When a texture dies, its graphics handle goes to a single release hook
 * shared by all textures.
 */
#include "platform/render/texture.h"

#include <atomic>
#include <optional>

#include "platform/engine/fail_if.h"
#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "platform/render/image_codec.h"

namespace platform {
namespace {

// Incremented before use, so ids start at 1. Atomic, so textures made on different threads still
// get different ids.
std::atomic<std::uint64_t> g_nextTextureId{0};

// A static inside the function is built on first use, so it does not depend on the initialization
// order of other files.
std::function<void(std::uint32_t, std::uint32_t)>& ReleaseHook() {
    static std::function<void(std::uint32_t, std::uint32_t)> hook;
    return hook;
}

// What an engine has until a backend installs a real codec.
class NoImageCodec final : public ImageCodec {
  public:
    // Leaves `out` untouched; FromBytes puts the error text in its log line and returns null.
    bool Decode(const std::uint8_t* /*data*/, std::size_t /*size*/, DecodedImage& /*out*/,
                std::string& error) override {
        error = kMissing;
        return false;
    }
    bool WritePng(const std::string& /*path*/, int /*width*/, int /*height*/, const std::uint8_t* /*rgba*/,
                  std::string& error) override {
        error = kMissing;
        return false;
    }

  private:
    static constexpr const char* kMissing = "no image codec is installed";
};

// False, with a logged error, for a size no texture can have.
bool UsableSize(int width, int height, const std::string& name) {
    // At the upper limit the pixels take 16384 * 16384 * 4 = 1,073,741,824 bytes, which still fits
    // a 32-bit size.
    if (width > 0 && height > 0 && width <= 16384 && height <= 16384)
        return true;
    Log::Error("Texture '" + name + "': size " + std::to_string(width) + "x" + std::to_string(height) +
               " is not usable");
    return false;
}

}  // namespace

std::unique_ptr<ImageCodec> ImageCodec::Create(Engine& /*engine*/) {
    return std::make_unique<NoImageCodec>();
}

ImageCodec* GetImageCodec() {
    // The address of a reference, so never null. The engine owns the codec, and callers must not
    // delete it.
    return &Engine::Current().Subsystem<ImageCodec>();
}

// Checks nothing itself: FromPixels and Painted verify the size before they construct a texture.
Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name)
    : width_(width),
      height_(height),
      pixels_(std::move(rgba)),
      name_(std::move(name)),
      id_(++g_nextTextureId) {}

Texture::~Texture() {
    // A handle of 0 means the texture was never uploaded, and with no hook set there is nobody to
    // tell.
    if (gpuHandle != 0 && ReleaseHook())
        ReleaseHook()(gpuContext, gpuHandle);
}

void Texture::SetGpuReleaseHook(std::function<void(std::uint32_t, std::uint32_t)> hook) {
    ReleaseHook() = std::move(hook);
}

TexturePtr Texture::FromPixels(int width, int height, std::vector<std::uint8_t> rgba, std::string name) {
    if (!UsableSize(width, height, name))
        return nullptr;
    // A 64x64 texture needs exactly 16384 bytes. GetPixel and SetPixel compute offsets from width
    // and height alone, so a shorter buffer would be overrun.
    const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (rgba.size() != expected) {
        Log::Error("Texture '" + name + "': " + std::to_string(rgba.size()) + " bytes of pixels for " +
                   std::to_string(width) + "x" + std::to_string(height) + " (needs " +
                   std::to_string(expected) + ")");
        return nullptr;
    }
    return std::make_shared<Texture>(width, height, std::move(rgba), std::move(name));
}

TexturePtr Texture::Solid(int width, int height, const Color& color, std::string name) {
    // FromPixels logs the bad size and returns null. Going on would turn a negative size into a
    // huge allocation below.
    if (width <= 0 || height <= 0)
        return FromPixels(width, height, {}, std::move(name));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const std::uint8_t px[4] = {Color::ToByte(color.r), Color::ToByte(color.g), Color::ToByte(color.b),
                                Color::ToByte(color.a)};
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = px[0];
        pixels[i + 1] = px[1];
        pixels[i + 2] = px[2];
        pixels[i + 3] = px[3];
    }
    return FromPixels(width, height, std::move(pixels), std::move(name));
}

TexturePtr Texture::FromFile(const std::string& path) {
    std::string error;
    const std::optional<std::string> bytes = ReadFileBytes(path, error);
    if (!bytes) {
        Log::Error("Texture '" + path + "': " + error);
        return nullptr;
    }
    // The path becomes the texture's name, so decoding errors name the file too.
    return FromBytes(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size(), path);
}

TexturePtr Texture::FromBytes(const std::uint8_t* data, std::size_t size, std::string name) {
    if (!data || size == 0) {
        Log::Error("Texture '" + name + "': no image data");
        return nullptr;
    }
    DecodedImage image;
    std::string error;
    if (!Engine::Current().Subsystem<ImageCodec>().Decode(data, size, image, error)) {
        Log::Error("Texture '" + name + "': not a readable image (" + error + ")");
        return nullptr;
    }
    // The codec's output passes the same size and byte checks as pixels from callers.
    return FromPixels(image.width, image.height, std::move(image.rgba), std::move(name));
}

const TexturePtr& Texture::White() {
    // Made once and held for the rest of the run; every caller shares it, so an edit would show
    // everywhere.
    static const TexturePtr white = Solid(1, 1, Color::White(), "white");
    return white;
}

TexturePtr Texture::Painted(int width, int height, std::string name,
                            std::function<std::vector<std::uint8_t>()> paint) {
    // Paint calls the painter without testing it, and calling an empty std::function throws.
    FAIL_IF_V(!paint, nullptr, "texture '" + name + "' has no painter");
    if (!UsableSize(width, height, name))
        return nullptr;
    auto texture = std::make_shared<Texture>(width, height, std::vector<std::uint8_t>(), std::move(name));
    texture->painter_ = std::move(paint);
    texture->waiting_ = true;
    return texture;
}

// Const because readers such as Pixels() and GetPixel trigger it, which is why pixels_ and
// waiting_ are mutable.
void Texture::Paint() const {
    // Not waiting first, so that a painter that reads this texture does not paint again.
    waiting_ = false;
    std::vector<std::uint8_t> made = painter_();
    const std::size_t expected = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    if (made.size() != expected) {
        Log::Error("Texture '" + name_ + "': its painter made " + std::to_string(made.size()) +
                   " bytes instead of " + std::to_string(expected));
        // Zeros of the right length keep later pixel offsets inside the buffer.
        made.assign(expected, 0);
    }
    pixels_ = std::move(made);
}

void Texture::LetPaintedPixelsGo() {
    // Without a painter the pixels could not be made again, so they stay; MutablePixels clears the
    // painter for that reason.
    if (!painter_ || waiting_)
        return;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // The version stays the same, so this asks for no new upload.
    std::vector<std::uint8_t>().swap(pixels_);
    waiting_ = true;
}

Color Texture::GetPixel(int x, int y) const {
    // Tested before painting, so a read outside the texture does not run the painter.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return Color::Clear();
    PaintIfWaiting();
    // Rows follow one another, 4 bytes a pixel: in a texture 10 wide, (3, 2) starts at (2 * 10 +
    // 3) * 4 = 92.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 4;
    return Color::FromBytes(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

void Texture::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    // Until it is painted the buffer is empty, so there would be no bytes to write to.
    PaintIfWaiting();
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 4;
    pixels_[i] = Color::ToByte(color.r);
    pixels_[i + 1] = Color::ToByte(color.g);
    pixels_[i + 2] = Color::ToByte(color.b);
    pixels_[i + 3] = Color::ToByte(color.a);
}

SpritePtr Sprite::Create(TexturePtr texture, RectF rect, glm::vec2 pivot, glm::vec4 border,
                         float pixelsPerUnit) {
    if (!texture)
        return nullptr;
    auto sprite = std::make_shared<Sprite>();
    // The rect's position is dropped along with its missing size.
    if (rect.width <= 0 || rect.height <= 0)
        rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    // The name must be read before the next line moves the pointer away.
    sprite->name = texture->Name();
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    sprite->border = border;
    // SpriteRenderer::WorldSize divides by this, so 0 or less falls back to 100.
    sprite->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return sprite;
}

glm::vec2 Sprite::UvMin() const {
    if (!texture)
        return {0, 0};
    // On a texture 256 wide, a rect at x 64 with width 64 spans u from 0.25 here to 0.5 in UvMax.
    return {rect.x / texture->Width(), rect.y / texture->Height()};
}

glm::vec2 Sprite::UvMax() const {
    // With UvMin's (0, 0), a sprite without a texture spans the full uv range.
    if (!texture)
        return {1, 1};
    return {(rect.x + rect.width) / texture->Width(), (rect.y + rect.height) / texture->Height()};
}

}  // namespace platform
