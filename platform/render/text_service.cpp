/*
 * Measures and draws text without a font, as rows of boxes, and decodes UTF-8 for that. Measure
 * breaks the text into lines using the service's own LineWidth, and Rasterize starts from its
 * result and breaks the text again in the same way, so picture and metrics agree. Lines are byte
 * ranges of the text, while widths count decoded code points.
 */
#include "platform/render/text_service.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// The metrics and the drawing both take the size through this clamp, so an extreme size cannot
// make them disagree.
int ClampSize(int pixelSize) {
    return std::clamp(pixelSize, 1, 512);
}

// Approximate text: every code point is 0.55 em wide, a line is 1.2 em; glyphs are drawn as boxes
// so that a missing font is visible but never breaks layout.
class FallbackTextService final : public TextService {
  public:
    const char* Name() const override { return "fallback"; }
    bool HasRealFonts() const override { return false; }

    float LineWidth(std::string_view utf8, const TextStyle& style) override {
        const float advance = Advance(style);
        // Broken bytes count too, since each decodes to a replacement character. At size 20 the
        // advance is 11, so three characters are 33 wide.
        return static_cast<float>(DecodeUtf8(utf8).size()) * advance;
    }

    float LineHeight(const TextStyle& style) override {
        // Rounded up to whole pixels: size 16 with spacing 1 gives 19.2, so 20. Negative spacing
        // counts as 0.
        return std::ceil(ClampSize(style.pixelSize) * 1.2f * std::max(style.lineSpacing, 0.0f));
    }

    float Ascent(const TextStyle& style) override { return std::ceil(ClampSize(style.pixelSize) * 0.95f); }

    RasterizedText Rasterize(std::string_view utf8, const TextStyle& style) override {
        RasterizedText out;
        out.metrics = Measure(utf8, style);
        // Empty text returns its metrics with no texture set, so callers must expect that.
        if (out.metrics.lineCount == 0)
            return out;
        // The block is as wide as the wrap width, so alignment works against that box, but grows
        // when a single line is wider.
        const float blockWidth =
            style.wrapWidth > 0 ? std::max(style.wrapWidth, out.metrics.width) : out.metrics.width;
        // At least one pixel each way, because a line spacing of 0 makes the height 0.
        const int width = std::max(1, static_cast<int>(std::ceil(blockWidth)));
        const int height = std::max(1, static_cast<int>(std::ceil(out.metrics.height)));
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
        const float advance = Advance(style);
        const int size = ClampSize(style.pixelSize);
        const auto lines =
            BreakLines(utf8, style.wrapWidth, [&](std::string_view line) { return LineWidth(line, style); });
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const std::u32string chars =
                DecodeUtf8(utf8.substr(lines[l].start, lines[l].end - lines[l].start));
            const float lineWidth = static_cast<float>(chars.size()) * advance;
            float x0 = 0.0f;
            // In a block of 100, a line of 40 starts at 30 when centred and at 60 when aligned
            // right.
            if (style.alignment == TextAlignment::Center)
                x0 = (blockWidth - lineWidth) * 0.5f;
            else if (style.alignment == TextAlignment::Right)
                x0 = blockWidth - lineWidth;
            // Boxes begin a fifth of the size below the line's top and are three quarters of it
            // tall: at size 20, rows 4 to 18 of the line.
            const int top = static_cast<int>(l * out.metrics.lineHeight) + size / 5;
            for (std::size_t c = 0; c < chars.size(); ++c) {
                if (chars[c] == U' ')
                    continue;
                // One pixel is left free on either side, so neighbouring boxes stay apart: an
                // advance of 11 gives a box 9 wide.
                const int left = static_cast<int>(x0 + c * advance) + 1;
                const int right = static_cast<int>(x0 + (c + 1) * advance) - 1;
                for (int y = top; y < std::min(height, top + size * 3 / 4); ++y) {
                    for (int x = std::max(0, left); x < std::min(width, right); ++x) {
                        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
                        pixels[i] = pixels[i + 1] = pixels[i + 2] = pixels[i + 3] = 255;
                    }
                }
            }
        }
        out.texture = Texture::FromPixels(width, height, std::move(pixels), "text");
        return out;
    }

  private:
    static float Advance(const TextStyle& style) { return std::round(ClampSize(style.pixelSize) * 0.55f); }
};

}  // namespace

std::unique_ptr<TextService> TextService::Create(Engine& /*engine*/) {
    return MakeFallbackTextService();
}

TextMetrics TextService::Measure(std::string_view utf8, const TextStyle& style) {
    TextMetrics metrics;
    // Set before the test for empty text, so an empty field still learns its line height and
    // ascent.
    metrics.lineHeight = LineHeight(style);
    metrics.ascent = Ascent(style);
    if (utf8.empty())
        return metrics;
    const auto lines =
        BreakLines(utf8, style.wrapWidth, [&](std::string_view line) { return LineWidth(line, style); });
    for (const TextLine& line : lines) {
        metrics.width =
            std::max(metrics.width, LineWidth(utf8.substr(line.start, line.end - line.start), style));
        // Byte offsets into the UTF-8 text, not character counts.
        metrics.lineStarts.push_back(line.start);
    }
    metrics.lineCount = static_cast<int>(lines.size());
    metrics.height = metrics.lineHeight * static_cast<float>(metrics.lineCount);
    return metrics;
}

std::unique_ptr<TextService> MakeFallbackTextService() {
    return std::make_unique<FallbackTextService>();
}

// Returns 0 only at or past the end, and 1 for a byte that starts no complete sequence, so a loop
// that adds the result always moves forward.
std::size_t Utf8CharLength(std::string_view utf8, std::size_t index) {
    if (index >= utf8.size())
        return 0;
    const auto lead = static_cast<unsigned char>(utf8[index]);
    std::size_t length = 1;
    // The tests run from the highest lead bytes down. Bytes from 0xF8 fall into the second branch
    // and give 1; continuation bytes and the leads 0xC0 and 0xC1 keep the initial 1.
    if (lead >= 0xF0 && lead < 0xF8)
        length = 4;
    else if (lead >= 0xE0)
        length = lead < 0xF0 ? 3 : 1;
    else if (lead >= 0xC2)
        length = 2;
    // The text ends in the middle of the character.
    if (index + length > utf8.size())
        return 1;
    for (std::size_t k = 1; k < length; ++k) {
        // Continuation bytes have the form 10xxxxxx; anything else may start a character of its
        // own, so only the lead byte is consumed.
        if ((static_cast<unsigned char>(utf8[index + k]) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    // A code point takes at least one byte, so this is always enough room.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t length = Utf8CharLength(utf8, i);
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t code = 0xFFFD;
        if (length == 1) {
            code = lead < 0x80 ? lead : 0xFFFD;
        } else {
            // Masks off the length bits of the lead byte, then appends six bits per continuation
            // byte. E2 82 AC has length 3: 2, then 0x82, then 0x20AC, the euro sign.
            code = lead & (0xFF >> (length + 1));
            for (std::size_t k = 1; k < length; ++k)
                code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
            // Over-long forms and surrogates are not text.
            const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            // The whole sequence is still consumed, so it yields one replacement character: ED A0
            // 80 decodes to 0xD800 and becomes a single 0xFFFD.
            if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                code = 0xFFFD;
        }
        out.push_back(code);
        i += length;
    }
    return out;
}

}  // namespace platform
