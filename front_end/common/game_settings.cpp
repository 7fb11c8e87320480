/*
 * Reads and writes the player's choices through PlayerPrefs, with no copy kept here, so a change
 * is seen by the next read. The exception is the pace, where a value held for the run comes before
 * the stored one. Language codes and locale names all pass through LanguageFromCode, which yields
 * one of the two stored names or nothing. StartLanguage joins these parts at startup and is the
 * one place where a default is written back.
 */
#include "front_end/common/game_settings.h"

#include <cctype>
#include <cstdlib>

#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"

// Empty until the program assigns it; SetFullScreen tests it first because calling an empty
// std::function throws.
std::function<void(bool)> GameSettings::FullScreenHandler;

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool Empty(const char* value) {
    return !value || !*value;
}

bool GetBool(const char* key, bool defaultValue) {
    return platform::PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) != 0;
}

void SetBool(const char* key, bool value) {
    platform::PlayerPrefs::SetInt(key, value ? 1 : 0);
}

}  // namespace

std::optional<std::string> GameSettings::LanguageFromCode(std::string_view code) {
    // "pt_BR.UTF-8" is lowered and cut at the "_" to "pt". Without a separator the search gives
    // npos and the whole text is kept, so "ptx" matches nothing.
    const std::string lower = Lower(code);
    // The language part of a locale name: before the territory, the codeset and the modifier.
    const std::string language = lower.substr(0, lower.find_first_of("_-.@"));
    if (language == "pt")
        return std::string(kPortuguese);
    if (language == "en")
        return std::string(kEnglish);
    return std::nullopt;
}

std::string GameSettings::LanguageFromLocale(const char* language, const char* lcAll, const char* lcMessages,
                                             const char* lang) {
    std::string locale;
    // LANGUAGE is a list ("pt_BR:en") that the system reads first, unless the locale is C.
    for (const char* value : {lcAll, lcMessages, lang}) {
        // The first variable that is set and not empty decides; an empty LC_ALL does not hide
        // LANG.
        if (!Empty(value)) {
            locale = value;
            break;
        }
    }
    // The "C." prefix covers forms such as "C.UTF-8".
    const bool plain = locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
    if (!plain && !Empty(language)) {
        const std::string list = language;
        // Only the first entry counts: "fr:pt" gives "fr" and so English, though Portuguese comes
        // second.
        locale = list.substr(0, list.find(':'));
    }
    if (plain)
        return kPortuguese;
    if (auto known = LanguageFromCode(locale))
        return *known;
    return kEnglish;
}

std::string GameSettings::SystemLanguage() {
    return LanguageFromLocale(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                              std::getenv("LANG"));
}

std::string GameSettings::StartLanguage(std::string_view option, const std::string& system) {
    if (!option.empty()) {
        // An unknown option is only warned about, and the choice falls through to the stored
        // language.
        if (auto chosen = LanguageFromCode(option))
            return *chosen;
        platform::Log::Warning("Settings: '" + std::string(option) + "' is not a language of the game");
    }
    const std::string stored = StoredLanguage();
    if (!stored.empty())
        return stored;
    // Stored as given, unchecked. It should be one of the two language names, since StoredLanguage
    // ignores any other and the next start would count as a first one again.
    SetLanguage(system);
    platform::Log::Info("Settings: the first start follows the system language, " + system);
    return system;
}

std::string GameSettings::StoredLanguage() {
    const std::string stored = platform::PlayerPrefs::GetString(kLanguageKey);
    if (stored == kPortuguese || stored == kEnglish)
        return stored;
    if (!stored.empty())
        platform::Log::Warning("Settings: the stored language '" + stored + "' is not one of the game's");
    return {};
}

void GameSettings::SetLanguage(const std::string& languageName) {
    platform::PlayerPrefs::SetString(kLanguageKey, languageName);
}

bool GameSettings::SoundOn() {
    return GetBool(kSoundKey, true);
}

void GameSettings::SetSoundOn(bool on) {
    SetBool(kSoundKey, on);
}

bool GameSettings::MusicOn() {
    return GetBool(kMusicKey, true);
}

void GameSettings::SetMusicOn(bool on) {
    SetBool(kMusicKey, on);
}

bool GameSettings::FullScreen() {
    return GetBool(kFullScreenKey, false);
}

void GameSettings::SetFullScreen(bool on) {
    // The choice is stored before the window is switched, so it is kept even with no handler.
    SetBool(kFullScreenKey, on);
    if (FullScreenHandler)
        FullScreenHandler(on);
}

std::optional<bool> GameSettings::PaceFromName(std::string_view name) {
    const std::string lower = Lower(name);
    if (lower == kPaceNormal)
        return false;
    if (lower == kPaceFast)
        return true;
    return std::nullopt;
}

bool GameSettings::FastPace() {
    // The optional holds a bool, so a run pace of normal (false) also overrides a stored "fast".
    if (runPace_)
        return *runPace_;
    const std::string stored = platform::PlayerPrefs::GetString(kPaceKey);
    // Never chosen means normal, without the warning that an unknown stored word gets below.
    if (stored.empty())
        return false;
    const std::optional<bool> pace = PaceFromName(stored);
    if (!pace)
        platform::Log::Warning("Settings: the stored pace '" + stored + "' is not one of the game's; normal");
    return pace.value_or(false);
}

void GameSettings::SetFastPace(bool fast) {
    platform::PlayerPrefs::SetString(kPaceKey, fast ? kPaceFast : kPaceNormal);
    // A choice made in the settings counts from now on, over the run's --pace.
    runPace_.reset();
}
