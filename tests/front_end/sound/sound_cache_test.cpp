// The made sounds kept between runs: read back bit for bit, and a file that is missing, of another
// version or damaged in any part is never trusted (the sound is made afresh and the file again).
#include "front_end/sound/sound_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <unistd.h>

#include "front_end/sound/game_sounds.h"
#include "front_end/sound/synth.h"

namespace {

namespace fs = std::filesystem;
using Sounds = std::vector<std::pair<std::string, std::vector<float>>>;

// Gives each test an empty folder of its own and a cache path inside it. A test writes a real
// cache through sound_cache::Write, then Bytes and SetBytes let it change single bytes of that
// file before it is read again.
class SoundCache : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folder, and
        // the removal below clears what an earlier process with the same id left.
        dir = fs::temp_directory_path() / ("caminhos-sound-cache-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // The "cache" folder is not made here, so the first Write has to create it.
        file = (dir / "cache" / "sounds.bin").string();
    }
    void TearDown() override {
        // The path is static state of GameSounds and would outlive the fixture, so it is reset
        // before the folder goes.
        GameSounds::UseCacheFile("");
        fs::remove_all(dir);
    }
    std::string Bytes() const {
        std::ifstream in(file, std::ios::binary);
        // Reads the raw bytes, whitespace included; a file that can't be opened gives an empty
        // string.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Creates no folder, so a Write must have come first.
    void SetBytes(const std::string& bytes) const {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path dir;
    std::string file;
    // 1e-7f is far below one step of 16-bit audio (about 3e-5), so any rounding to integer samples
    // would show up as a difference.
    const Sounds sounds = {{"Tick", {0.5f, -0.25f, 1e-7f}}, {"Hum", std::vector<float>(5000, 0.125f)}};
};

TEST_F(SoundCache, WhatIsWrittenIsReadBackBitForBit) {
    std::string error;
    ASSERT_TRUE(sound_cache::Write(file, sounds, error)) << error;
    std::vector<float> samples;
    // The same vector serves every read, so Read must replace its contents and not append to them.
    for (const auto& [name, written] : sounds) {
        ASSERT_TRUE(sound_cache::Read(file, name, samples)) << name;
        EXPECT_EQ(samples, written) << name;
    }
    // The vector still holds the 5000 samples of "Hum" here, so a failed read must also empty it.
    EXPECT_FALSE(sound_cache::Read(file, "Nothing", samples));
    EXPECT_TRUE(samples.empty());
    EXPECT_FALSE(sound_cache::Read((dir / "none.bin").string(), "Tick", samples)) << "no file";
    // The file replaces the old one whole and leaves nothing beside it.
    ASSERT_TRUE(sound_cache::Write(file, {{"Tick", {0.75f}}}, error)) << error;
    ASSERT_TRUE(sound_cache::Read(file, "Tick", samples));
    EXPECT_EQ(samples, std::vector<float>{0.75f});
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(file).parent_path()), fs::directory_iterator()),
              1);
}

TEST_F(SoundCache, ADamagedFileIsNeverTrusted) {
    std::string error;
    ASSERT_TRUE(sound_cache::Write(file, sounds, error)) << error;
    const std::string good = Bytes();
    // Counted back from the end: 5003 floats of 4 bytes are the last 20012 bytes. This and the
    // fixed offsets in the cases below follow the file's layout and must change with it.
    const std::size_t samplesStart = good.size() - (3 + 5000) * sizeof(float);
    const struct {
        const char* what;
        std::function<std::string(std::string)> damage;
    } cases[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"not such a file", [](std::string) { return std::string("RIFF....WAVEfmt some other file"); }},
        {"cut in the table", [](std::string b) { return b.substr(0, 30); }},
        {"cut in the samples", [](std::string b) { return b.substr(0, b.size() - 100); }},
        {"another version", [](std::string b) { return b[8] = static_cast<char>(b[8] + 1), b; }},
        {"a changed name", [](std::string b) { return b[20] = 'X', b; }},
        {"a sample changed",
         [&](std::string b) { return b[samplesStart + 2] = static_cast<char>(b[samplesStart + 2] ^ 1), b; }},
        {"a huge count", [](std::string b) { return b.replace(28, 8, std::string(8, '\xff')), b; }},
    };
    for (const auto& c : cases) {
        // Each damage gets its own copy of the good bytes, so the cases don't add up.
        SetBytes(c.damage(good));
        std::vector<float> samples;
        // One refused sound is enough: cutting the last 100 bytes, for example, reaches only the
        // samples at the end, and the other sound may still be read.
        EXPECT_FALSE(sound_cache::Read(file, "Tick", samples) && sound_cache::Read(file, "Hum", samples))
            << c.what;
    }
}

TEST_F(SoundCache, TheGamesSoundsComeFromAGoodFileAndAreMadeAgainForABadOne) {
    GameSounds::UseCacheFile(file);
    // No file yet: the sound is made, and every sound is kept.
    const std::vector<float> made = GameSounds::Make(SoundNames::Payday);
    EXPECT_EQ(GameSounds::Kept(SoundNames::Payday), made);
    std::vector<float> samples;
    for (const GameSoundInfo& info : GameSounds::List())
        EXPECT_TRUE(sound_cache::Read(file, info.name, samples)) << info.name;

    // A whole file is what the game plays.
    std::string error;
    // These two samples differ from the made sound, so getting them back proves that the file was
    // read.
    ASSERT_TRUE(sound_cache::Write(file, {{SoundNames::Payday, {0.5f, 0.25f}}}, error)) << error;
    EXPECT_EQ(GameSounds::Kept(SoundNames::Payday), (std::vector<float>{0.5f, 0.25f}));

    // A damaged one is made again (once a run), with every sound.
    std::string bytes = Bytes();
    bytes.back() = static_cast<char>(bytes.back() ^ 0x40);
    SetBytes(bytes);
    // The sounds were already made once above, and a remake happens once a run, so the path is set
    // anew before the damaged file is used.
    GameSounds::UseCacheFile(file);
    EXPECT_EQ(GameSounds::Kept(SoundNames::Payday), made);
    ASSERT_TRUE(sound_cache::Read(file, SoundNames::Payday, samples));
    EXPECT_EQ(samples, made);
    // The file written above held only Payday, so finding the music shows that the whole set was
    // written again.
    EXPECT_TRUE(sound_cache::Read(file, SoundNames::MatchMusic, samples));
}

TEST_F(SoundCache, AKeptSoundsClipIsReadFromTheFileOnlyWhenItsSamplesAreAskedFor) {
    std::string error;
    const std::vector<float> made = GameSounds::Make(SoundNames::Taxes);
    ASSERT_TRUE(sound_cache::Write(file, {{SoundNames::Taxes, made}}, error)) << error;
    std::size_t count = 0;
    ASSERT_TRUE(sound_cache::Count(file, SoundNames::Taxes, count));
    EXPECT_EQ(count, made.size());
    EXPECT_FALSE(sound_cache::Count(file, SoundNames::Payday, count));
    EXPECT_FALSE(sound_cache::Count((dir / "none.bin").string(), SoundNames::Taxes, count));

    GameSounds::UseCacheFile(file);
    const platform::AudioClipPtr clip = GameSounds::Clip(SoundNames::Taxes);
    ASSERT_NE(clip, nullptr);
    // Must be checked before Samples() is called, which loads them; the length below therefore has
    // to come from the stored count alone.
    EXPECT_FALSE(clip->HasSamples());
    EXPECT_NEAR(clip->Length(), static_cast<float>(made.size()) / synth::kSampleRate, 1e-4f);
    EXPECT_EQ(clip->Samples(), made);
}

TEST(SoundCacheFile, LivesInTheUsersCacheFolderUnderTheSynthesisersVersion) {
    const std::string version = "sounds-v" + std::to_string(synth::kVersion) + ".bin";
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // Copied because setenv may invalidate the pointers from getenv; afterwards those serve only
    // to tell whether a variable was set.
    const std::string savedHome = home ? home : "", savedXdg = xdg ? xdg : "";
    ::setenv("HOME", "/home/ana", 1);
    ::setenv("XDG_CACHE_HOME", "/var/cache/ana", 1);
    EXPECT_EQ(sound_cache::DefaultFile(), "/var/cache/ana/caminhos/" + version);
    ::setenv("XDG_CACHE_HOME", "relative", 1);
    // A relative XDG_CACHE_HOME is ignored and the folder under HOME is used instead.
    EXPECT_EQ(sound_cache::DefaultFile(), "/home/ana/.cache/caminhos/" + version);
    ::unsetenv("XDG_CACHE_HOME");
    ::unsetenv("HOME");
    EXPECT_EQ(sound_cache::DefaultFile(), "");
    // Both variables are unset at this point, so one that was missing at the start stays missing
    // and isn't turned into an empty one.
    if (home)
        ::setenv("HOME", savedHome.c_str(), 1);
    if (xdg)
        ::setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
}

}  // namespace
