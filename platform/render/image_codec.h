#pragma once
// Reading and writing encoded images (PNG): a service of the engine. The window backend installs
// the codec (it works without a window too, so headless runs install it as well); until then the
// engine's stand-in reads and writes nothing and says so.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace platform {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top, straight alpha
};

class ImageCodec : public Subsystem {
  public:
    // The stand-in an engine starts with: every call fails with "no image codec is installed".
    static std::unique_ptr<ImageCodec> Create(Engine& engine);

    // False with `error` set when the bytes are not an image it can read.
    virtual bool Decode(const std::uint8_t* data, std::size_t size, DecodedImage& out,
                        std::string& error) = 0;
    // Writes RGBA pixels (rows from the top) as a PNG file. False with `error` set on failure.
    virtual bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
                          std::string& error) = 0;
};

// The current engine's codec: Engine::Current().Subsystem<ImageCodec>().
ImageCodec* GetImageCodec();

}  // namespace platform
