// The game's icon: a rounded square, transparent outside, with the road and the red car in it at
// every size the desktop uses.
#include <gtest/gtest.h>

#include <cmath>

#include "front_end/common/game_icon.h"
#include "front_end/common/style.h"

namespace {

bool Near(const platform::Color& a, const platform::Color& b) {
    return std::abs(a.r - b.r) < 0.03f && std::abs(a.g - b.g) < 0.03f && std::abs(a.b - b.b) < 0.03f &&
           a.a > 0.99f;
}

// The share of the icon's pixels that are of that colour.
float Share(const platform::PixelCanvas& icon, const platform::Color& color) {
    int count = 0;
    for (int y = 0; y < icon.Height(); ++y) {
        for (int x = 0; x < icon.Width(); ++x)
            count += Near(icon.GetPixel(x, y), color) ? 1 : 0;
    }
    return static_cast<float>(count) / static_cast<float>(icon.Width() * icon.Height());
}

TEST(GameIcon, RoundedSquareWithTheRoadAndTheCarAtEverySize) {
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const platform::PixelCanvas icon = style::DrawGameIcon(size);
        ASSERT_EQ(icon.Width(), size);
        ASSERT_EQ(icon.Height(), size);
        for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(icon.GetPixel(x, y).a, 0.0f) << "corner " << x << "," << y;
        EXPECT_EQ(icon.GetPixel(size / 2, 1).a, 1.0f);
        EXPECT_EQ(icon.GetPixel(size / 2, size / 2).a, 1.0f);
        EXPECT_GT(Share(icon, style::kSky), 0.10f);
        EXPECT_GT(Share(icon, style::kInk), 0.025f);           // the road
        EXPECT_GT(Share(icon, style::kSeatColors[0]), 0.01f);  // the car
    }
}

TEST(GameIcon, SizesOutsideTheRangeAreClamped) {
    EXPECT_EQ(style::DrawGameIcon(0).Width(), 16);
    EXPECT_EQ(style::DrawGameIcon(100000).Width(), 1024);
}

}  // namespace
