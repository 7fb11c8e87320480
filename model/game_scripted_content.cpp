/*
 * Loads the catalogue from JSON and answers look-ups and random picks over it. LoadFromFile reads
 * the bytes and hands them to LoadFrom, which walks each list with ReadList and fills the records,
 * partly through the stored-member tables. Problems from every step gather in one list, and a
 * single one makes the load return null, so no partly read catalogue gets out. Look-ups scan in
 * list order and the first match wins; random picks draw from a stream the caller passes in.
 * FixProfessionTaxes is a separate step that LoadFrom does not run.
 */
#include "model/game_scripted_content.h"

#include <algorithm>
#include <sstream>

#include "model/stored_members.h"
#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

using platform::Json;
using platform::JsonReader;

// GetRandomName draws a position in this list without checking for an empty one, so at least one
// name must stay. Adding or moving names changes which name a given draw gives.
const std::vector<std::string> GameScriptedContent::MaleNames = {
    "Miguel",  "Davi",   "Arthur", "Pedro",      "Gabriel",   "Bernardo", "Lucas",
    "Matheus", "Rafael", "Heitor", "Enzo",       "Guilherme", "Nicolas",  "Lorenzo",
    "Gustavo", "Felipe", "Samuel", "João Pedro", "Daniel",    "Vitor",
};

const std::vector<std::string> GameScriptedContent::FemaleNames = {
    "Sophia",    "Alice",    "Julia",         "Isabella", "Manuela", "Laura",       "Luiza",
    "Valentina", "Giovanna", "Maria Eduarda", "Helena",   "Beatriz", "Maria Luiza", "Lara",
    "Mariana",   "Nicole",   "Rafaela",       "Heloísa",  "Isadora", "Lívia",
};

// Overwrites the Taxes of each profession, whatever was read for them. The percentage is used as a
// fraction: 0.25 with a salary of 1000 gives 250. Salary is left alone, so a second run gives the
// same result.
void GameScriptedContent::FixProfessionTaxes() {
    for (const auto& profession : Professions) {
        if (profession)
            profession->Taxes = ProfessionTaxesPercent * profession->Salary;
    }
}

std::string GameScriptedContent::GetNextAvatarSprite() {
    if (AvatarImages.empty())
        return std::string();
    const int count = static_cast<int>(AvatarImages.size());
    // The index moves before the read, so an index of -1 gives the first image. The second modulo
    // brings negative values back into range: with 4 images, 3 wraps to 0, and -3 gives (-2 % 4 +
    // 4) % 4 = 2.
    AvatarIndex = ((AvatarIndex + 1) % count + count) % count;
    return AvatarImages[AvatarIndex];
}

// An unknown name is logged and shown as white, so the caller always has a colour to use. Names
// are compared exactly, including case.
Color GameScriptedContent::GetColor(const std::string& _name) const {
    for (const auto& entry : GameColors) {
        if (entry.name == _name)
            return entry.color;
    }
    platform::Log::Error("GameScriptedContent.GetColor: the catalogue has no colour named \"" + _name + "\"");
    return Color::White();
}

// Several entries may share a type; the first one in the catalogue gives the colour. Unlike the
// look-up by name, a miss gives white without a log line.
Color GameScriptedContent::GetColor(BryBoardBox::BoxTypes t) const {
    for (const auto& entry : GameColors) {
        if (entry.type == t)
            return entry.color;
    }
    return Color::White();
}

// Lets a caller test a name first: GetColor logs a miss, and its white result can't be told from
// an entry that really is white.
bool GameScriptedContent::HasColor(const std::string& _name) const {
    return std::any_of(GameColors.begin(), GameColors.end(),
                       [&](const DifferentColors& c) { return c.name == _name; });
}

std::string GameScriptedContent::GetRandomName(bool male, platform::RandomStream& random) const {
    const auto& names = male ? MaleNames : FemaleNames;
    // The drawn value is used as an index with no further check, which relies on Range leaving out
    // its upper bound.
    return names[random.Range(0, static_cast<int>(names.size()))];
}

// An unknown ID gives null with no log line, unlike the look-up by position. The result shares
// ownership with the catalogue, so changes made through it show there too.
std::shared_ptr<ProfessionData> GameScriptedContent::GetProfession(const std::string& id) const {
    for (const auto& profession : Professions) {
        if (profession && profession->ID == id)
            return profession;
    }
    return nullptr;
}

std::shared_ptr<HouseData> GameScriptedContent::GetHouse(const std::string& id) const {
    for (const auto& house : Houses) {
        if (house && house->ID == id)
            return house;
    }
    return nullptr;
}

std::shared_ptr<ProfessionData> GameScriptedContent::GetProfession(int index) const {
    if (index < 0 || index >= static_cast<int>(Professions.size())) {
        platform::Log::Error("GameScriptedContent.GetProfession: there is no profession at position " +
                             std::to_string(index));
        return nullptr;
    }
    // Only the position was checked: an empty entry comes back as null without a log line.
    return Professions[index];
}

std::shared_ptr<HouseData> GameScriptedContent::GetHouse(int index) const {
    if (index < 0 || index >= static_cast<int>(Houses.size())) {
        platform::Log::Error("GameScriptedContent.GetHouse: there is no house at position " +
                             std::to_string(index));
        return nullptr;
    }
    return Houses[index];
}

// Compares addresses, not IDs, so a separate copy with the same data gives -1. The null test keeps
// a null argument from matching an empty entry.
int GameScriptedContent::GetIndexOfProfession(const ProfessionData* hd) const {
    for (std::size_t i = 0; i < Professions.size(); ++i) {
        if (hd && Professions[i].get() == hd)
            return static_cast<int>(i);
    }
    return -1;
}

int GameScriptedContent::GetIndexOfHouse(const HouseData* hd) const {
    for (std::size_t i = 0; i < Houses.size(); ++i) {
        if (hd && Houses[i].get() == hd)
            return static_cast<int>(i);
    }
    return -1;
}

namespace {

// Gathers what is still allowed and then draws once, so no draw is repeated however long the
// exclusion list is. With 5 entries and 2 of them excluded, the draw is over positions 0 to 2 of
// what is left.
template <class T>
std::shared_ptr<T> RandomExcluding(const std::vector<std::shared_ptr<T>>& all,
                                   const std::vector<std::shared_ptr<T>>& excluded, const char* what,
                                   platform::RandomStream& random) {
    // Points at the list's own shared pointers, which avoids touching reference counts for entries
    // that aren't picked. The pointers stay valid because the list doesn't change during the call.
    std::vector<const std::shared_ptr<T>*> left;
    left.reserve(all.size());
    for (const auto& entry : all) {
        if (!entry)
            continue;
        // Exclusion is by object identity: the excluded pointers must come from this same
        // catalogue, as an equal record loaded separately would not be left out.
        const bool out = std::any_of(excluded.begin(), excluded.end(),
                                     [&](const std::shared_ptr<T>& e) { return e.get() == entry.get(); });
        if (!out)
            left.push_back(&entry);
    }
    // Leaving here keeps Range from being given an empty range and leaves the random stream where
    // it was.
    if (left.empty()) {
        platform::Log::Error(std::string("GameScriptedContent: no ") + what + " is left to pick from");
        return nullptr;
    }
    return *left[random.Range(0, static_cast<int>(left.size()))];
}

}  // namespace

std::shared_ptr<HouseData> GameScriptedContent::GetRandomHouse(
    const std::vector<std::shared_ptr<HouseData>>& excluded, platform::RandomStream& random) const {
    return RandomExcluding(Houses, excluded, "house", random);
}

std::shared_ptr<ProfessionData> GameScriptedContent::GetRandomProfession(
    const std::vector<std::shared_ptr<ProfessionData>>& excluded, platform::RandomStream& random) const {
    return RandomExcluding(Professions, excluded, "profession", random);
}

// An empty result means either that no entry has this type or that the first one that does names
// no sprite.
std::string GameScriptedContent::GetSpriteForBoardBox(BryBoardBox::BoxTypes t) const {
    for (const auto& entry : BoardBoxesData) {
        if (entry.type == t)
            return entry.IconSprite;
    }
    return std::string();
}

std::string GameScriptedContent::GetSpriteForBoardBox(const std::string& NameID) const {
    for (const auto& entry : BoardBoxesData) {
        if (entry.Name == NameID)
            return entry.IconSprite;
    }
    return std::string();
}

// ---- records ----

namespace {

// The stored members of each catalogue record, written and read from one list.
using ColorMember = StoredMember<Color>;
// The quoted names are the JSON keys. Changing one changes both what is written and what is read,
// so catalogues already stored under the old key would no longer match.
constexpr ColorMember kColorMembers[] = {
    ColorMember::Value<&Color::r>("r"),
    ColorMember::Value<&Color::g>("g"),
    ColorMember::Value<&Color::b>("b"),
    ColorMember::Value<&Color::a>("a"),
};

using HouseMember = StoredMember<HouseData>;
constexpr HouseMember kHouseMembers[] = {
    HouseMember::Value<&HouseData::ID>("ID"),
    HouseMember::Value<&HouseData::CostMin>("CostMin"),
    HouseMember::Value<&HouseData::CostMax>("CostMax"),
    HouseMember::Value<&HouseData::ImageSource>("ImageSource"),
    HouseMember::Value<&HouseData::ImageSourceWide>("ImageSourceWide"),
};

using ProfessionMember = StoredMember<ProfessionData>;
// Taxes is read as stored; FixProfessionTaxes replaces that value when it is run after the load.
constexpr ProfessionMember kProfessionMembers[] = {
    ProfessionMember::Value<&ProfessionData::ID>("ID"),
    ProfessionMember::Value<&ProfessionData::Name>("Name"),
    ProfessionMember::Value<&ProfessionData::Description>("Description"),
    ProfessionMember::Value<&ProfessionData::Salary>("Salary"),
    ProfessionMember::Value<&ProfessionData::Taxes>("Taxes"),
    ProfessionMember::Value<&ProfessionData::ImageSource>("ImageSource"),
    ProfessionMember::Value<&ProfessionData::ImageSourceWide>("ImageSourceWide"),
};

}  // namespace

void to_json(Json& j, const Color& c) {
    j = WriteMembers(kColorMembers, c);
}

void ReadColor(JsonReader& reader, Color& c) {
    ReadMembers(kColorMembers, reader, c);
}

// The JSON library finds this by overload when converting a value. It goes through ReadColor, as
// LoadFrom does, so both routes take the same keys, but it has no problem list to report into.
void from_json(const Json& j, Color& c) {
    JsonReader reader(j, "colour", nullptr);
    ReadColor(reader, c);
}

void to_json(Json& j, const HouseData& h) {
    j = WriteMembers(kHouseMembers, h);
}

void ReadHouse(JsonReader& reader, HouseData& h) {
    ReadMembers(kHouseMembers, reader, h);
}

void from_json(const Json& j, HouseData& h) {
    JsonReader reader(j, "house", nullptr);
    ReadHouse(reader, h);
}

void to_json(Json& j, const ProfessionData& p) {
    j = WriteMembers(kProfessionMembers, p);
}

void ReadProfession(JsonReader& reader, ProfessionData& p) {
    ReadMembers(kProfessionMembers, reader, p);
}

void from_json(const Json& j, ProfessionData& p) {
    JsonReader reader(j, "profession", nullptr);
    ReadProfession(reader, p);
}

namespace {

// A box type written by name or by number.
void ReadBoxType(JsonReader& reader, const char* key, BryBoardBox::BoxTypes& out) {
    // A missing member leaves out as the caller set it and adds no problem here.
    const Json* member = reader.Member(key);
    if (!member)
        return;
    int value = 0;
    if (member->is_string()) {
        if (!BryBoardBox::BoxTypeFromName(member->get_ref<const std::string&>(), out))
            reader.Problem(std::string("\"") + key + "\" \"" + member->get<std::string>() +
                           "\" is not a box type");
    } else if (JsonReader::ToInt(*member, value) && BryBoardBox::IsValidBoxType(value)) {
        // ToInt has filled value and IsValidBoxType has accepted it by now, so a number that is no
        // box type never reaches the cast.
        out = static_cast<BryBoardBox::BoxTypes>(value);
    } else {
        reader.Problem(std::string("\"") + key + "\" must be a box type name or number");
    }
}

// Calls read for each object of the list member key; a non-object entry is one problem.
template <class Read>
void ReadList(JsonReader& reader, const char* key, const char* what, std::vector<std::string>& problems,
              Read read) {
    // An absent list is left empty without a problem. A bad entry is skipped and the rest are
    // still read, so one load can report several faults.
    const Json* list = reader.Member(key);
    if (!list)
        return;
    if (!list->is_array()) {
        reader.Problem(std::string("\"") + key + "\" must be a list");
        return;
    }
    std::size_t position = 0;
    for (const Json& item : *list) {
        // Positions count from 0 and move on for skipped entries too: if the second card is a
        // number, the line is "card at position 1 is not an object".
        const std::string context = std::string(what) + " at position " + std::to_string(position++);
        if (!item.is_object()) {
            problems.push_back(context + " is not an object");
            continue;
        }
        JsonReader itemReader(item, context, &problems);
        read(itemReader);
    }
}

}  // namespace

// With a null problems the lines are gathered locally and logged at the end; otherwise they are
// added to the caller's list and finish logs nothing.
std::shared_ptr<GameScriptedContent> GameScriptedContent::LoadFrom(const std::string& data,
                                                                   const std::string& sourceName,
                                                                   std::vector<std::string>* problems) {
    std::vector<std::string> local;
    std::vector<std::string>& out = problems ? *problems : local;
    // Lines already in the caller's list don't count against this load: starting from 2 lines, the
    // catalogue is returned if there are still 2 at the end, and null if there are 3.
    const std::size_t firstProblem = out.size();
    const std::string prefix = sourceName.empty() ? "catalogue" : sourceName;
    // Each return passes through here, so a parse failure and a bad entry are reported the same
    // way.
    auto finish = [&](std::shared_ptr<GameScriptedContent> content) -> std::shared_ptr<GameScriptedContent> {
        if (!problems) {
            for (std::size_t i = firstProblem; i < out.size(); ++i)
                platform::Log::Error(prefix + ": " + out[i]);
        }
        return out.size() > firstProblem ? nullptr : content;
    };

    Json doc;
    std::string error;
    if (!platform::ParseJson(data, doc, error)) {
        out.push_back("not valid JSON: " + error);
        return finish(nullptr);
    }
    if (!doc.is_object()) {
        out.push_back("the catalogue must be a JSON object");
        return finish(nullptr);
    }
    // Nothing returns early from here on: later lists are read even after an earlier one had
    // problems, so the author of a catalogue sees them together.
    auto content = std::make_shared<GameScriptedContent>();
    JsonReader reader(doc, "catalogue", &out);
    ReadList(reader, "Cards", "card", out, [&](JsonReader& r) {
        auto card = std::make_shared<BryCard>();
        ReadCard(r, *card);
        // The card is kept even if reading it added a problem; finish then discards the whole
        // catalogue.
        content->Cards.push_back(std::move(card));
    });
    reader.Float("ProfessionTaxesPercent", content->ProfessionTaxesPercent);
    ReadList(reader, "Houses", "house", out, [&](JsonReader& r) {
        auto house = std::make_shared<HouseData>();
        ReadHouse(r, *house);
        content->Houses.push_back(std::move(house));
    });
    ReadList(reader, "Professions", "profession", out, [&](JsonReader& r) {
        auto profession = std::make_shared<ProfessionData>();
        ReadProfession(r, *profession);
        content->Professions.push_back(std::move(profession));
    });
    reader.StringList("AvatarImages", content->AvatarImages);
    ReadList(reader, "AvatarColors", "avatar colour", out, [&](JsonReader& r) {
        Color c;
        ReadColor(r, c);
        content->AvatarColors.push_back(c);
    });
    ReadList(reader, "GameColors", "game colour", out, [&](JsonReader& r) {
        DifferentColors c;
        r.String("name", c.name);
        if (const Json* color = r.Member("color")) {
            if (color->is_object()) {
                // The nested reader carries the entry's context, so a fault inside the colour
                // still tells which entry it belongs to.
                JsonReader colorReader(*color, r.Context() + " \"color\"", &out);
                ReadColor(colorReader, c.color);
            } else {
                r.Problem("\"color\" must be an object with r, g, b and a");
            }
        }
        ReadBoxType(r, "type", c.type);
        content->GameColors.push_back(std::move(c));
    });
    ReadList(reader, "Bifurcations", "bifurcation", out, [&](JsonReader& r) {
        BifurcationData b;
        r.String("LeftTitle", b.LeftTitle);
        r.String("LeftDescription", b.LeftDescription);
        r.String("LeftImage", b.LeftImage);
        r.String("LeftImageLarge", b.LeftImageLarge);
        r.String("LeftImageIcon", b.LeftImageIcon);
        r.String("RightTitle", b.RightTitle);
        r.String("RightDescription", b.RightDescription);
        r.String("RightImage", b.RightImage);
        r.String("RightImageLarge", b.RightImageLarge);
        r.String("RightImageIcon", b.RightImageIcon);
        content->Bifurcations.push_back(std::move(b));
    });
    ReadList(reader, "BoardBoxesData", "board box icon", out, [&](JsonReader& r) {
        BoardBoxData d;
        r.String("Name", d.Name);
        ReadBoxType(r, "type", d.type);
        r.String("IconSprite", d.IconSprite);
        content->BoardBoxesData.push_back(std::move(d));
    });
    return finish(content);
}

// The path goes on as the source name, which is used only as a prefix for logged lines. A caller
// that passes a list gets the lines without the path and must add it if it wants it.
std::shared_ptr<GameScriptedContent> GameScriptedContent::LoadFromFile(const std::string& path,
                                                                       std::vector<std::string>* problems) {
    std::string error;
    // A NUL byte inside is left for the JSON reader, which refuses it with its position.
    const std::optional<std::string> text = platform::ReadFileBytes(path, error);
    if (!text) {
        const std::string line = "cannot open the catalogue file";
        if (problems)
            problems->push_back(line);
        else
            platform::Log::Error(path + ": " + line);
        return nullptr;
    }
    return LoadFrom(*text, path, problems);
}
