// Renders the board scene in a real window (under xvfb-run, with Mesa) while the first car drives
// behind its camera, and checks the picture: a full frame of grass and road with the red car in it.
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

TEST(BoardScreenshot, ACarDrivesOnARoadThroughTheGrass) {
    const char* exe = std::getenv("CAMINHOS_EXE");
    const char* dir = std::getenv("CAMINHOS_SHOT_DIR");
    ASSERT_TRUE(exe && dir) << "run through CTest (CAMINHOS_EXE and CAMINHOS_SHOT_DIR)";
    std::filesystem::create_directories(dir);
    const std::string path = (std::filesystem::path(dir) / "board.png").string();
    std::filesystem::remove(path);
    // Frame 700: the intro is over, the first player's turn has begun and its car is on its way
    // behind its camera.
    const std::string command = std::string("\"") + exe + "\" --scene board --frames 700 --window 1280x720" +
                                " --seed 1 --log-level warning --data-dir \"" + dir + "\" --screenshot \"" +
                                path + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the game did not run cleanly";
    platform::TexturePtr shot;
    {
        platform::Engine engine;  // its PNG codec reads the shot; the pixels stay with the texture
        platform::InstallSdlServices(engine);
        shot = platform::Texture::FromFile(path);
    }
    ASSERT_TRUE(shot) << "no screenshot at " << path;
    ASSERT_EQ(shot->Size(), glm::ivec2(1280, 720));

    int car = 0, grass = 0, asphalt = 0, total = 0;
    for (int y = 0; y < 720; y += 2) {
        for (int x = 0; x < 1280; x += 2) {
            const Color c = shot->GetPixel(x, y);
            ++total;
            // Lit surfaces are darker or lighter than their colour: compare hue-wise.
            if (c.r > 0.55f && c.g < 0.35f && c.b < 0.35f && x > 320 && x < 960)
                ++car;
            if (c.g > c.r + 0.1f && c.g > c.b + 0.2f)
                ++grass;
            if (Distance(c, Color::FromHex(0x59636B)) < 40.0f)
                ++asphalt;
        }
    }
    EXPECT_GT(car, 300) << "the red car, near the middle";
    EXPECT_GT(grass, total / 20) << "grass around the road";
    EXPECT_GT(asphalt, total / 10) << "the road under the camera";
}

}  // namespace
