// The content catalogue: lookups, random picks with exclusion, the face rotation, taxes, and
// reading the catalogue's text.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/game_scripted_content.h"
#include "platform/engine/log.h"

namespace {

// The name of each house is its identifier here, and the costs matter to none of the lookups
// tested.
std::shared_ptr<HouseData> House(const std::string& id, float costMin, float costMax) {
    auto h = std::make_shared<HouseData>();
    h->ID = id;
    h->CostMin = costMin;
    h->CostMax = costMax;
    return h;
}

}  // namespace

TEST(CatalogueTest, TaxesAreAlwaysRecomputedFromTheSalary) {
    GameScriptedContent content;
    auto p = std::make_shared<ProfessionData>();
    p->Salary = 50000;
    // A wrong figure is put in first to show that it is overwritten. The content's starting rate
    // works out at 0.4, so 50000 gives 20000.
    p->Taxes = 1234;
    content.Professions.push_back(p);
    content.FixProfessionTaxes();
    EXPECT_FLOAT_EQ(p->Taxes, 20000);
}

TEST(CatalogueTest, FacesRotateStartingAfterTheFirst) {
    GameScriptedContent content;
    // With no faces the answer is an empty string, so the rotation must not run on an empty list.
    EXPECT_EQ(content.GetNextAvatarSprite(), "");
    content.AvatarImages = {"f0", "f1", "f2"};
    std::string seen;
    for (int i = 0; i < 4; ++i)
        seen += content.GetNextAvatarSprite() + " ";
    // The position moves on before the face is read, so the first call gives f1, and f0 comes only
    // when the list wraps round.
    EXPECT_EQ(seen, "f1 f2 f0 f1 ");
}

TEST(CatalogueTest, RandomHouseNeverGivesAnExcludedOne) {
    GameScriptedContent content;
    content.Houses = {House("a", 1, 2), House("b", 1, 2), House("c", 1, 2)};
    std::set<std::string> seen;
    // Two houses remain to be drawn. In 200 draws it is next to impossible that one of them never
    // appears, so the exact set can be expected below.
    for (int i = 0; i < 200; ++i) {
        auto h = content.GetRandomHouse({content.Houses[1]});
        ASSERT_NE(h, nullptr);
        seen.insert(h->ID);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a", "c"}));
    platform::LogCapture capture;
    // Excluding all the houses must end with null and an error, not with an endless search for one
    // that is allowed.
    EXPECT_EQ(content.GetRandomHouse(content.Houses), nullptr);
    EXPECT_TRUE(capture.ContainsError("no house is left"));
}

TEST(CatalogueTest, LookupsByIdentifierPositionAndIdentity) {
    GameScriptedContent content;
    content.Houses = {House("a", 1, 2), House("b", 1, 2)};
    EXPECT_EQ(content.GetHouse("b"), content.Houses[1]);
    EXPECT_EQ(content.GetHouse("z"), nullptr);
    EXPECT_EQ(content.GetHouse(0), content.Houses[0]);
    EXPECT_EQ(content.GetIndexOfHouse(content.Houses[1].get()), 1);
    // The copy has the same identifier and costs but another address. The index is found by
    // identity, so the answer is -1.
    HouseData lookalike = *content.Houses[1];
    EXPECT_EQ(content.GetIndexOfHouse(&lookalike), -1);
    platform::LogCapture capture;
    // Position 2 is one past the end and -1 lies before the start. Each gives null and logs one
    // error, which makes the two counted below.
    EXPECT_EQ(content.GetHouse(2), nullptr);
    EXPECT_EQ(content.GetProfession(-1), nullptr);
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 2);
}

TEST(CatalogueTest, ColoursByNameAndByBoxType) {
    GameScriptedContent content;
    // Two entries share one box type. A lookup by type takes the first listed, and the second can
    // still be reached by its name.
    content.GameColors = {{"Payment", {0, 1, 0, 1}, BryBoardBox::BoxTypes::Payment},
                          {"Shares", {0, 0, 1, 1}, BryBoardBox::BoxTypes::Payment}};
    EXPECT_EQ(content.GetColor(BryBoardBox::BoxTypes::Payment), (Color{0, 1, 0, 1}));
    // A type without an entry falls back to white, as an unknown name does; for the name an error
    // is logged too.
    EXPECT_EQ(content.GetColor(BryBoardBox::BoxTypes::Taxes), Color::White());
    EXPECT_EQ(content.GetColor("Shares"), (Color{0, 0, 1, 1}));
    platform::LogCapture capture;
    EXPECT_EQ(content.GetColor("Insurance"), Color::White());
    EXPECT_TRUE(capture.ContainsError("no colour named \"Insurance\""));
}

TEST(CatalogueTest, RandomNamesComeFromTheirPool) {
    GameScriptedContent content;
    const auto& male = GameScriptedContent::MaleNames;
    const auto& female = GameScriptedContent::FemaleNames;
    EXPECT_EQ(male.size(), 20u);
    EXPECT_EQ(female.size(), 20u);
    EXPECT_EQ(male[17], "João Pedro");
    EXPECT_EQ(female[19], "Lívia");
    // The flag picks the pool, true for the male names and false for the female ones. The picks
    // are random, so membership is checked repeatedly and no particular name is expected.
    for (int i = 0; i < 50; ++i) {
        EXPECT_NE(std::find(male.begin(), male.end(), content.GetRandomName(true)), male.end());
        EXPECT_NE(std::find(female.begin(), female.end(), content.GetRandomName(false)), female.end());
    }
}

TEST(CatalogueTest, ReadsItsTextWithEnumerationsByNameOrNumber) {
    const std::string text = R"({
        "ProfessionTaxesPercent": 0.25,
        "Cards": [{"Name": "CARD_A", "CardAction": "StoleFromTargetPlayer", "ProcessMoment": 2,
                   "ValueVariations": [1, 2], "Cancelable": true}],
        "Houses": [{"ID": "casa", "CostMin": 100, "CostMax": 150, "ImageSource": "Houses/casa"}],
        "Professions": [{"ID": "Employee", "Name": "PROF_EMP", "Salary": 30000}],
        "AvatarImages": ["Faces/a"],
        "AvatarColors": [{"r": 1, "g": 0, "b": 0, "a": 1}],
        "GameColors": [{"name": "Taxes", "color": {"r": 0.5, "g": 0.5, "b": 0.5, "a": 1}, "type": "Taxes"}],
        "Bifurcations": [{"LeftTitle": "L", "RightTitle": "R"}],
        "BoardBoxesData": [{"Name": "Shares", "type": 6, "IconSprite": "Icons/shares"}]
    })";
    std::vector<std::string> problems;
    auto content = GameScriptedContent::LoadFrom(text, "test-catalogue", &problems);
    // The message guards against a null board with no problems listed, since front() may not be
    // called on an empty vector.
    ASSERT_NE(content, nullptr) << (problems.empty() ? "" : problems.front());
    EXPECT_FLOAT_EQ(content->ProfessionTaxesPercent, 0.25f);
    ASSERT_EQ(content->Cards.size(), 1u);
    EXPECT_EQ(content->Cards[0]->CardAction, BryCard::CardActions::StoleFromTargetPlayer);
    // The text gives this moment as the number 2 and the action above by its name; both forms must
    // lead to the enumeration value.
    EXPECT_EQ(content->Cards[0]->ProcessMoment, BryCard::ProcessMoments::AfterRoulette);
    // The text leaves out this flag and the number of uses, so true and 1 are the defaults of a
    // card that was read.
    EXPECT_TRUE(content->Cards[0]->IsProgrammedByTheProgrammer);
    EXPECT_EQ(content->Cards[0]->UsesAvailable, 1);
    EXPECT_EQ(content->GetHouse("casa")->ImageSource, "Houses/casa");
    EXPECT_FLOAT_EQ(content->GetProfession("Employee")->Salary, 30000);
    EXPECT_EQ(content->GetColor(BryBoardBox::BoxTypes::Taxes), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(content->Bifurcations[0].RightTitle, "R");
    // The entry's type 6 is RandomGood although its name is Shares, so the same icon is found by
    // type and by name. An unknown name gives an empty string.
    EXPECT_EQ(content->GetSpriteForBoardBox(BryBoardBox::BoxTypes::RandomGood), "Icons/shares");
    EXPECT_EQ(content->GetSpriteForBoardBox("Shares"), "Icons/shares");
    EXPECT_EQ(content->GetSpriteForBoardBox("Insurance"), "");
}

TEST(CatalogueTest, RefusesATextItCannotRead) {
    platform::LogCapture capture;
    std::vector<std::string> problems;
    auto content = GameScriptedContent::LoadFrom(
        R"({"Cards": [{"CardAction": "Fly"}, 3], "Houses": {"ID": "x"}, "Professions": [{"Salary": "much"}]})",
        "test-catalogue", &problems);
    EXPECT_EQ(content, nullptr);
    // Reading goes on after a fault, so one attempt lists them all, in the order cards, houses,
    // professions: two from the cards and one from each of the others.
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0], "card at position 0: \"CardAction\" \"Fly\" is not a known name");
    EXPECT_EQ(problems[1], "card at position 1 is not an object");
    EXPECT_EQ(problems[2], "catalogue: \"Houses\" must be a list");
    EXPECT_EQ(problems[3], "profession at position 0: \"Salary\" must be a number");
    // The caller's list took the lines, so nothing is logged until the next call, which passes no
    // list.
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 0);
    GameScriptedContent::LoadFrom(R"({"Cards": [3]})", "test-catalogue", nullptr);
    EXPECT_TRUE(capture.ContainsError("test-catalogue: card at position 0 is not an object"));
    EXPECT_EQ(GameScriptedContent::LoadFrom("not json", "x", nullptr), nullptr);
}
