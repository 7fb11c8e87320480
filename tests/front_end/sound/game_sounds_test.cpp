// Levels and shapes of the sounds the program makes, measured on the samples themselves.
#include "front_end/sound/game_sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "front_end/sound/synth.h"
#include "front_end/sound/wav.h"

namespace {

namespace fs = std::filesystem;

TEST(GameSounds, EverySoundIsRealAudioAtItsLevelWithPeaksBelowFullScale) {
    for (const GameSoundInfo& info : GameSounds::List()) {
        SCOPED_TRACE(info.name);
        const std::vector<float>& samples = GameSounds::Clip(info.name)->Samples();
        ASSERT_GT(samples.size(), static_cast<std::size_t>(synth::kSampleRate / 20));
        for (float s : samples)
            ASSERT_TRUE(std::isfinite(s));
        EXPECT_LE(synth::Peak(samples), GameSounds::kPeakCeiling + 1e-4f);
        // Its loudness, as the ear weighs it, is the one it was made for (a sound brought down
        // to keep its peaks under the ceiling would show here as a quieter one).
        EXPECT_NEAR(synth::ToDecibels(synth::WeightedActiveRms(samples)), info.levelDb, 1.0f);
        // Effects sit together, the music under them, and nothing is near silence.
        if (info.music) {
            EXPECT_LT(info.levelDb, GameSounds::kEffectLevelDb);
        } else {
            EXPECT_GE(info.levelDb, GameSounds::kEffectLevelDb - 8.0f);
        }
        // No offset from the middle line (a speaker's cone would sit pushed to one side).
        double sum = 0.0;
        for (float s : samples)
            sum += s;
        EXPECT_LT(std::abs(sum / samples.size()), 0.01);
    }
}

TEST(GameSounds, EffectsStartAndEndInSilenceAndMusicLoopsWithoutASeam) {
    for (const GameSoundInfo& info : GameSounds::List()) {
        SCOPED_TRACE(info.name);
        const std::vector<float>& samples = GameSounds::Clip(info.name)->Samples();
        if (info.music) {
            // The step from the last sample back to the first is no larger than the steps the
            // music makes anyway, so the seam cannot click.
            EXPECT_LE(synth::SeamStep(samples), synth::LargestStep(samples));
            EXPECT_LT(synth::SeamStep(samples), 0.05f);
            EXPECT_GE(samples.size() / synth::kSampleRate, 15u);
        } else {
            EXPECT_LT(std::abs(samples.front()), 0.002f);
            EXPECT_LT(std::abs(samples.back()), 0.002f);
            EXPECT_LE(samples.size() / synth::kSampleRate, 3u);
        }
    }
}

TEST(Synth, LoopingTracksWrapTailsToTheStart) {
    // A note that rings past the end of a looping track comes back at its start; on a plain
    // track it is cut off.
    synth::Track looping(1.0f, true);
    synth::Track plain(1.0f, false);
    for (synth::Track* track : {&looping, &plain})
        track->AddSine(0.8f, 0.5f, 440.0f, 0.5f, synth::Envelope{0.01f, 0.0f, 0.05f});
    const auto& wrapped = looping.Samples();
    const auto& cut = plain.Samples();
    const std::vector<float> headOfLoop(wrapped.begin(), wrapped.begin() + synth::kSampleRate / 4);
    const std::vector<float> headOfPlain(cut.begin(), cut.begin() + synth::kSampleRate / 4);
    EXPECT_GT(synth::Rms(headOfLoop), 0.2f);
    EXPECT_EQ(synth::Rms(headOfPlain), 0.0f);
    EXPECT_LE(synth::SeamStep(wrapped), synth::LargestStep(wrapped));
}

TEST(Synth, MeasurementsAndNoteNames) {
    synth::Track track(1.0f);
    track.AddSine(0.25f, 0.5f, 1000.0f, 0.5f, synth::Envelope{0.0f, 0.0f, 0.0f});
    std::vector<float> samples = track.Take();
    // A sine of amplitude 0.5 is 0.354 RMS; the silent half does not count towards ActiveRms.
    EXPECT_NEAR(synth::ActiveRms(samples), 0.5f / std::sqrt(2.0f), 0.01f);
    EXPECT_NEAR(synth::Rms(samples), 0.5f / 2.0f, 0.01f);
    EXPECT_NEAR(synth::Peak(samples), 0.5f, 0.001f);
    synth::NormalizeTo(samples, -20.0f);
    EXPECT_NEAR(synth::ToDecibels(synth::WeightedActiveRms(samples)), -20.0f, 0.01f);

    // The A-weighting counts a 1 kHz tone as it is and low tones for much less, as the curve's
    // table has it (-19.1 dB at 100 Hz, -30.2 dB at 50 Hz, +1.2 dB at 2 kHz, +1.0 dB at 4 kHz).
    const struct {
        float hertz;
        float weightDb;
    } curve[] = {{1000.0f, 0.0f}, {100.0f, -19.1f}, {50.0f, -30.2f}, {2000.0f, 1.2f}, {4000.0f, 1.0f}};
    for (const auto& point : curve) {
        synth::Track tone(1.0f);
        tone.AddSine(0.0f, 1.0f, point.hertz, 0.5f, synth::Envelope{0.05f, 0.0f, 0.05f});
        const std::vector<float> s = tone.Take();
        EXPECT_NEAR(synth::ToDecibels(synth::WeightedActiveRms(s)) - synth::ToDecibels(synth::ActiveRms(s)),
                    point.weightDb, 0.5f)
            << point.hertz << " Hz";
    }

    EXPECT_FLOAT_EQ(synth::Hz("A4"), 440.0f);
    EXPECT_NEAR(synth::Hz("C4"), 261.63f, 0.01f);
    EXPECT_NEAR(synth::Hz("F#3"), 185.0f, 0.01f);
    EXPECT_NEAR(synth::Hz("Bb2"), 116.54f, 0.01f);
    EXPECT_EQ(synth::Hz("H4"), 0.0f);
    EXPECT_EQ(synth::Hz("C"), 0.0f);
}

TEST(GameSounds, MadeTheSameEveryTimeAndKeptAsClips) {
    EXPECT_EQ(GameSounds::Make(SoundNames::Accident), GameSounds::Make(SoundNames::Accident));
    const platform::AudioClipPtr clip = GameSounds::Clip(SoundNames::Payday);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), SoundNames::Payday);
    EXPECT_EQ(clip->Frequency(), synth::kSampleRate);
    EXPECT_EQ(GameSounds::Clip(SoundNames::Payday), clip);
    EXPECT_FALSE(GameSounds::Clip("No Such Sound"));
}

TEST(GameSounds, SceneTableHasEveryEffectAndALandingSoundPerRuledBoxType) {
    using T = BryBoardBox::BoxTypes;
    const std::vector<SoundReference> table = GameSounds::SceneTable();
    std::set<std::string> names;
    std::set<T> types;
    for (const SoundReference& row : table) {
        ASSERT_TRUE(row.clip) << row.SoundName;
        names.insert(row.SoundName);
        if (row.boxType != T::Normal) {
            EXPECT_TRUE(types.insert(row.boxType).second) << "two rows for one box type";
            EXPECT_EQ(row.clip, GameSounds::Clip(row.SoundName));
        }
    }
    for (const GameSoundInfo& info : GameSounds::List())
        EXPECT_EQ(names.count(info.name), info.music ? 0u : 1u) << info.name;
    // Every type with a landing rule of its own has a sound; the ones without have none.
    for (int value = 1; value < BryBoardBox::kBoxTypeCount; ++value) {
        const T type = static_cast<T>(value);
        const bool ruleless = type == T::TotalRandom || type == T::GameStart ||
                              type == T::RelativeToChildrenGood || type == T::RelativeToChildrenBad;
        EXPECT_EQ(types.count(type), ruleless ? 0u : 1u) << BryBoardBox::BoxTypeName(type);
    }
}

TEST(GameSounds, ExportWritesEveryFileAsSixteenBitWav) {
    const fs::path dir =
        fs::temp_directory_path() / ("caminhos_export_sounds_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string report, error;
    ASSERT_TRUE(GameSounds::ExportWav((dir / "nested").string(), report, error)) << error;
    for (const GameSoundInfo& info : GameSounds::List()) {
        SCOPED_TRACE(info.fileName);
        std::vector<float> read;
        int channels = 0, frequency = 0;
        ASSERT_TRUE(ReadWav((dir / "nested" / info.fileName).string(), read, channels, frequency, error))
            << error;
        EXPECT_EQ(channels, 1);
        EXPECT_EQ(frequency, synth::kSampleRate);
        const std::vector<float>& made = GameSounds::Clip(info.name)->Samples();
        ASSERT_EQ(read.size(), made.size());
        for (std::size_t i = 0; i < read.size(); i += 97)
            ASSERT_NEAR(read[i], made[i], 1.0f / 16000.0f);
        EXPECT_NE(report.find(info.fileName), std::string::npos);
    }
    fs::remove_all(dir);
}

TEST(GameSounds, ExportIntoAPlaceThatIsAFileFails) {
    const fs::path file =
        fs::temp_directory_path() / ("caminhos_export_sounds_blocker_" + std::to_string(::getpid()));
    { std::ofstream(file) << "x"; }
    std::string report, error;
    EXPECT_FALSE(GameSounds::ExportWav((file / "sub").string(), report, error));
    EXPECT_NE(error.find("caminhos_export_sounds_blocker"), std::string::npos) << error;
    fs::remove(file);
}

}  // namespace
