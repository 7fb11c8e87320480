// Clips, sources and the null device's counting of what was played.

#include <gtest/gtest.h>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"

namespace {

using platform::AudioClip;
using platform::AudioSource;

// Gives each test its own engine with a null audio device, which makes no sound but records plays
// and stops. The engine is declared first because the device is installed into it while the
// members are being initialised.
class AudioTest : public ::testing::Test {
  protected:
    platform::Engine engine;
    platform::NullAudioDevice* audio = &platform::InstallNullAudio(engine);
};

TEST_F(AudioTest, MadeClipsKnowTheirLengthAndBadOnesAreRefused) {
    auto tone = AudioClip::Tone("Beep", 440.0f, 0.5f);
    ASSERT_NE(tone, nullptr);
    EXPECT_NEAR(tone->Length(), 0.5f, 1e-3f);
    EXPECT_TRUE(tone->FromSamplesMade());
    // Two channels of 44100 samples each, at 44100 a second, make one second; the length counts
    // samples per channel, not the size of the list.
    auto stereo = AudioClip::FromSamples("Stereo", std::vector<float>(44100 * 2, 0.0f), 2, 44100);
    ASSERT_NE(stereo, nullptr);
    EXPECT_NEAR(stereo->Length(), 1.0f, 1e-4f);

    platform::LogCapture capture;
    // Refused in turn: a clip with no samples, three samples that cannot be shared evenly between
    // two channels, and a rate of 100, which is too low. A refused clip comes back as null.
    EXPECT_EQ(AudioClip::FromSamples("Empty", {}), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("Odd", {0.1f, 0.2f, 0.3f}, 2), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("Slow", {0.1f}, 1, 100), nullptr);
    EXPECT_TRUE(capture.ContainsError("Slow"));
    EXPECT_EQ(AudioClip::FromFile("/no/such/click.wav"), nullptr);
    EXPECT_TRUE(capture.ContainsError("/no/such/click.wav"));

    // Out-of-range and broken samples are tamed, not passed on.
    auto loud = AudioClip::FromSamples("Loud", {3.0f, -2.0f, std::nanf("")});
    // Samples are held between -1 and 1, so 3 becomes 1 and -2 becomes -1; a value that is not a
    // number becomes silence.
    EXPECT_EQ(loud->Samples(), (std::vector<float>{1.0f, -1.0f, 0.0f}));
}

TEST_F(AudioTest, ADeferredClipKnowsItsLengthAndReadsItsSamplesOnceWhenAskedFor) {
    int reads = 0;
    auto clip = AudioClip::Deferred("Later", 44100, [&] {
        ++reads;
        return std::vector<float>(44100, 2.0f);
    });
    ASSERT_NE(clip, nullptr);
    // The length comes from the promised count of 44100 alone, before the reader has run.
    EXPECT_NEAR(clip->Length(), 1.0f, 1e-4f);
    EXPECT_FALSE(clip->HasSamples());
    // Played on the null device, which only needs its length: still nothing read.
    auto* source = platform::SceneObject::Create("Speaker")->AddComponent<AudioSource>();
    source->clip = clip;
    source->Play();
    EXPECT_EQ(reads, 0);
    // The first call runs the reader and the clip keeps the result. The next line asks again, and
    // the count of reads still stays at 1.
    EXPECT_EQ(clip->Samples().size(), 44100u);
    EXPECT_EQ(clip->Samples().front(), 1.0f) << "tamed as made samples are";
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(clip->HasSamples());

    platform::LogCapture capture;
    // The reader returns 10 samples where 100 were promised. The 10 are dropped and the whole clip
    // turns silent, so its length still matches what was announced.
    auto shortRead = AudioClip::Deferred("Cut", 100, [] { return std::vector<float>(10, 0.5f); });
    ASSERT_NE(shortRead, nullptr);
    EXPECT_EQ(shortRead->Samples(), std::vector<float>(100, 0.0f)) << "silence of its length";
    EXPECT_TRUE(capture.ContainsError("Cut"));
    EXPECT_EQ(AudioClip::Deferred("Nothing", 0, [] { return std::vector<float>(); }), nullptr);
    EXPECT_EQ(AudioClip::Deferred(
                  "Odd", 3, [] { return std::vector<float>(3); }, 2),
              nullptr);
}

TEST_F(AudioTest, SourcesPlayStopAndCountOnTheNullDevice) {
    auto* source = platform::SceneObject::Create("Speaker")->AddComponent<AudioSource>();
    source->clip = AudioClip::Tone("Music", 220.0f, 0.2f);
    source->loop = true;
    source->volume = 0.5f;
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_EQ(audio->PlayCount(), 1);
    EXPECT_EQ(audio->Plays()[0].clip, "Music");
    EXPECT_TRUE(audio->Plays()[0].loop);
    EXPECT_FLOAT_EQ(audio->Plays()[0].volume, 0.5f);
    // Five times the clip's 0.2 s.
    engine.StepSeconds(1.0f);
    EXPECT_TRUE(source->IsPlaying()) << "a loop goes on past the clip's length";
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(audio->StopCount(), 1);

    // Without a loop, the voice ends with the clip.
    source->loop = false;
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // Just past the clip's 0.2 s, so the voice has run out without a call to Stop.
    engine.StepSeconds(0.3f);
    EXPECT_FALSE(source->IsPlaying());

    // One-shots add plays and leave the main clip alone; muted sources play at volume 0.
    source->mute = true;
    source->PlayOneShot(AudioClip::Tone("Click", 1000.0f, 0.05f));
    EXPECT_EQ(audio->PlayCount("Click"), 1);
    EXPECT_FLOAT_EQ(audio->Plays().back().volume, 0.0f);
    // The looped play and the one without a loop; the one-shot counts under its own clip's name.
    EXPECT_EQ(audio->PlayCount("Music"), 2);

    platform::LogCapture capture;
    source->clip = nullptr;
    source->Play();
    EXPECT_TRUE(capture.ContainsWarning("without a clip"));
    // Two plays of the music and one click: a Play without a clip warns and never reaches the
    // device.
    EXPECT_EQ(audio->PlayCount(), 3);
}

TEST_F(AudioTest, DisablingOrDestroyingASourceSilencesIt) {
    auto* object = platform::SceneObject::Create("Speaker");
    auto* source = object->AddComponent<AudioSource>();
    // At 5 s the clip cannot end by itself during the test, so any silence comes from the
    // disabling or the destroying.
    source->clip = AudioClip::Tone("Music", 220.0f, 5.0f);
    source->Play();
    object->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    object->SetActive(true);
    // Played again so that the destroying has a running voice to stop; the first one was stopped
    // by the disabling.
    source->Play();
    platform::SceneObject::Destroy(object);
    // The frame lets the destroying take effect before the stops are counted.
    engine.Frame();
    EXPECT_EQ(audio->StopCount(), 2);
}

TEST_F(AudioTest, PlayOnAwakeAndVolumeChangesReachTheDevice) {
    auto* object = platform::SceneObject::Create("Speaker");
    // Turned off before the source is added, so that the clip and playOnAwake are set before it
    // wakes. The play then comes with SetActive(true).
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>();
    source->clip = AudioClip::Tone("Birds", 300.0f, 2.0f);
    source->playOnAwake = true;
    EXPECT_EQ(audio->PlayCount(), 0);
    object->SetActive(true);
    EXPECT_EQ(audio->PlayCount("Birds"), 1);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioTest, ClipsAtAPointGetAnObjectThatGoesWhenTheyEnd) {
    auto click = AudioClip::Tone("Click", 900.0f, 0.25f);
    platform::SceneObject* shot = AudioSource::PlayClipAtPoint(click, {1, 2, 3}, 0.8f);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetTransform().Position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(audio->PlayCount("Click"), 1);
    // A weak handle, because the object removes itself and the plain pointer must not be used
    // after that.
    platform::Weak<platform::SceneObject> alive(shot);
    engine.StepSeconds(0.2f);
    EXPECT_TRUE(alive);
    // 0.5 s in total, past the clip's 0.25 s; the check before it, at 0.2 s, was still inside the
    // clip.
    engine.StepSeconds(0.3f);
    EXPECT_FALSE(alive) << "removed once the clip is over";
    EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, {0, 0, 0}), nullptr);
}

TEST_F(AudioTest, MusicPlaysOnTheMainCamerasSource) {
    EXPECT_EQ(AudioSource::OnMainCamera(), nullptr) << "no camera, no source";
    auto* eye = platform::SceneObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<platform::Camera>();
    // The test adds only a camera to the tagged object, yet the call must return a source that
    // sits on that same object.
    AudioSource* music = AudioSource::OnMainCamera();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetGameObject(), eye);
    EXPECT_EQ(AudioSource::OnMainCamera(), music) << "the same source, not a second one";
}

}  // namespace
