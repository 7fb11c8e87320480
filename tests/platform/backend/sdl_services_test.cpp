// The services of the SDL libraries that work without a window: TrueType text with accented
// Portuguese, and PNG reading and writing.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "platform/backend/sdl/sdl_services.h"
#include "platform/engine/log.h"
#include "platform/render/procedural.h"
#include "platform/render/text_service.h"
#include "platform/render/texture.h"

namespace {

using platform::TextStyle;

class SdlServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests can
        // count on a real font and installed services.
        if (platform::FindFontFile("DejaVuSans.ttf").empty())
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        ASSERT_TRUE(platform::InstallSdlServices(engine));
    }
    platform::TextService& Text() { return engine.Subsystem<platform::TextService>(); }

    platform::Engine engine;

    // Rows (from the top) that hold any ink in a rasterized text.
    static std::pair<int, int> InkRows(const platform::Texture& texture) {
        int first = -1, last = -1;
        for (int y = 0; y < texture.Height(); ++y) {
            for (int x = 0; x < texture.Width(); ++x) {
                // Alpha of a quarter or less counts as blank, so the faint edge of a smoothed
                // letter doesn't shift the result. With no ink at all both rows stay -1.
                if (texture.GetPixel(x, y).a > 0.25f) {
                    if (first < 0)
                        first = y;
                    last = y;
                    // One inked pixel is enough for a row. This leaves only the column loop, so
                    // last goes on to the lowest inked row.
                    break;
                }
            }
        }
        return {first, last};
    }
};

TEST_F(SdlServicesTest, AccentedLettersAreOneGlyphEachAndCarryTheirMarks) {
    EXPECT_TRUE(Text().HasRealFonts());
    TextStyle style;
    style.pixelSize = 48;
    // Read as UTF-8, "ção" is three letters about as wide as "cao"; read byte by byte it would be
    // five wider glyphs ("Ã§Ã£o").
    const float accented = Text().LineWidth("ção", style);
    const float plain = Text().LineWidth("cao", style);
    EXPECT_NEAR(accented, plain, 3.0f);
    EXPECT_LT(accented, Text().LineWidth("Ã§Ã£o", style) * 0.8f);

    // The tilde reaches above the plain letter, the cedilla below it.
    const auto a = Text().Rasterize("a", style), aTilde = Text().Rasterize("ã", style);
    const auto c = Text().Rasterize("c", style), cCedilla = Text().Rasterize("ç", style);
    ASSERT_TRUE(a.texture && aTilde.texture && c.texture && cCedilla.texture);
    // Rows count downwards, so a higher mark has a smaller first row. Comparing two textures this
    // way relies on both having their baseline at the same row, and the margin of 4 rows keeps
    // small differences in shape from passing for a mark.
    EXPECT_LT(InkRows(*aTilde.texture).first, InkRows(*a.texture).first - 4);
    EXPECT_GT(InkRows(*cCedilla.texture).second, InkRows(*c.texture).second + 4);
}

TEST_F(SdlServicesTest, MeasuresGrowWithSizeWeightAndWrapping) {
    const std::string line = "Ação, família, São João";
    TextStyle style;
    style.pixelSize = 32;
    const auto regular = Text().Measure(line, style);
    EXPECT_EQ(regular.lineCount, 1);
    // The line has 23 characters, so 256 pixels asks for about 11 each at size 32.
    EXPECT_GT(regular.width, 32 * 8.0f);
    EXPECT_GE(regular.lineHeight, 32.0f);
    EXPECT_GT(regular.ascent, 0.0f);

    style.weight = platform::FontWeight::Bold;
    EXPECT_GT(Text().Measure(line, style).width, regular.width) << "bold is wider";
    style.weight = platform::FontWeight::Regular;
    style.pixelSize = 64;
    // Glyph widths need not scale exactly, so the doubled size may miss the doubled width by 4
    // percent of it, which is 8 percent of the regular width.
    EXPECT_NEAR(Text().Measure(line, style).width, regular.width * 2.0f, regular.width * 0.08f);

    style.pixelSize = 32;
    // At 0.6 of its width the line can't fit in one row, while two rows offer 1.2 widths, hence
    // the two lines expected below.
    style.wrapWidth = regular.width * 0.6f;
    const auto wrapped = Text().Measure(line, style);
    EXPECT_EQ(wrapped.lineCount, 2);
    EXPECT_LE(wrapped.width, style.wrapWidth);
    EXPECT_FLOAT_EQ(wrapped.height, 2 * wrapped.lineHeight);

    const auto drawn = Text().Rasterize(line, style);
    ASSERT_NE(drawn.texture, nullptr);
    // With a wrap width set, the texture spans the whole block, rounded up, even where the lines
    // are shorter.
    EXPECT_EQ(drawn.texture->Width(), static_cast<int>(std::ceil(style.wrapWidth)));
    EXPECT_EQ(drawn.texture->Height(), static_cast<int>(std::ceil(wrapped.height)));
    EXPECT_EQ(Text().Rasterize(line, style).texture, drawn.texture) << "the same text comes from the cache";
}

TEST_F(SdlServicesTest, AlignmentPlacesLinesInTheBlock) {
    TextStyle style;
    style.pixelSize = 30;
    style.wrapWidth = 400.0f;
    // Goes column by column from the left, so the first hit is the leftmost ink; -1 means there is
    // none.
    auto firstInkColumn = [](const platform::Texture& texture) {
        for (int x = 0; x < texture.Width(); ++x)
            for (int y = 0; y < texture.Height(); ++y)
                if (texture.GetPixel(x, y).a > 0.25f)
                    return x;
        return -1;
    };
    const int left = firstInkColumn(*Text().Rasterize("Olá", style).texture);
    style.alignment = platform::TextAlignment::Center;
    const int centre = firstInkColumn(*Text().Rasterize("Olá", style).texture);
    style.alignment = platform::TextAlignment::Right;
    const int right = firstInkColumn(*Text().Rasterize("Olá", style).texture);
    const float width = Text().LineWidth("Olá", style);
    EXPECT_LT(left, 5);
    // A text 50 pixels wide would start near 175 when centred and near 350 at the right. The 4
    // pixels allow for the blank margin beside a letter.
    EXPECT_NEAR(centre, (400 - width) / 2, 4);
    EXPECT_NEAR(right, 400 - width, 4);
}

TEST_F(SdlServicesTest, BrokenUtf8IsDrawnNotCrashedOn) {
    TextStyle style;
    // A lead byte followed by a space instead of its continuation, two bytes that never occur in
    // UTF-8, and a tab.
    const auto drawn = Text().Rasterize("a\xC3 b\xFF\xFE c\tz", style);
    EXPECT_NE(drawn.texture, nullptr);
    EXPECT_GT(drawn.metrics.width, 0.0f);
}

TEST_F(SdlServicesTest, PngsRoundTripAndGarbageIsRefusedByName) {
    platform::PixelCanvas canvas(40, 30, platform::Color::FromHex(0x1E6FD9));
    canvas.FillRect({10, 5}, {20, 25}, platform::Color::FromHex(0xFFB300));
    const auto path = (std::filesystem::temp_directory_path() /
                       ("caminhos_png_round_trip_" + std::to_string(::getpid()) + ".png"))
                          .string();
    std::string error;
    ASSERT_TRUE(
        engine.Subsystem<platform::ImageCodec>().WritePng(path, 40, 30, canvas.Pixels().data(), error))
        << error;
    auto texture = platform::Texture::FromFile(path);
    // Removed before the checks so that a failing one leaves no file behind; the texture already
    // holds the pixels.
    std::filesystem::remove(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Size(), glm::ivec2(40, 30));
    EXPECT_EQ(texture->Pixels(), canvas.Pixels());

    platform::LogCapture capture;
    const std::vector<std::uint8_t> garbage = {'<', 'h', 't', 'm', 'l', '>', 0, 1, 2, 3};
    EXPECT_EQ(platform::Texture::FromBytes(garbage, "profile picture"), nullptr);
    EXPECT_TRUE(capture.ContainsError("profile picture"));
}

}  // namespace
