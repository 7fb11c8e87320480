// Renders the showcase scene in a real window (under xvfb-run, with Mesa) and checks the picture:
// not blank, the palette swatches and the sky at their places, the accented line drawn as text.
// CTest starts this program inside xvfb-run; it runs the game executable named by CAMINHOS_EXE.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

#include "debug/showcase/showcase.h"
#include "platform/backend/sdl/sdl_services.h"
#include "platform/engine/engine.h"
#include "platform/render/texture.h"

namespace {

namespace layout = debug::showcase_layout;
using platform::Color;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kScale = kHeight / 1080.0f;  // the canvas at 1280 x 720, from 1920 x 1080

float Distance(const Color& a, const Color& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)) *
           255.0f;
}

class ShowcaseScreenshot : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const char* exe = std::getenv("CAMINHOS_EXE");
        const char* dir = std::getenv("CAMINHOS_SHOT_DIR");
        ASSERT_TRUE(exe && dir) << "run through CTest (CAMINHOS_EXE and CAMINHOS_SHOT_DIR)";
        std::filesystem::create_directories(dir);
        path_ = (std::filesystem::path(dir) / "showcase.png").string();
        std::filesystem::remove(path_);
        // The shot stays in the build folder to be looked at; the run's store is this run's alone.
        dataDir_ =
            (std::filesystem::temp_directory_path() / ("caminhos-showcase-" + std::to_string(::getpid())))
                .string();
        const std::string command =
            std::string("\"") + exe + "\" --scene showcase --frames 60 --window 1280x720" +
            " --seed 1 --log-level warning --data-dir \"" + dataDir_ + "\" --screenshot \"" + path_ + "\"";
        status_ = std::system(command.c_str());
        platform::Engine engine;  // its PNG codec reads the shot; the pixels stay with the texture
        platform::InstallSdlServices(engine);
        shot_ = platform::Texture::FromFile(path_);
    }
    static void TearDownTestSuite() {
        shot_.reset();
        std::filesystem::remove_all(dataDir_);
    }

    void SetUp() override {
        ASSERT_EQ(status_, 0) << "the game did not run cleanly";
        ASSERT_NE(shot_, nullptr) << "no screenshot at " << path_;
    }
    // A canvas point (reference units, origin top-left) as a pixel of the shot.
    static Color At(float x, float y) {
        return shot_->GetPixel(static_cast<int>(x * kScale), static_cast<int>(y * kScale));
    }

    static inline std::string path_;
    static inline std::string dataDir_;
    static inline int status_ = -1;
    static inline platform::TexturePtr shot_;
};

TEST_F(ShowcaseScreenshot, IsAFullFrameAndNotBlank) {
    EXPECT_EQ(shot_->Size(), glm::ivec2(kWidth, kHeight));
    std::set<std::uint32_t> colours;
    for (int y = 0; y < kHeight; y += 3) {
        for (int x = 0; x < kWidth; x += 3) {
            const Color c = shot_->GetPixel(x, y);
            colours.insert((static_cast<std::uint32_t>(Color::ToByte(c.r)) >> 3 << 10) |
                           (static_cast<std::uint32_t>(Color::ToByte(c.g)) >> 3 << 5) |
                           (static_cast<std::uint32_t>(Color::ToByte(c.b)) >> 3));
        }
    }
    EXPECT_GT(colours.size(), 400u) << "lit, vertex-coloured shapes give many shades";
}

TEST_F(ShowcaseScreenshot, SkyAndSwatchesHaveTheirColours) {
    EXPECT_LT(Distance(shot_->GetPixel(kWidth - 8, 8), layout::kSky), 4.0f) << "the camera's background";
    for (int i = 0; i < 4; ++i) {
        const float x =
            layout::kSwatchLeft + i * (layout::kSwatchSize + layout::kSwatchGap) + layout::kSwatchSize / 2;
        const float y = layout::kSwatchTop + layout::kSwatchSize / 2;
        EXPECT_LT(Distance(At(x, y), layout::kSwatches[i]), 4.0f) << "swatch " << i;
    }
}

TEST_F(ShowcaseScreenshot, TheAccentedLineIsDrawnAsText) {
    // Inside the title box: mostly the panel's paper, with a fair share of ink, and nothing else.
    int ink = 0, paper = 0, total = 0;
    for (float y = layout::kTitleTop; y < layout::kTitleTop + layout::kTitleHeight; y += 1.0f / kScale) {
        for (float x = layout::kTitleLeft; x < layout::kTitleLeft + layout::kTitleWidth; x += 1.0f / kScale) {
            const Color c = At(x, y);
            ++total;
            if (Distance(c, layout::kTitleInk) < 40.0f)
                ++ink;
            else if (Distance(c, layout::kTitleBack) < 12.0f)
                ++paper;
        }
    }
    ASSERT_GT(total, 0);
    EXPECT_GT(paper, total * 0.5) << "the panel behind the text";
    EXPECT_GT(ink, total * 0.04) << "the letters";
    EXPECT_LT(ink, total * 0.45) << "letters, not a filled box";
}

TEST_F(ShowcaseScreenshot, TheWorldIsDrawnUnderTheCanvas) {
    // The middle of the screen shows the lit shapes: colours that are neither sky nor floor.
    int shapes = 0, total = 0;
    for (int y = kHeight * 45 / 100; y < kHeight * 60 / 100; y += 2) {
        for (int x = kWidth * 30 / 100; x < kWidth * 70 / 100; x += 2) {
            const Color c = shot_->GetPixel(x, y);
            ++total;
            if (Distance(c, layout::kSky) > 30.0f && Distance(c, Color::FromHex(0xA5D6A7)) > 30.0f &&
                Distance(c, Color::FromHex(0x81C784)) > 30.0f)
                ++shapes;
        }
    }
    EXPECT_GT(shapes, total / 4);
}

}  // namespace
