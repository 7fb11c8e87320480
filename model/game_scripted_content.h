#pragma once
// The catalogue of the game's authored content: cards, houses, professions, faces and colours,
// the colours and icons of each kind of box, the texts and pictures of the direction choices,
// and the first-name pools. Loaded once from its JSON asset. Images are sprite names.

#include <memory>
#include <string>
#include <vector>

#include "model/bry_board.h"
#include "model/bry_card.h"
#include "model/color.h"
#include "platform/engine/random.h"
#include "platform/json/json.h"

// The identifier by which houses and professions are looked up and saved.
struct IDer {
    std::string ID;
};

struct HouseData : IDer {
    // Purchase price.
    float CostMin = 0.0f;
    // Resale price, and the value counted in a player's fortune.
    float CostMax = 0.0f;
    std::string ImageSource;
    std::string ImageSourceWide;
};

struct ProfessionData : IDer {
    // Language keys.
    std::string Name;
    std::string Description;
    float Salary = 0.0f;
    // Recomputed from the salary at start-up (FixProfessionTaxes).
    float Taxes = 0.0f;
    std::string ImageSource;
    std::string ImageSourceWide;
};

struct DifferentColors {
    std::string name;
    Color color;
    BryBoardBox::BoxTypes type = BryBoardBox::BoxTypes::Normal;
};

struct BifurcationData {
    std::string LeftTitle;
    std::string LeftDescription;
    std::string LeftImage;
    std::string LeftImageLarge;
    std::string LeftImageIcon;
    std::string RightTitle;
    std::string RightDescription;
    std::string RightImage;
    std::string RightImageLarge;
    std::string RightImageIcon;
};

struct BoardBoxData {
    std::string Name;
    BryBoardBox::BoxTypes type = BryBoardBox::BoxTypes::Normal;
    std::string IconSprite;
};

class GameScriptedContent {
  public:
    GameScriptedContent() = default;
    GameScriptedContent(const GameScriptedContent&) = delete;
    GameScriptedContent& operator=(const GameScriptedContent&) = delete;

    // The ten PayOnRouletteValue cards come first; cards with IsProgrammedByTheProgrammer form
    // the draw pool.
    std::vector<std::shared_ptr<BryCard>> Cards;
    float ProfessionTaxesPercent = 0.4f;
    std::vector<std::shared_ptr<HouseData>> Houses;
    // One has the identifier "Employee".
    std::vector<std::shared_ptr<ProfessionData>> Professions;
    static const std::vector<std::string> MaleNames;
    static const std::vector<std::string> FemaleNames;
    // Sprite names of the faces players can wear.
    std::vector<std::string> AvatarImages;
    // Position of the last face handed out; not authored.
    int AvatarIndex = 0;
    // A player's colour is the entry at its set-up slot.
    std::vector<Color> AvatarColors;
    std::vector<DifferentColors> GameColors;
    // A direction box picks its entry by its MoneyMin.
    std::vector<BifurcationData> Bifurcations;
    std::vector<BoardBoxData> BoardBoxesData;

    // Taxes = ProfessionTaxesPercent x Salary for every profession.
    void FixProfessionTaxes();
    // The next face in rotation (the first call gives the face at 1); empty without faces.
    std::string GetNextAvatarSprite();
    // The first entry with that name; white, with a logged error, when there is none.
    Color GetColor(const std::string& _name) const;
    // The first entry of that box type; white when there is none.
    Color GetColor(BryBoardBox::BoxTypes t) const;
    bool HasColor(const std::string& _name) const;
    // The draws below take the stream to draw from: a game's rules stream for what the rules
    // offer, the program-wide one (the default) for the menus.
    std::string GetRandomName(bool male, platform::RandomStream& random = platform::Random::Stream()) const;
    std::shared_ptr<ProfessionData> GetProfession(const std::string& id) const;
    std::shared_ptr<HouseData> GetHouse(const std::string& id) const;
    // The entry at that position; null, with a logged error, outside the list.
    std::shared_ptr<ProfessionData> GetProfession(int index) const;
    std::shared_ptr<HouseData> GetHouse(int index) const;
    // Position of the entry, -1 if it is not in the catalogue.
    int GetIndexOfProfession(const ProfessionData* hd) const;
    int GetIndexOfHouse(const HouseData* hd) const;
    // Uniformly among the entries not excluded (by identity); null, with a logged error, when
    // nothing is left.
    std::shared_ptr<HouseData> GetRandomHouse(
        const std::vector<std::shared_ptr<HouseData>>& excluded = {},
        platform::RandomStream& random = platform::Random::Stream()) const;
    std::shared_ptr<ProfessionData> GetRandomProfession(
        const std::vector<std::shared_ptr<ProfessionData>>& excluded = {},
        platform::RandomStream& random = platform::Random::Stream()) const;
    // Icon of the first entry of that type or name; empty when there is none.
    std::string GetSpriteForBoardBox(BryBoardBox::BoxTypes t) const;
    std::string GetSpriteForBoardBox(const std::string& NameID) const;

    // Reads the catalogue's JSON text; members are the fields above by name, enumerations by
    // name or number. A text that cannot be read gives null, with one error line per problem (in
    // the problem list instead, when one is given).
    static std::shared_ptr<GameScriptedContent> LoadFrom(const std::string& data,
                                                         const std::string& sourceName,
                                                         std::vector<std::string>* problems);
    static std::shared_ptr<GameScriptedContent> LoadFromFile(const std::string& path,
                                                             std::vector<std::string>* problems = nullptr);
};

void to_json(platform::Json& j, const Color& c);
void from_json(const platform::Json& j, Color& c);
void to_json(platform::Json& j, const HouseData& h);
void from_json(const platform::Json& j, HouseData& h);
void to_json(platform::Json& j, const ProfessionData& p);
void from_json(const platform::Json& j, ProfessionData& p);
void ReadColor(platform::JsonReader& reader, Color& c);
void ReadHouse(platform::JsonReader& reader, HouseData& h);
void ReadProfession(platform::JsonReader& reader, ProfessionData& p);
