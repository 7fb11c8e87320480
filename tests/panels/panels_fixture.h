/*
 * Gives the panel tests a fresh engine, canvas, catalogue and game for each test, and puts the
 * process-wide assets root back afterwards. SetUp points the resources at the assets before it
 * loads the catalogue, then builds the canvas that tests use as the parent of their panels. Time
 * moves only when a test asks for it, through Tap, Settle or the engine itself. A usual test
 * builds a panel under root, shows it with Record() as its callback, taps its buttons and compares
 * what has gathered in answers.
 */
#pragma once
// A headless engine with a 1920 x 1080 window and a canvas, the shipped catalogue and language
// files, sample players, and taps on a panel's buttons by their place on the screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "front_end/localization/language.h"
#include "model/bry_game.h"
#include "model/game_scripted_content.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace panels_testing {

class PanelsFixture : public ::testing::Test {
  protected:
    platform::Engine engine;
    platform::SceneObject* root = nullptr;
    std::shared_ptr<GameScriptedContent> content;
    BryGame game;
    std::vector<int> answers;
    std::string previousAssets;

    void SetUp() override {
        // Saved before anything can fail: a failed assertion below skips the test body, but
        // TearDown still runs and restores this value.
        previousAssets = platform::Resources::AssetsRoot();
        const char* dir = std::getenv("CAMINHOS_ASSETS");
        platform::Resources::SetAssetsRoot(dir ? dir : "assets");
        // Language texts are shared between tests, so those loaded by an earlier one are dropped
        // here and again in TearDown.
        Language::Unload();
        content = GameScriptedContent::LoadFromFile(platform::Resources::PathOf("catalogue.json"));
        ASSERT_TRUE(content);
        content->FixProfessionTaxes();
        platform::Input::SetScreenSize({1920, 1080});
        platform::Canvas* canvas = platform::ui::CreateCanvas("Canvas");
        canvas->SetReferenceResolution({1920.0f, 1080.0f});
        root = canvas->GetGameObject();
        engine.Frame();
    }
    void TearDown() override {
        Language::Unload();
        platform::Resources::SetAssetsRoot(previousAssets);
    }

    // The ID is the number of players already in the game, so the first gets 0 and the second 1.
    // The returned pointer does not own the player; it stays good only while the game holds the
    // shared one.
    BryPlayer* AddPlayer(const std::string& name, float money) {
        auto player = std::make_shared<BryPlayer>();
        player->Name = name;
        player->ID = static_cast<int>(game.GetPlayers().size());
        player->Money = money;
        game.AddPlayer(player);
        return player.get();
    }
    // The callback captures the fixture and must not be called after the test has ended.
    panel_kit::AnswerCallback Record() {
        return [this](int answer) { answers.push_back(answer); };
    }
    // A box of the type, with the actions the shipped board's boxes of that type carry.
    std::shared_ptr<BryBoardBox> Box(BryBoardBox::BoxTypes type, int money = 0, int moneyMin = 0) {
        using Types = BryBoardBox::BoxTypes;
        using Actions = BryBoardBox::TurnActionTypes;
        auto box = std::make_shared<BryBoardBox>();
        box->BoxType = type;
        box->Money = money;
        box->MoneyMin = moneyMin;
        switch (type) {
            case Types::Normal:
            case Types::RandomBad:
            case Types::RandomGood:
            case Types::RelativeToChildrenBad:
            case Types::RelativeToChildrenGood:
                box->BoxActions = {Actions::MoneyChange};
                break;
            case Types::TotalRandom:
                box->BoxActions = {Actions::WinSucess, Actions::MoneyChange};
                break;
            case Types::RandomSuccess:
                box->BoxActions = {Actions::WinSucess};
                break;
            case Types::Accident:
                box->BoxActions = {Actions::AccidentHappened};
                break;
            case Types::Taxes:
                box->BoxActions = {Actions::Taxes};
                break;
            case Types::Payment:
                box->BoxActions = {Actions::Payment};
                break;
            // Other types keep the actions a new box starts with.
            default:
                break;
        }
        box->Title = "BOX_FIRST_STEPS_TITLE";
        box->Text = "BOX_FIRST_STEPS_TEXT";
        return box;
    }

    // The screen centre of an element.
    static glm::vec2 CentreOf(const platform::SceneObject* object) {
        // Corners 0 and 2 are opposite, so their mean is the centre: (100, 200) and (300, 260)
        // give (200, 230).
        const auto corners = object->GetComponent<platform::RectTransform>()->ScreenCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    // A press and release on an element, each in its own frame.
    void Tap(const platform::SceneObject* object) {
        // The place is taken once, before the press. An element still sliding may have left it by
        // the release, so tests let a panel settle before they tap it.
        const glm::vec2 pixel = CentreOf(object);
        platform::Input::PointerMove(pixel);
        platform::Input::PointerDown(pixel);
        engine.Frame();
        platform::Input::PointerUp(pixel);
        engine.Frame();
    }
    void Tap(const platform::Component* component) { Tap(component->GetGameObject()); }
    // Lets the in-animation play.
    void Settle() { engine.StepSeconds(0.6f); }
};

}  // namespace panels_testing
