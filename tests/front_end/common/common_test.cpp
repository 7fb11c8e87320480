// Shared utilities: the scene-wide single instance, the version resource, colours and texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "front_end/common/singleton.h"
#include "front_end/common/utils.h"
#include "front_end/common/version_tracker_from_file.h"
#include "model/game_scripted_content.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"

// Each test uses its own type, so the class-wide state of one does not leak into another.
class FoundService : public Singleton<FoundService> {};
class MadeService : public Singleton<MadeService> {};
class DoubledService : public Singleton<DoubledService> {};
// Its test destroys the instance, after which Instance() gives null, so this type must not be
// shared with a test that expects one.
class QuittingService : public Singleton<QuittingService> {};

namespace {

// Points the resources at a fresh folder for the test's duration.
class ScopedAssets {
  public:
    ScopedAssets() : previous_(platform::Resources::AssetsRoot()) {
        // The process id keeps test programs running at once apart, and the object's address does
        // the same for two of these alive in one process.
        dir_ =
            std::filesystem::temp_directory_path() / ("caminhos-common-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir_);
        platform::Resources::SetAssetsRoot(dir_.string());
    }
    // The root goes back first, so the resources never point at a folder that has been deleted.
    ~ScopedAssets() {
        platform::Resources::SetAssetsRoot(previous_);
        std::filesystem::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the caller's next line. Binary mode keeps each CR LF as given.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

  private:
    std::string previous_;
    std::filesystem::path dir_;
};

}  // namespace

TEST(SingletonTest, TakesTheOneInTheScene) {
    platform::Engine engine;
    platform::LogCapture capture;
    auto* object = platform::SceneObject::Create("Service");
    FoundService* placed = object->AddComponent<FoundService>();
    EXPECT_EQ(FoundService::Instance(), placed);
    EXPECT_EQ(FoundService::Instance(), placed);
    EXPECT_TRUE(
        capture.Contains(platform::LogLevel::Info, "[Singleton] Using instance already created: Service"));
}

TEST(SingletonTest, MakesAKeptObjectWhenThereIsNone) {
    platform::Engine engine;
    // Nothing was placed in the scene, so this call has to create the object as well as the
    // component on it.
    MadeService* made = MadeService::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetGameObject()->GetName(), "(singleton) MadeService");
    EXPECT_TRUE(made->GetGameObject()->IsPersistent());
    EXPECT_EQ(MadeService::Instance(), made);
}

TEST(SingletonTest, TwoInTheSceneIsAnError) {
    platform::Engine engine;
    platform::LogCapture capture;
    auto* first = platform::SceneObject::Create("One")->AddComponent<DoubledService>();
    platform::SceneObject::Create("Two")->AddComponent<DoubledService>();
    // With two in the scene the lookup still answers, with the one created first, and logs the
    // error besides.
    EXPECT_EQ(DoubledService::Instance(), first);
    // The literals join into one string that has to match the logged wording, including the double
    // space before the dash.
    EXPECT_TRUE(
        capture.ContainsError("[Singleton] Something went really wrong  - there should never be more than 1 "
                              "singleton! Reopenning the "
                              "scene might fix it."));
}

TEST(SingletonTest, NoneAfterTheInstanceWasDestroyed) {
    platform::Engine engine;
    QuittingService* made = QuittingService::Instance();
    ASSERT_NE(made, nullptr);
    platform::SceneObject::Destroy(made->GetGameObject());
    // One frame passes between the destruction and the lookup; a lookup within the same frame is
    // not covered here.
    engine.StepFrames(1);
    platform::LogCapture capture;
    EXPECT_EQ(QuittingService::Instance(), nullptr);
    EXPECT_TRUE(capture.ContainsWarning(
        "[Singleton] Instance 'QuittingService' already destroyed on application quit. "
        "Won't create again - returning null."));
}

TEST(VersionTrackerTest, ReadsTheSecondAndThirdLinesOfTheResource) {
    std::string bundle = "0", build = "0";
    // The first line is skipped. The carriage return of each CR LF must be dropped too, or it
    // would stay at the end of both values.
    EXPECT_TRUE(
        VersionTrackerFromFile::ParseVersions("header\r\nbundle=1.2.3\r\nbuild=45\r\n", bundle, build));
    EXPECT_EQ(bundle, "1.2.3");
    EXPECT_EQ(build, "45");
    // Only the part between the first and the second "=" counts.
    EXPECT_TRUE(VersionTrackerFromFile::ParseVersions("h\nb=2.0=beta\nn=7", bundle, build));
    // The names before the first "=" do not matter: "b" and "n" serve as well as "bundle" and
    // "build". From b=2.0=beta the value is 2.0, and the last line needs no ending.
    EXPECT_EQ(bundle, "2.0");
    EXPECT_EQ(build, "7");
    // A short or malformed resource leaves what cannot be read.
    bundle = build = "0";
    // The second line has no "=" and there is no third, so the result is false. Both strings were
    // set back to "0" first, so values left from the call above cannot pass for untouched ones.
    EXPECT_FALSE(VersionTrackerFromFile::ParseVersions("header\nno value here", bundle, build));
    EXPECT_EQ(bundle, "0");
    EXPECT_EQ(build, "0");
}

TEST(VersionTrackerTest, KeepsTryingUntilTheResourceExists) {
    ScopedAssets assets;
    platform::Engine engine;
    auto* tracker = platform::SceneObject::Create("Versions")->AddComponent<VersionTrackerFromFile>();
    // With no file yet both getters give "0", and this failed read must not be remembered as the
    // answer.
    EXPECT_EQ(tracker->GetBundleVersion(), "0");
    EXPECT_EQ(tracker->GetBuildNumber(), "0");
    assets.Write("versions.txt", "Caminhos\r\nbundle=3.1.4\r\nbuild=15\r\n");
    EXPECT_EQ(tracker->GetBundleVersion(), "3.1.4");
    EXPECT_EQ(tracker->GetBuildNumber(), "15");
}

TEST(UtilsTest, BoxTypeColours) {
    struct Case {
        BryBoardBox::BoxTypes type;
        platform::Color play, editor;
    };
    const Case cases[] = {
        {BryBoardBox::BoxTypes::Payment, GameColors::PaymentColor, GameColors::PaymentColorForEditor},
        {BryBoardBox::BoxTypes::RandomGood, GameColors::GoodColor, GameColors::GoodColorForEditor},
        {BryBoardBox::BoxTypes::RandomBad, GameColors::BadColor, GameColors::BadColorForEditor},
        {BryBoardBox::BoxTypes::RandomSuccess, GameColors::SuccessColor, GameColors::SuccessColorForEditor},
        {BryBoardBox::BoxTypes::Home, platform::Color::Black(), platform::Color::Black()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::GetBoxTypeColor(c.type, false), c.play) << BryBoardBox::BoxTypeName(c.type);
        EXPECT_EQ(Utils::GetBoxTypeColor(c.type, true), c.editor) << BryBoardBox::BoxTypeName(c.type);
    }
    EXPECT_EQ(Utils::GetPlayerColor(1), GameColors::BadColor);
    platform::LogCapture capture;
    // A number with no colour gives white and an error in the log.
    EXPECT_EQ(Utils::GetPlayerColor(4), platform::Color::White());
    EXPECT_TRUE(capture.ContainsError("no player colour 4"));
}

// A player's colour is the catalogue's avatar colour of its seat; the screens that show seats
// without a game (the loading wheel) use the style's table. The two must be the same colours.
TEST(UtilsTest, TheCatalogueSeatColoursAreTheStyleOnes) {
    const char* assets = std::getenv("CAMINHOS_ASSETS");
    auto content =
        GameScriptedContent::LoadFromFile(std::string(assets ? assets : "assets") + "/catalogue.json");
    ASSERT_NE(content, nullptr);
    // The catalogue may hold more colours than the style table but not fewer: the loop runs over
    // the style's seats and would index past the end of AvatarColors.
    ASSERT_GE(content->AvatarColors.size(), style::kSeatColors.size());
    for (std::size_t seat = 0; seat < style::kSeatColors.size(); ++seat) {
        const Color& authored = content->AvatarColors[seat];
        const platform::Color& look = style::kSeatColors[seat];
        // The catalogue keeps three decimals.
        EXPECT_NEAR(authored.r, look.r, 0.002f) << "seat " << seat;
        // Keeping three decimals moves a channel by less than 0.001, well within the 0.002
        // allowed, while one step of an 8-bit channel (1/255, about 0.0039) would still fail.
        EXPECT_NEAR(authored.g, look.g, 0.002f) << "seat " << seat;
        EXPECT_NEAR(authored.b, look.b, 0.002f) << "seat " << seat;
    }
}

TEST(UtilsTest, TextHelpers) {
    EXPECT_EQ(Utils::ToStringArray(std::vector<int>{5}), "5");
    EXPECT_EQ(Utils::ToStringArray(std::vector<int>{1, 2, 3}), "1, 2, 3");
    EXPECT_EQ(Utils::ToStringArray(std::vector<int>{}), "");
    EXPECT_EQ(Utils::ToStringArray(nullptr), "");
    // One comma is taken off, and only from the end: the inner one stays, and a lone "," leaves an
    // empty text.
    EXPECT_EQ(Utils::RemoveLastCharIfComma("a,b,"), "a,b");
    EXPECT_EQ(Utils::RemoveLastCharIfComma("a,b"), "a,b");
    EXPECT_EQ(Utils::RemoveLastCharIfComma(""), "");
    EXPECT_EQ(Utils::RemoveLastCharIfComma(","), "");
}
