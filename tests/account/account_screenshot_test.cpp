// The sign-in panel in a real window (under xvfb-run, with Mesa) when no services are set up:
// the paper card over the shaded menu, with the not-available message in its middle and no form.
// CTest starts this program inside xvfb-run; it runs the game executable named by CAMINHOS_EXE.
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

TEST(AccountScreenshot, WithoutServicesThePanelSaysTheAccountIsNotAvailable) {
    const char* exe = std::getenv("CAMINHOS_EXE");
    const char* dir = std::getenv("CAMINHOS_SHOT_DIR");
    ASSERT_TRUE(exe && dir) << "run through CTest (CAMINHOS_EXE and CAMINHOS_SHOT_DIR)";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (std::filesystem::path(dir) / "account.png").string();
    // No configuration file where the game looks for one.
    const std::string command =
        std::string("XDG_CONFIG_HOME=\"") + dir + "/config\" \"" + exe +
        "\" --scene account --frames 40 --window 1280x720 --log-level warning --data-dir \"" + dir +
        "\" --screenshot \"" + path + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the game did not run cleanly";
    platform::TexturePtr shot;
    {
        platform::Engine engine;
        platform::InstallSdlServices(engine);
        shot = platform::Texture::FromFile(path);
    }
    ASSERT_TRUE(shot) << "no screenshot at " << path;
    ASSERT_EQ(shot->Size(), glm::ivec2(1280, 720));

    int paper = 0, cardPixels = 0, ink = 0, field = 0, shadeLeft = 0, leftPixels = 0;
    for (int y = 0; y < 720; y += 2) {
        for (int x = 0; x < 1280; x += 2) {
            const Color c = shot->GetPixel(x, y);
            const bool inCard = x > 330 && x < 950 && y > 100 && y < 620;
            if (inCard) {
                ++cardPixels;
                if (Distance(c, style::kPaper) < 12.0f)
                    ++paper;
                if (Distance(c, style::kPaperDim) < 6.0f)
                    ++field;
                if (y > 290 && y < 400 && Distance(c, style::kInk) < 60.0f)
                    ++ink;
            }
            if (x < 280 && y > 200) {
                ++leftPixels;
                // The menu behind is dimmed: darker than the sky.
                if (c.b < style::kSky.b - 0.15f)
                    ++shadeLeft;
            }
        }
    }
    EXPECT_GT(paper, cardPixels * 8 / 10) << "the card is paper";
    EXPECT_GT(ink, 200) << "the message is written in the card's middle";
    EXPECT_LT(field, 50) << "no sign-in fields are shown";
    EXPECT_GT(shadeLeft, leftPixels * 9 / 10) << "the menu behind is shaded";
}

}  // namespace
