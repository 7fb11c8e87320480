#pragma once
// The game's sounds. None is shipped as a file: each is made by the program from computed samples
// the first time it is asked for, at matched levels (effects at one loudness, the music a little
// under them, every peak below full scale), and kept for the rest of the run.
//
//   GameSounds::CreateSceneSoundSystem();                   // in a scene's builder
//   SoundSystem::Get()->PlayMusic(GameSounds::Clip(SoundNames::MatchMusic));

#include <string>
#include <string_view>
#include <vector>

#include "front_end/sound/sound_system.h"
#include "platform/audio/audio_clip.h"

// The names of the sounds, as the scenes' components and the code ask for them.
namespace SoundNames {
inline constexpr const char* CarStart = "Car Start";
inline constexpr const char* RouletteClick = "Roulette Click";
inline constexpr const char* RouletteNumber = "Roulette Number";  // a result from 1 to 9
inline constexpr const char* RouletteTen = "Roulette Ten";
inline constexpr const char* Payday = "Payday";
inline constexpr const char* Taxes = "Taxes";
inline constexpr const char* Accident = "Accident";
inline constexpr const char* Wedding = "Wedding";
inline constexpr const char* Baby = "Baby";
inline constexpr const char* NewHouse = "New House";
inline constexpr const char* Career = "Career";
inline constexpr const char* Revenge = "Revenge";
inline constexpr const char* GoodLuck = "Good Luck";
inline constexpr const char* BadLuck = "Bad Luck";
inline constexpr const char* Success = "Success";
inline constexpr const char* Fork = "Fork";
inline constexpr const char* RoadEnd = "Road End";
inline constexpr const char* ButtonClick = "Button Click";
inline constexpr const char* IdleHint = "Idle Hint";
inline constexpr const char* YourTurn = "Your Turn";
inline constexpr const char* BoxResult = "Box Result";
inline constexpr const char* MenuMusic = "Menu Music";
inline constexpr const char* MatchMusic = "Match Music";
}  // namespace SoundNames

struct GameSoundInfo {
    std::string name;      // as in SoundNames
    std::string fileName;  // for the WAV export, e.g. "car_start.wav"
    bool music = false;    // a loop, played on the main camera's source
    float levelDb = 0.0f;  // intended loudness (WeightedActiveRms, dBFS)
};

class GameSounds {
  public:
    // Loudness of the effects and of the music (A-weighted, dBFS); a few quiet effects sit below.
    static constexpr float kEffectLevelDb = -18.0f;
    static constexpr float kMusicLevelDb = -24.0f;
    // Highest sample any sound may reach (-1 dBFS).
    static constexpr float kPeakCeiling = 0.89f;

    // Every sound, effects first, then the two pieces of music.
    static const std::vector<GameSoundInfo>& List();
    // The clip of a sound, made on first use, or, when the cache file holds it, read from the file
    // when first played; null (with an error line) for an unknown name.
    static platform::AudioClipPtr Clip(std::string_view name);
    // Where the made sounds are kept between runs (sound_cache; empty: nowhere, the default).
    // A file that is missing, of another synthesiser's version or damaged is made again, once a
    // run, with every sound.
    static void UseCacheFile(std::string path);
    // The samples of a sound from the cache file when it holds them whole, else made afresh
    // (and the file made again). Empty for an unknown name.
    static std::vector<float> Kept(std::string_view name);
    // The samples of a sound, made afresh (mono, 44100 Hz).
    static std::vector<float> Make(std::string_view name);
    // A scene's clip table: one row per effect by name, and the box-type rows (a landing sound
    // for every box type with a rule of its own).
    static std::vector<SoundReference> SceneTable();

    // A scene's sound system: an object "SoundSystem" with the scene table, effects and music on.
    static SoundSystem* CreateSceneSoundSystem();

    // Writes every sound as a 16-bit WAV file into `directory` (made when missing). Returns false
    // and sets `error` when a file cannot be written; `report` gets one line per file.
    static bool ExportWav(const std::string& directory, std::string& report, std::string& error);
};
