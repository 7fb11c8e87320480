#include "front_end/localization/language.h"

#include <memory>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"

Language* Language::instance = nullptr;

namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
// Editors on some systems put a byte order mark before the first key; it is not part of it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string& Chosen() {
    static std::string chosen = "Portuguese";
    return chosen;
}

std::unique_ptr<Language>& Storage() {
    static std::unique_ptr<Language> storage;
    return storage;
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

}  // namespace

Language::Language() = default;

Language& Language::Get() {
    auto& storage = Storage();
    if (!storage) {
        // Built in two steps so that a lookup made while loading (a log sink, say) finds the
        // instance instead of loading a second time.
        storage.reset(new Language());
        instance = storage.get();
        storage->Load();
    }
    return *storage;
}

void Language::Unload() {
    Storage().reset();
    instance = nullptr;
}

void Language::Choose(std::string languageName) {
    if (Storage() && Storage()->ISOID != languageName)
        Unload();
    Chosen() = std::move(languageName);
}

const std::string& Language::ChosenName() {
    return Chosen();
}

namespace {

// The text of a language file, or nothing (with a logged reason) when it is missing or not text.
std::optional<std::string> LoadLanguageFile(const std::string& name) {
    std::optional<std::string> text = platform::Resources::LoadText(name);
    if (text) {
        if (const auto bad = Language::FirstInvalidUtf8(*text)) {
            platform::Log::Error(name + ": not valid UTF-8 text (at byte " + std::to_string(*bad) +
                                 "); the file is not used");
            return std::nullopt;
        }
    }
    return text;
}

}  // namespace

void Language::Load() {
    texts.clear();
    ISOID = Chosen();
    std::string name = "Lang/" + ISOID;
    std::optional<std::string> text = LoadLanguageFile(name);
    if (!text) {
        platform::Log::Error("NO Languages File for " + ISOID + ", loading Default English");
        name = "Lang/English";
        text = LoadLanguageFile(name);
        if (!text) {
            platform::Log::Error("All is lost!");
            return;
        }
        // The table is English now, and says so to whoever asks which language it is in.
        ISOID = "English";
    }
    ParseInto(*text, texts, name);
}

std::optional<std::size_t> Language::FirstInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The length of the sequence and the range its second byte must be in: the narrow
        // ranges after E0, ED, F0 and F4 shut out over-long forms, surrogates and code points
        // beyond U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        if (i + length > text.size())
            return i;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
                return i;
        }
        i += length;
    }
    return std::nullopt;
}

void Language::ParseInto(std::string_view fileText, std::map<std::string, std::string, std::less<>>& table,
                         std::string_view fileName) {
    if (fileText.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        fileText.remove_prefix(kByteOrderMark.size());
    // Lines end at carriage returns only: a file written with bare line feeds reads as one line,
    // which is worth a warning since nearly all its texts are then lost.
    if (fileText.find('\r') == std::string_view::npos && fileText.find('\n') != std::string_view::npos) {
        platform::Log::Warning(std::string(fileName) +
                               ": lines end with line feeds only, so the whole file reads as one line; "
                               "save it with CR LF line endings");
    }
    std::size_t start = 0;
    while (start <= fileText.size()) {
        std::size_t end = fileText.find('\r', start);
        if (end == std::string_view::npos)
            end = fileText.size();
        const std::string_view line = fileText.substr(start, end - start);
        start = end + 1;

        const auto firstEquals = line.find('=');
        if (firstEquals == std::string_view::npos)
            continue;
        const auto secondEquals = line.find('=', firstEquals + 1);
        const std::string_view key = Trim(line.substr(0, firstEquals));
        const std::string_view value =
            Trim(secondEquals == std::string_view::npos
                     ? line.substr(firstEquals + 1)
                     : line.substr(firstEquals + 1, secondEquals - firstEquals - 1));
        if (table.find(key) != table.end()) {
            platform::Log::Error("KEY DUPLICADA en el archivo de lenguaje" + std::string(key));
            continue;
        }
        table.emplace(std::string(key), std::string(value));
    }
}

std::string Language::GetLang(std::string_view key) {
    const auto& table = Get().texts;
    if (const auto found = table.find(key); found != table.end())
        return found->second;
    platform::Log::Error("Missing Lang Key " + std::string(key));
    return "MissingKey: " + std::string(key);
}

bool Language::HasKey(std::string_view key) {
    const auto& table = Get().texts;
    return table.find(key) != table.end();
}

int Language::AmountKeysWithString(std::string_view keyPrm) {
    int count = 0;
    for (const auto& [key, text] : Get().texts) {
        if (key.find(keyPrm) != std::string::npos)
            ++count;
    }
    return count;
}

int Language::AmountKeysStartingAndEndingWith(std::string_view startsWith, std::string_view endsWith) {
    int count = 0;
    for (const auto& [key, text] : Get().texts) {
        if (key.starts_with(startsWith) && key.ends_with(endsWith))
            ++count;
    }
    return count;
}

std::string Language::ExpandEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 't')) {
            out += text[i + 1] == 'n' ? '\n' : '\t';
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}
