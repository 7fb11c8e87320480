// The renderer's shaders in both dialects: the lines put in front of them, the dialect read from a
// context's version, and the showcase drawn in an OpenGL ES 3.0 window (the context a browser's
// WebGL 2 gives) the same as in a 3.3 core one. CTest starts this program inside xvfb-run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "debug/showcase/showcase.h"
#include "platform/backend/sdl/gl_renderer.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/sdl_services.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/render/texture.h"

namespace {

using platform::GlslDialect;

TEST(GlDialect, TheVersionLineAndTheEsPrecisionsComeFirst) {
    const std::string core = platform::ShaderSource("void main() {}\n", GlslDialect::Glsl330);
    EXPECT_EQ(core, "#version 330 core\nvoid main() {}\n");
    const std::string es = platform::ShaderSource("void main() {}\n", GlslDialect::Essl300);
    EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u) << es;
    EXPECT_NE(es.find("precision highp float;"), std::string::npos) << es;
    EXPECT_EQ(es.substr(es.size() - 15), "void main() {}\n");
}

TEST(GlDialect, TheContextsVersionTellsTheDialect) {
    const struct {
        const char* version;
        GlslDialect dialect;
    } cases[] = {
        {"4.5 (Core Profile) Mesa 22.3.6", GlslDialect::Glsl330},
        {"3.3 (Core Profile) Mesa 22.3.6", GlslDialect::Glsl330},
        {"OpenGL ES 3.2 Mesa 22.3.6", GlslDialect::Essl300},
        {"OpenGL ES 3.0 (WebGL 2.0)", GlslDialect::Essl300},
        {"OpenGL", GlslDialect::Glsl330},
        {"", GlslDialect::Glsl330},
        {nullptr, GlslDialect::Glsl330},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::DialectOfContext(c.version), c.dialect) << (c.version ? c.version : "(null)");
}

// The showcase at frame 30 of a seeded run, drawn in a window of that kind; null when the window
// can't open (`error` says why).
platform::TexturePtr DrawShowcase(bool openGlEs, const std::string& path, std::string& error) {
    platform::WindowSettings settings;
    settings.size = {640, 360};
    settings.vsync = false;
    settings.audio = false;
    settings.openGlEs = openGlEs;
    auto window = platform::SdlBackend::Create(settings, error);
    if (!window)
        return nullptr;
    platform::SdlBackend* backend = window.get();
    platform::Engine engine(std::move(window));
    platform::Random::Seed(7);
    debug::RegisterShowcaseScene();
    platform::SceneManager::LoadScene("showcase");
    engine.StepFrames(29);
    std::filesystem::remove(path);
    backend->RequestScreenshot(path);
    engine.Frame();
    if (!backend->ScreenshotWritten()) {
        error = "no screenshot";
        return nullptr;
    }
    return platform::Texture::FromFile(path);
}

TEST(GlDialect, AnEsContextDrawsWhatACoreOneDraws) {
    const char* assets = std::getenv("CAMINHOS_ASSETS");
    const char* dir = std::getenv("CAMINHOS_SHOT_DIR");
    ASSERT_TRUE(assets && dir) << "run through CTest (CAMINHOS_ASSETS and CAMINHOS_SHOT_DIR)";
    platform::Resources::SetAssetsRoot(assets);
    std::filesystem::create_directories(dir);
    std::string error;
    const auto core = DrawShowcase(false, (std::filesystem::path(dir) / "showcase-core.png").string(), error);
    ASSERT_TRUE(core) << error;
    const auto es = DrawShowcase(true, (std::filesystem::path(dir) / "showcase-es.png").string(), error);
    ASSERT_TRUE(es) << error;
    ASSERT_EQ(es->Size(), core->Size());

    // The same picture, up to a rounding here and there; and a picture, not a blank.
    int different = 0, total = 0;
    const platform::Color first = core->GetPixel(0, 0);
    bool varied = false;
    for (int y = 0; y < core->Height(); ++y) {
        for (int x = 0; x < core->Width(); ++x) {
            const platform::Color a = core->GetPixel(x, y), b = es->GetPixel(x, y);
            ++total;
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6.0f / 255.0f)
                ++different;
            varied = varied || a != first;
        }
    }
    EXPECT_TRUE(varied) << "the core window drew nothing";
    EXPECT_LT(different, total / 1000) << different << " of " << total << " pixels differ";
}

}  // namespace
