// Renders the roulette scene in a real window (under xvfb-run, with Mesa) and checks the pictures:
// the wheel of the four seat colours with the number read over its hub, and then the box-result
// card across the screen. CTest starts this program inside xvfb-run; it runs the game executable
// named by CAMINHOS_EXE.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "front_end/common/style.h"
#include "platform/backend/sdl/sdl_services.h"
#include "platform/engine/engine.h"
#include "platform/render/texture.h"

namespace {

using platform::Color;

float Distance(const Color& a, const Color& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)) *
           255.0f;
}

// The frame `frames` of the scene, read back.
platform::TexturePtr Shot(int frames, const std::string& name) {
    const char* exe = std::getenv("CAMINHOS_EXE");
    const char* dir = std::getenv("CAMINHOS_SHOT_DIR");
    if (!exe || !dir) {
        ADD_FAILURE() << "run through CTest (CAMINHOS_EXE and CAMINHOS_SHOT_DIR)";
        return nullptr;
    }
    std::filesystem::create_directories(dir);
    const std::string path = (std::filesystem::path(dir) / name).string();
    std::filesystem::remove(path);
    const std::string command = std::string("\"") + exe + "\" --scene roulette --frames " +
                                std::to_string(frames) +
                                " --window 1280x720 --seed 1 --log-level warning --data-dir \"" + dir +
                                "\" --screenshot \"" + path + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the game did not run cleanly";
    platform::Engine engine;  // its PNG codec reads the shot; the pixels stay with the texture
    platform::InstallSdlServices(engine);
    return platform::Texture::FromFile(path);
}

TEST(RouletteScreenshot, TheWheelShowsItsNumberOverTheHub) {
    // Frame 330: the first computer spin has been read (5 s) and its number pops over the hub.
    const platform::TexturePtr shot = Shot(330, "roulette.png");
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->Size(), glm::ivec2(1280, 720));
    int seat[4] = {0, 0, 0, 0};
    int paper = 0, ink = 0;
    for (int y = 120; y < 620; y += 2) {
        for (int x = 390; x < 890; x += 2) {
            const Color c = shot->GetPixel(x, y);
            for (int s = 0; s < 4; ++s) {
                if (Distance(c, style::kSeatColors[static_cast<std::size_t>(s)]) < 60.0f)
                    ++seat[s];
            }
            const bool nearHub = std::abs(x - 640) < 70 && std::abs(y - 345) < 70;
            if (nearHub && Distance(c, style::kPaper) < 12.0f)
                ++paper;
            if (nearHub && Distance(c, style::kInk) < 30.0f)
                ++ink;
        }
    }
    for (int s = 0; s < 4; ++s)
        EXPECT_GT(seat[s], 1500) << "sectors of seat colour " << s;
    EXPECT_GT(paper, 800) << "the number's paper disc over the hub";
    EXPECT_GT(ink, 150) << "the number itself";
    // The heading on its paper at the top.
    EXPECT_LT(Distance(shot->GetPixel(470, 40), style::kPaper), 12.0f);
}

TEST(RouletteScreenshot, TheBoxResultCardCrossesTheScreen) {
    // Frame 450: the box-result card of the first move is on screen.
    const platform::TexturePtr shot = Shot(450, "roulette_box_result.png");
    ASSERT_TRUE(shot);
    int banded = 0, total = 0;
    for (int x = 0; x < 1280; x += 4) {
        const Color middle = shot->GetPixel(x, 300);
        const Color top = shot->GetPixel(x, 235);
        ++total;
        float hm = std::max({middle.r, middle.g, middle.b});
        float ht = std::max({top.r, top.g, top.b});
        if (hm > ht + 0.04f && hm > 0.2f)
            ++banded;
    }
    EXPECT_GT(banded, total * 3 / 4) << "a band of the box's colour with a darker band above it";
}

}  // namespace
