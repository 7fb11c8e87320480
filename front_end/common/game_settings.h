#pragma once
// The player's settings, kept in the preference store next to the saved game: the language of
// the texts, sound effects and music on or off, full screen, and the pace of a match (normal, or
// fast: shorter glides, cards, drives and pauses; the rules and draws are the same). A setting
// never chosen reads as its default (sound and music on, a window, normal pace); the language of
// the very first start follows the system's and is then kept.
//
//   Language::Choose(GameSettings::StartLanguage(options.lang, GameSettings::SystemLanguage()));
//   if (GameSettings::SoundOn()) ...
//
// Full screen is the window's business: the program gives a handler that switches it
// (FullScreenHandler), and the settings screen calls it through SetFullScreen.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class GameSettings {
  public:
    static constexpr const char* kLanguageKey = "Settings.Language";
    static constexpr const char* kSoundKey = "Settings.SoundOn";
    static constexpr const char* kMusicKey = "Settings.MusicOn";
    static constexpr const char* kFullScreenKey = "Settings.FullScreen";
    static constexpr const char* kPaceKey = "Settings.Pace";
    static constexpr const char* kPaceNormal = "normal";
    static constexpr const char* kPaceFast = "fast";
    static constexpr const char* kPortuguese = "Portuguese";
    static constexpr const char* kEnglish = "English";

    // "pt" or "en" (the --lang option, any case, also "pt_BR", "en-US.UTF-8"...) as a language
    // name; nothing for any other text.
    static std::optional<std::string> LanguageFromCode(std::string_view code);
    // The system's language from the usual locale variables, in the order the C library reads
    // them (LC_ALL, LC_MESSAGES, LANG; LANGUAGE's first entry before them when set): Portuguese
    // for "pt..." and "C"/"POSIX"/nothing (the game's own language), English for anything else.
    static std::string LanguageFromLocale(const char* language, const char* lcAll, const char* lcMessages,
                                          const char* lang);
    // The same, from this process's environment.
    static std::string SystemLanguage();
    // The language of this run: `option` when it names one (for this run only, nothing stored);
    // otherwise the stored one; on the first start `system`, which is then stored.
    static std::string StartLanguage(std::string_view option, const std::string& system);

    static std::string StoredLanguage();  // empty when never chosen
    static void SetLanguage(const std::string& languageName);
    static bool SoundOn();
    static void SetSoundOn(bool on);
    static bool MusicOn();
    static void SetMusicOn(bool on);
    static bool FullScreen();
    // Stores the choice and, when the program gave one, calls the handler that switches the window.
    static void SetFullScreen(bool on);

    // The pace of this run's matches: the one given for the run (--pace) when there is one,
    // otherwise the stored setting.
    static bool FastPace();
    static void SetFastPace(bool fast);
    // "normal" or "fast" as a pace (fast: true); nothing for any other text.
    static std::optional<bool> PaceFromName(std::string_view name);
    // The pace for this run only (nothing stored); none: the stored setting counts again.
    static void SetRunPace(std::optional<bool> fast) { runPace_ = fast; }

    // Switches the window to full screen (true) or back; none when there is no window.
    static std::function<void(bool)> FullScreenHandler;

  private:
    static inline std::optional<bool> runPace_;
};
