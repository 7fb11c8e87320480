#pragma once
// Measuring and drawing UTF-8 text: a service of the engine. The window backend installs a TrueType
// service (two weights of one sans-serif family; it works without a window, so headless runs and
// tests install it too and measure real text); until one is installed a built-in fallback answers
// with approximate sizes and draws plain boxes, so code that measures text never fails.
//
// Sizes are in pixels. A line is `LineHeight()` tall; lines break at '\n' and, when
// `wrapWidth` is above 0, between words so that no line is wider than it (a single word wider
// than the width gets a line of its own). Rasterized text is white with coverage in alpha,
// so a quad's colour tints it; lines are aligned to `alignment` within the block's width (the
// widest line, or `wrapWidth` when wrapping). Placing the block inside a rectangle (vertical
// alignment, the rectangle's own horizontal alignment) is the caller's work.
//
//   platform::TextStyle style;
//   style.pixelSize = 32;
//   style.weight = platform::FontWeight::Bold;
//   auto& text = platform::Engine::Current().Subsystem<platform::TextService>();
//   platform::TextMetrics size = text.Measure("Ação, família", style);
//   platform::RasterizedText drawn = text.Rasterize("Ação, família", style);

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/texture.h"

namespace platform {

enum class FontWeight { Regular, Bold };
enum class TextAlignment { Left, Center, Right };

struct TextStyle {
    FontWeight weight = FontWeight::Regular;
    int pixelSize = 24;      // the font's size in pixels (kept within 1..512)
    float wrapWidth = 0.0f;  // 0 or less: lines break only at '\n'
    TextAlignment alignment = TextAlignment::Left;
    float lineSpacing = 1.0f;  // multiplies the line height
    bool operator==(const TextStyle&) const = default;
};

struct TextMetrics {
    float width = 0.0f;       // the widest line
    float height = 0.0f;      // lineCount lines of lineHeight (0 for an empty text)
    float lineHeight = 0.0f;  // the distance between baselines, line spacing included
    float ascent = 0.0f;      // from the top of a line to its baseline
    int lineCount = 0;
    // The byte offset in the text where each line starts.
    std::vector<std::size_t> lineStarts;
};

struct RasterizedText {
    TexturePtr texture;  // null for an empty text; white with alpha coverage
    TextMetrics metrics;
};

class TextService : public Subsystem {
  public:
    // The stand-in an engine starts with: the built-in fallback.
    static std::unique_ptr<TextService> Create(Engine& engine);

    virtual const char* Name() const = 0;
    // True when it draws real glyphs (false for the fallback).
    virtual bool HasRealFonts() const = 0;
    // The size of a text and where its lines start: one measurement for every service, made of
    // the three measures below and the shared line breaking.
    TextMetrics Measure(std::string_view utf8, const TextStyle& style);
    // The width of one line of text without breaking it (a caret's offset: the width of the text
    // before it).
    virtual float LineWidth(std::string_view utf8, const TextStyle& style) = 0;
    virtual float LineHeight(const TextStyle& style) = 0;
    // From the top of a line to its baseline.
    virtual float Ascent(const TextStyle& style) = 0;
    // Draws the text into a new texture. Services may cache: the same text and style may give
    // back the same texture, which the caller must not edit.
    virtual RasterizedText Rasterize(std::string_view utf8, const TextStyle& style) = 0;
};

// The built-in fallback: every character is 0.55 em wide, lines are 1.2 em tall, glyphs are boxes.
std::unique_ptr<TextService> MakeFallbackTextService();

// Line breaking shared by the services: splits `utf8` into lines at '\n' and, when `wrapWidth` is
// above 0, between words, measuring with `lineWidth`. Returns the byte ranges [start, end) of
// the lines, without the break characters.
struct TextLine {
    std::size_t start = 0;
    std::size_t end = 0;
};
template <class WidthOf>
std::vector<TextLine> BreakLines(std::string_view utf8, float wrapWidth, WidthOf&& lineWidth);

// UTF-8 helpers: the code points of a text (invalid bytes become U+FFFD) and the byte length of
// the code point that starts at `index`.
std::u32string DecodeUtf8(std::string_view utf8);
std::size_t Utf8CharLength(std::string_view utf8, std::size_t index);

// --- implementation -----------------------------------------------------------------------------

template <class WidthOf>
std::vector<TextLine> BreakLines(std::string_view utf8, float wrapWidth, WidthOf&& lineWidth) {
    std::vector<TextLine> lines;
    std::size_t paragraphStart = 0;
    while (paragraphStart <= utf8.size()) {
        std::size_t paragraphEnd = utf8.find('\n', paragraphStart);
        if (paragraphEnd == std::string_view::npos)
            paragraphEnd = utf8.size();
        if (wrapWidth <= 0.0f) {
            lines.push_back({paragraphStart, paragraphEnd});
        } else {
            std::size_t lineStart = paragraphStart;
            std::size_t lastFit = paragraphStart;  // end of the last word that fits on this line
            std::size_t at = paragraphStart;
            while (at <= paragraphEnd) {
                // The end of the next word.
                std::size_t wordEnd = at;
                while (wordEnd < paragraphEnd && utf8[wordEnd] == ' ')
                    ++wordEnd;
                while (wordEnd < paragraphEnd && utf8[wordEnd] != ' ')
                    ++wordEnd;
                const float width = lineWidth(utf8.substr(lineStart, wordEnd - lineStart));
                if (width > wrapWidth && lastFit > lineStart) {
                    lines.push_back({lineStart, lastFit});
                    lineStart = lastFit;
                    while (lineStart < paragraphEnd && utf8[lineStart] == ' ')
                        ++lineStart;
                    lastFit = lineStart;
                    at = lineStart;
                    continue;
                }
                lastFit = wordEnd;
                if (wordEnd >= paragraphEnd)
                    break;
                at = wordEnd;
            }
            lines.push_back({lineStart, paragraphEnd});
        }
        if (paragraphEnd >= utf8.size())
            break;
        paragraphStart = paragraphEnd + 1;
    }
    return lines;
}

}  // namespace platform
