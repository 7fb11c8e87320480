/*
 * Checks which clip, if any, reaches the audio device when a sound system is asked for a sound by
 * name, by box type or by clip, and how the effects and music switches change that. The fixture
 * puts a tagged camera and a sound system with a small table into a fresh engine and runs a frame;
 * the tests then call the system and read the plays that the null device recorded. Two tests go
 * through the components that ask for a sound on behalf of a scene object. The final one leaves
 * the fixture aside and uses the table that GameSounds builds.
 */
#include "front_end/sound/sound_system.h"

#include <gtest/gtest.h>

#include "front_end/sound/game_sounds.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"

namespace {

using platform::AudioClip;
using platform::AudioClipPtr;
using T = BryBoardBox::BoxTypes;

// A scene with a main camera, a null audio device that counts plays, and one sound system whose
// table has a few named and box-type rows.
class SoundScene : public ::testing::Test {
  protected:
    void SetUp() override {
        audio = &platform::InstallNullAudio(engine);
        camera = platform::SceneObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<platform::Camera>();
        camera->GetTransform().SetPosition({3.0f, 4.0f, -5.0f});
        sounds = platform::SceneObject::Create("SoundSystem")->AddComponent<SoundSystem>();
        // Keys repeat on purpose: two rows are named "Ding" and two have the type Payment, each
        // with its own clip, so the clip that plays tells which row won.
        sounds->SoundReferences = {
            {"Ding", T::Normal, Tone("Ding A")},      {"Tax", T::Taxes, Tone("Tax sound")},
            {"Ding", T::Normal, Tone("Ding B")},      {"Pay", T::Payment, Tone("Pay A")},
            {"Pay again", T::Payment, Tone("Pay B")},
        };
        engine.Frame();
    }
    // All tones share one pitch and length; the name is what the tests tell them apart by in the
    // device's records.
    static AudioClipPtr Tone(const std::string& name) { return AudioClip::Tone(name, 440.0f, 0.2f); }

    // The raw pointers below are borrowed from this engine's scene and device; the fixture deletes
    // none of them.
    platform::Engine engine;
    platform::NullAudioDevice* audio = nullptr;
    platform::SceneObject* camera = nullptr;
    SoundSystem* sounds = nullptr;
};

TEST_F(SoundScene, BecomesTheSceneInstanceAndASecondOneRemovesItself) {
    EXPECT_EQ(SoundSystem::Get(), sounds);
    platform::SceneObject* second = platform::SceneObject::Create("Another");
    second->AddComponent<SoundSystem>();
    // The second object is gone only after a frame has run, so the lookup of "Another" has to come
    // after this line.
    engine.Frame();
    EXPECT_EQ(SoundSystem::Get(), sounds);
    EXPECT_EQ(platform::SceneObject::Find("Another"), nullptr);

    platform::SceneObject::Destroy(sounds->GetGameObject());
    engine.Frame();
    // Get() has to turn null with the object, or callers would keep a dangling pointer; the
    // fixture's own sounds pointer is stale from here on.
    EXPECT_EQ(SoundSystem::Get(), nullptr);
}

TEST_F(SoundScene, PlaysTheLastMatchingRowByNameOrBoxTypeAtTheCamera) {
    struct Case {
        // A callable, so that one table can mix the three overloads of PlaySound: name, box type
        // and clip.
        std::function<void(SoundSystem*)> ask;
        const char* expected;  // null: nothing plays
    };
    // "ding" finds nothing because names are compared with case. Payment matches "Pay" and then
    // "Pay again", and the later row gives "Pay B". Wedding has no row, and a null clip is
    // ignored.
    const Case cases[] = {
        {[](SoundSystem* s) { s->PlaySound("Ding"); }, "Ding B"},
        {[](SoundSystem* s) { s->PlaySound("Tax"); }, "Tax sound"},
        {[](SoundSystem* s) { s->PlaySound("ding"); }, nullptr},
        {[](SoundSystem* s) { s->PlaySound("Nothing by that name"); }, nullptr},
        {[](SoundSystem* s) { s->PlaySound(T::Taxes); }, "Tax sound"},
        {[](SoundSystem* s) { s->PlaySound(T::Payment); }, "Pay B"},
        {[](SoundSystem* s) { s->PlaySound(T::Wedding); }, nullptr},
        {[](SoundSystem* s) { s->PlaySound(Tone("Direct")); }, "Direct"},
        {[](SoundSystem* s) { s->PlaySound(AudioClipPtr()); }, nullptr},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Without the reset Plays()[0] would still be the first case's clip.
        audio->ResetCounts();
        cases[i].ask(sounds);
        if (!cases[i].expected) {
            EXPECT_EQ(audio->PlayCount(), 0);
            continue;
        }
        // Stops the test before index 0 is read from an empty list.
        ASSERT_EQ(audio->PlayCount(), 1);
        EXPECT_EQ(audio->Plays()[0].clip, cases[i].expected);
        EXPECT_FALSE(audio->Plays()[0].loop);
    }
    // A one-shot sound object stands where the main camera is.
    const platform::SceneObject* oneShot = platform::SceneObject::Find("One shot audio");
    ASSERT_NE(oneShot, nullptr);
    EXPECT_EQ(oneShot->GetTransform().Position(), glm::vec3(3.0f, 4.0f, -5.0f));
}

TEST_F(SoundScene, WithEffectsOffNothingPlaysByNameBoxTypeOrClip) {
    sounds->ToggleSound();
    EXPECT_FALSE(sounds->SoundOn);
    sounds->PlaySound("Ding");
    sounds->PlaySound(T::Taxes);
    sounds->PlaySound(Tone("Direct"));
    EXPECT_EQ(audio->PlayCount(), 0);

    sounds->ToggleSound();
    sounds->PlaySound("Ding");
    // One play, not two: what was asked for while effects were off is dropped, not kept for later.
    EXPECT_EQ(audio->PlayCount(), 1);
}

TEST_F(SoundScene, MusicPlaysOnTheCameraSourceAndTogglingTwiceRestartsIt) {
    const AudioClipPtr music = Tone("Music");
    sounds->PlayMusic(music);
    platform::AudioSource* source = platform::AudioSource::OnMainCamera();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetGameObject(), camera);
    EXPECT_EQ(source->clip, music);
    EXPECT_TRUE(source->IsPlaying());
    // An ASSERT, since back() on the next line needs at least one play.
    ASSERT_EQ(audio->PlayCount("Music"), 1);
    EXPECT_TRUE(audio->Plays().back().loop);

    sounds->ToggleMusic();
    EXPECT_FALSE(sounds->MusicOn);
    EXPECT_FALSE(source->IsPlaying());

    sounds->ToggleMusic();
    EXPECT_TRUE(sounds->MusicOn);
    EXPECT_TRUE(source->IsPlaying());
    // Started again (a new play from its beginning), not resumed.
    EXPECT_EQ(audio->PlayCount("Music"), 2);
    EXPECT_TRUE(audio->Plays().back().loop);
}

TEST_F(SoundScene, ToggleMusicStartsTheGameMusicWhenOneIsGiven) {
    const AudioClipPtr game = Tone("Game music");
    // GameMusicSource is static and outlives the fixture, so it is set back to null before the
    // checks; otherwise later tests would get this clip too.
    SoundSystem::GameMusicSource = [game] { return game; };
    sounds->LoopMusic = false;
    sounds->PlayMusic(Tone("Menu music"));
    sounds->ToggleMusic();
    // The first toggle silences the menu music; this one asks GameMusicSource and starts its clip
    // in place of the menu's. LoopMusic is off, so that play does not loop either.
    sounds->ToggleMusic();
    SoundSystem::GameMusicSource = nullptr;
    EXPECT_EQ(audio->PlayCount("Game music"), 1);
    EXPECT_FALSE(audio->Plays().back().loop);
    EXPECT_EQ(platform::AudioSource::OnMainCamera()->clip, game);
}

TEST_F(SoundScene, WithMusicOffPlayMusicOnlyPutsTheClipOnTheSource) {
    sounds->MusicOn = false;
    const AudioClipPtr music = Tone("Music");
    sounds->PlayMusic(music);
    EXPECT_EQ(platform::AudioSource::OnMainCamera()->clip, music);
    EXPECT_EQ(audio->PlayCount(), 0);
}

TEST_F(SoundScene, APlaySoundComponentPlaysOnceUntilItsFlagIsCleared) {
    auto* once = platform::SceneObject::Create("Hint")->AddComponent<PlaySound>();
    once->AudioName = "Ding";
    // Three calls give one play: the first sets Hasplayed and the other two stop at it. Clearing
    // the flag by hand allows exactly one more, hence 2 below.
    for (int i = 0; i < 3; ++i)
        once->PlaySoundByName();
    EXPECT_EQ(audio->PlayCount("Ding B"), 1);
    EXPECT_TRUE(once->Hasplayed);
    once->Hasplayed = false;
    once->PlaySoundByName();
    EXPECT_EQ(audio->PlayCount("Ding B"), 2);
}

TEST_F(SoundScene, AButtonPlaySoundPlaysOnEveryClick) {
    platform::SceneObject* object = platform::SceneObject::Create("Button");
    auto* button = object->AddComponent<platform::Button>();
    auto* player = object->AddComponent<ButtonPlaySound>();
    player->AudioName = "Tax";
    // Read before any frame runs: the component already knows its button once it is added, and the
    // button was put on the object first.
    EXPECT_EQ(player->ThisButton, button);
    engine.Frame();
    button->Click();
    button->Click();
    EXPECT_EQ(audio->PlayCount("Tax sound"), 2);

    // Without a sound system in the scene a click is silent and harmless.
    platform::SceneObject::Destroy(sounds->GetGameObject());
    engine.Frame();
    button->Click();
    // Still the two plays of the earlier clicks; the third click added none.
    EXPECT_EQ(audio->PlayCount(), 2);
}

TEST(SceneSoundSystem, PlaysTheGameSoundsByNameAndByBoxType) {
    platform::Engine engine;
    auto* audio = &platform::InstallNullAudio(engine);
    SoundSystem* sounds = GameSounds::CreateSceneSoundSystem();
    engine.Frame();
    ASSERT_EQ(SoundSystem::Get(), sounds);
    sounds->PlaySound(SoundNames::CarStart);
    sounds->PlaySound(T::Taxes);
    sounds->PlaySound(T::FinalBifurcation);
    sounds->PlaySound(T::TotalRandom);
    // Four requests, three plays: TotalRandom has no sound in the game's table.
    ASSERT_EQ(audio->PlayCount(), 3);
    EXPECT_EQ(audio->Plays()[0].clip, SoundNames::CarStart);
    EXPECT_EQ(audio->Plays()[1].clip, SoundNames::Taxes);
    EXPECT_EQ(audio->Plays()[2].clip, SoundNames::Fork);
}

}  // namespace
