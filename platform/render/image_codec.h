#pragma once
// Reading and writing encoded images (PNG). The window backend registers the codec at start (it
// works without a window too); without one, decoding fails with a logged error.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top, straight alpha
};

class ImageCodec {
  public:
    virtual ~ImageCodec() = default;
    // False with `error` set when the bytes are not an image it can read.
    virtual bool Decode(const std::uint8_t* data, std::size_t size, DecodedImage& out,
                        std::string& error) = 0;
    // Writes RGBA pixels (rows from the top) as a PNG file. False with `error` set on failure.
    virtual bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
                          std::string& error) = 0;
};

// The codec in use; null when none is registered.
ImageCodec* GetImageCodec();
void SetImageCodec(std::shared_ptr<ImageCodec> codec);

}  // namespace platform
