/*
 * Backs the engine's text, image and browser interfaces with SDL libraries. Text goes from UTF-8
 * through line breaking and SDL_ttf into one white RGBA texture per block, and recent results are
 * kept for reuse. Measuring and drawing share the same opened fonts and the same cleaning of
 * characters, so wrapping follows what is drawn. Pictures pass through 32-bit RGBA surfaces in
 * both directions. SDL_ttf must start before a font opens, and the fonts must close before it
 * stops. InstallSdlServices puts the pieces into an engine and can be repeated.
 */
#include "platform/backend/sdl/sdl_services.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <map>
#include <unordered_map>

#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"

namespace platform {
namespace {

constexpr const char* kRegularFont = "DejaVuSans.ttf";
constexpr const char* kBoldFont = "DejaVuSans-Bold.ttf";

// An SDL stream that appends everything written to it to `out` (and can't be read or rewound).
SDL_RWops* MemoryStream(std::string& out) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream)
        return nullptr;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &out;
    stream->size = [](SDL_RWops* self) {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    // Answers only a zero offset from the current position or the end, which is how SDL_RWtell
    // asks for the position. Writes only append, so both are the string's size.
    stream->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        const auto size = static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
        return (offset == 0 && whence != RW_SEEK_SET) ? size : -1;
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // SDL 2 expects the number of items written, not bytes: one item of 8 bytes appends 8 and
    // returns 1.
    stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        return count;
    };
    // Frees the stream alone; the string belongs to the caller and must outlive it.
    stream->close = [](SDL_RWops* self) {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
}

// Each code point becomes a lead byte with its top bits, then continuation bytes of six bits each.
// U+00E7 takes the second branch: 0xE7 >> 6 is 3, giving 0xC3, and 0xE7 & 0x3F is 0x27, giving
// 0xA7.
std::string EncodeUtf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Text as SDL_ttf wants it: valid UTF-8 (bad bytes become U+FFFD) without control characters.
std::string CleanLine(std::string_view utf8) {
    std::u32string chars = DecodeUtf8(utf8);
    for (char32_t& c : chars) {
        if (c == U'\t')
            c = U' ';
        else if (c < 0x20)
            c = 0xFFFD;
    }
    return EncodeUtf8(chars);
}

// Fonts open on demand and stay open until the service is destroyed. Even measuring can add to the
// font map, and nothing here locks, so calls must not overlap between threads.
class SdlTextService final : public TextService {
  public:
    SdlTextService(std::string regularPath, std::string boldPath)
        : paths_{std::move(regularPath), std::move(boldPath)} {}

    ~SdlTextService() override {
        // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
        for (auto& entry : fonts_)
            TTF_CloseFont(entry.second);
        if (ttfUp_)
            TTF_Quit();  // SDL_ttf counts its users: another engine's service may still need it
    }

    const char* Name() const override { return "SDL_ttf DejaVu Sans"; }
    bool HasRealFonts() const override { return true; }

    bool Open() {
        if (TTF_Init() != 0) {
            Log::Error(std::string("Text: SDL_ttf can't start: ") + TTF_GetError());
            return false;
        }
        // Set only after a successful start, so the destructor calls TTF_Quit for a start that
        // worked, even when a font below fails to open.
        ttfUp_ = true;
        // Both weights must open at some size.
        return Font(FontWeight::Regular, 16) && Font(FontWeight::Bold, 16);
    }

    float LineWidth(std::string_view utf8, const TextStyle& style) override {
        if (utf8.empty())
            return 0.0f;
        TTF_Font* font = Font(style.weight, style.pixelSize);
        if (!font)
            return 0.0f;
        // The same cleaning as in Draw, so a tab is measured as the space that gets drawn.
        const std::string clean = CleanLine(utf8);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, clean.c_str(), &w, &h) != 0)
            return 0.0f;
        return static_cast<float>(w);
    }

    float LineHeight(const TextStyle& style) override {
        TTF_Font* font = Font(style.weight, style.pixelSize);
        const float skip = font ? static_cast<float>(TTF_FontLineSkip(font)) : style.pixelSize * 1.2f;
        // Rounded up after the spacing is applied: a skip of 19 with spacing 1.5 is 28.5, so 29.
        // Negative spacing counts as zero.
        return std::ceil(skip * std::max(style.lineSpacing, 0.0f));
    }

    float Ascent(const TextStyle& style) override {
        TTF_Font* font = Font(style.weight, style.pixelSize);
        return font ? static_cast<float>(TTF_FontAscent(font)) : style.pixelSize * 0.95f;
    }

    // A least-recently-used cache: the front of the list is the newest entry, and the index finds
    // a key's node without walking the list.
    RasterizedText Rasterize(std::string_view utf8, const TextStyle& style) override {
        CacheKey key{std::string(utf8), style};
        if (auto it = cacheIndex_.find(key); it != cacheIndex_.end()) {
            // Splicing moves the node without copying it, and the iterator held in the index stays
            // valid.
            cache_.splice(cache_.begin(), cache_, it->second);
            return it->second->second;
        }
        RasterizedText drawn = Draw(utf8, style);
        cache_.emplace_front(key, drawn);
        cacheIndex_[key] = cache_.begin();
        while (cache_.size() > kCacheSize) {
            // The index entry goes first, because its key is read from the node that pop_back
            // destroys.
            cacheIndex_.erase(cache_.back().first);
            cache_.pop_back();
        }
        return drawn;
    }

  private:
    static constexpr std::size_t kCacheSize = 256;

    struct CacheKey {
        std::string text;
        TextStyle style;
        bool operator==(const CacheKey&) const = default;
    };
    // Equality compares the whole style, so a style field that is not mixed in here can cost
    // collisions but not a wrong hit.
    struct CacheKeyHash {
        std::size_t operator()(const CacheKey& key) const {
            std::size_t h = std::hash<std::string>()(key.text);
            auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
            mix(static_cast<std::size_t>(key.style.weight));
            mix(static_cast<std::size_t>(key.style.pixelSize));
            mix(std::hash<float>()(key.style.wrapWidth));
            mix(static_cast<std::size_t>(key.style.alignment));
            mix(std::hash<float>()(key.style.lineSpacing));
            return h;
        }
    };
    using CacheList = std::list<std::pair<CacheKey, RasterizedText>>;

    std::vector<TextLine> Lines(std::string_view utf8, const TextStyle& style) {
        return BreakLines(utf8, style.wrapWidth,
                          [&](std::string_view line) { return LineWidth(line, style); });
    }

    RasterizedText Draw(std::string_view utf8, const TextStyle& style) {
        RasterizedText out;
        out.metrics = Measure(utf8, style);
        TTF_Font* font = Font(style.weight, style.pixelSize);
        // With no lines or no font the metrics are still returned, and the texture is left as it
        // was constructed.
        if (out.metrics.lineCount == 0 || !font)
            return out;
        // The block grows past the wrap width when a line is wider: wrap 200 with a measured width
        // of 230 gives 230. Otherwise it keeps the full wrap width, which gives alignment its
        // room.
        const float blockWidth =
            style.wrapWidth > 0 ? std::max(style.wrapWidth, out.metrics.width) : out.metrics.width;
        const int width = std::max(1, static_cast<int>(std::ceil(blockWidth)));
        const int height = std::max(1, static_cast<int>(std::ceil(out.metrics.height)));
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;  // white; coverage goes in alpha

        const auto lines = Lines(utf8, style);
        const SDL_Color white{255, 255, 255, 255};
        // A line that is empty or fails to render is skipped. The others keep their places, since
        // y0 comes from the line's index.
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const std::string clean = CleanLine(utf8.substr(lines[l].start, lines[l].end - lines[l].start));
            if (clean.empty())
                continue;
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, clean.c_str(), white);
            if (!rendered)
                continue;
            // This format is R, G, B, A in memory on any byte order, so alpha can be read at
            // offset 3 below.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(rendered);
            if (!rgba)
                continue;
            // In a block of 200, a line of 80 starts at 60 when centred and at 120 when
            // right-aligned. A rendered line wider than the block can start below zero; the bounds
            // checks cut off what falls outside.
            int x0 = 0;
            if (style.alignment == TextAlignment::Center)
                x0 = static_cast<int>(std::round((blockWidth - rgba->w) * 0.5f));
            else if (style.alignment == TextAlignment::Right)
                x0 = static_cast<int>(std::round(blockWidth - rgba->w));
            const int y0 = static_cast<int>(std::round(l * out.metrics.lineHeight));
            SDL_LockSurface(rgba);
            for (int y = 0; y < rgba->h; ++y) {
                const int ty = y0 + y;
                if (ty < 0 || ty >= height)
                    continue;
                const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) +
                                  static_cast<std::size_t>(y) * rgba->pitch;
                for (int x = 0; x < rgba->w; ++x) {
                    const int tx = x0 + x;
                    if (tx < 0 || tx >= width)
                        continue;
                    std::uint8_t& alpha = pixels[(static_cast<std::size_t>(ty) * width + tx) * 4 + 3];
                    // Tight spacing makes lines overlap. Keeping the larger coverage stops a later
                    // line's clear pixels from erasing an earlier line.
                    alpha = std::max(alpha, row[x * 4 + 3]);
                }
            }
            SDL_UnlockSurface(rgba);
            SDL_FreeSurface(rgba);
        }
        out.texture = Texture::FromPixels(width, height, std::move(pixels), "text");
        return out;
    }

    // Opens each weight and size once and keeps ownership, so callers must not close the result. A
    // failed open is not stored, and the next call tries again.
    TTF_Font* Font(FontWeight weight, int pixelSize) {
        const int size = std::clamp(pixelSize, 1, 512);
        // The clamp to 512 keeps the weights apart: regular uses keys 1 to 512 and bold 1001 to
        // 1512, so bold 16 is 1016.
        const int key = (weight == FontWeight::Bold ? 1000 : 0) + size;
        if (auto it = fonts_.find(key); it != fonts_.end())
            return it->second;
        const std::string& path = paths_[weight == FontWeight::Bold ? 1 : 0];
        TTF_Font* font = TTF_OpenFont(path.c_str(), size);
        if (!font) {
            Log::Error("Text: the font '" + path + "' can't be opened: " + TTF_GetError());
            return nullptr;
        }
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        fonts_[key] = font;
        return font;
    }

    std::string paths_[2];
    std::map<int, TTF_Font*> fonts_;
    CacheList cache_;
    // Holds an iterator for each node of cache_, so an insert or removal must change both.
    std::unordered_map<CacheKey, CacheList::iterator, CacheKeyHash> cacheIndex_;
    bool ttfUp_ = false;
};

class SdlImageCodec final : public ImageCodec {
  public:
    SdlImageCodec() { IMG_Init(IMG_INIT_PNG); }

    bool Decode(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string& error) override {
        // SDL takes the length as an int, hence the cap. The 1 given to IMG_Load_RW makes it close
        // the stream, on failure too.
        SDL_RWops* stream =
            SDL_RWFromConstMem(data, static_cast<int>(std::min<std::size_t>(size, INT32_MAX)));
        SDL_Surface* loaded = stream ? IMG_Load_RW(stream, 1) : nullptr;
        if (!loaded) {
            error = IMG_GetError();
            return false;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) {
            error = SDL_GetError();
            return false;
        }
        out.width = rgba->w;
        out.height = rgba->h;
        out.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
        SDL_LockSurface(rgba);
        // Copied row by row because the surface's pitch may include padding, while out.rgba is
        // packed: at width 3, row 2 starts at byte 24.
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row =
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
            std::copy(row, row + rgba->w * 4,
                      out.rgba.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return true;
    }

    bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
                  std::string& error) override {
        // The surface borrows the caller's pixels, which must be packed at four bytes each. They
        // are only read, and freeing the surface does not free them.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) {
            error = SDL_GetError();
            return false;
        }
        // Encoded in memory first, then written whole: a failed write leaves no cut-off picture.
        std::string png;
        SDL_RWops* stream = MemoryStream(png);
        // The 0 leaves the stream to this method, which frees it once whether or not the encoding
        // worked.
        const int result = stream ? IMG_SavePNG_RW(surface, stream, 0) : -1;
        SDL_FreeSurface(surface);
        if (stream)
            SDL_FreeRW(stream);
        if (result != 0) {
            error = IMG_GetError();
            return false;
        }
        return WriteFileAtomically(path, png, error);
    }
};

class SdlBrowser final : public Browser {
  public:
    // Success means that the system took the request, not that a page was shown.
    bool Open(const std::string& url, std::string& error) override {
        if (SDL_OpenURL(url.c_str()) != 0) {
            error = SDL_GetError();
            return false;
        }
        return true;
    }
};

}  // namespace

std::string FindFontFile(const std::string& fileName) {
    namespace fs = std::filesystem;
    std::vector<fs::path> folders;
    if (const char* dir = std::getenv("CAMINHOS_FONT_DIR"); dir && *dir)
        folders.emplace_back(dir);
    if (!Resources::AssetsRoot().empty())
        folders.push_back(fs::path(Resources::AssetsRoot()) / "Fonts");
    folders.emplace_back("/usr/share/fonts/truetype/dejavu");
    for (const auto& folder : folders) {
        // With an error code, a missing or unreadable folder gives false instead of an exception,
        // and the search goes on.
        std::error_code error;
        if (fs::is_regular_file(folder / fileName, error))
            return (folder / fileName).string();
    }
    return {};
}

std::unique_ptr<TextService> MakeSdlTextService() {
    const std::string regular = FindFontFile(kRegularFont);
    const std::string bold = FindFontFile(kBoldFont);
    if (regular.empty() || bold.empty()) {
        Log::Error(std::string("Text: the fonts ") + kRegularFont + " and " + kBoldFont +
                   " were not found (install fonts-dejavu-core); text is drawn as boxes");
        return nullptr;
    }
    auto service = std::make_unique<SdlTextService>(regular, bold);
    // On failure the service is destroyed here, which closes a font that did open and stops
    // SDL_ttf if it started.
    if (!service->Open())
        return nullptr;
    return service;
}

std::unique_ptr<ImageCodec> MakeSdlImageCodec() {
    return std::make_unique<SdlImageCodec>();
}

bool InstallSdlServices(Engine& engine) {
    // A missing codec or one of another class fails the cast and is replaced; one from an earlier
    // call is kept.
    if (!dynamic_cast<SdlImageCodec*>(engine.GetSubsystem<ImageCodec>()))
        engine.Install<ImageCodec>(MakeSdlImageCodec());
    if (!dynamic_cast<SdlBrowser*>(engine.GetSubsystem<Browser>()))
        engine.Install<Browser>(MakeSdlBrowser());
    // Any service with real fonts is kept, whatever its class. The codec and browser are already
    // installed by now, so they stay even if the text service fails.
    if (engine.Subsystem<TextService>().HasRealFonts())
        return true;
    auto text = MakeSdlTextService();
    if (!text)
        return false;
    engine.Install<TextService>(std::move(text));
    return true;
}

std::unique_ptr<Browser> MakeSdlBrowser() {
    return std::make_unique<SdlBrowser>();
}

}  // namespace platform
