#include "model/persistence/persistence_system.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>

#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"
#include "platform/json/json.h"

namespace {

using platform::Json;
using platform::JsonReader;
using platform::Log;

// The labels of the eight record items, indexed by PersistanceIndePos.
constexpr const char* kLabels[] = {"Profession", "House", "Successes",   "Childs",
                                   "Sprite",     "Cards", "ActiveCards", "Path"};
constexpr int kItemCount = static_cast<int>(PersistenceSystem::PersistanceIndePos::Path) + 1;
static_assert(std::size(kLabels) == kItemCount, "every record item needs its label");

std::string Trim(const std::string& text) {
    const auto first =
        std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    const auto last =
        std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); });
    return first < last.base() ? std::string(first, last.base()) : std::string();
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            break;
        start = at + 1;
    }
    return pieces;
}

bool ParseInt(const std::string& text, int& out) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty())
        return false;
    const char* end = trimmed.data() + trimmed.size();
    const auto result = std::from_chars(trimmed.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

// The entries joined with "," and no separator after the last.
template <class List, class ToText>
std::string JoinComma(const List& list, ToText toText) {
    std::string out;
    for (const auto& entry : list) {
        if (!out.empty())
            out += ",";
        out += toText(entry);
    }
    return out;
}

std::string JoinNames(const std::vector<std::shared_ptr<BryCard>>& cards) {
    std::vector<std::string> names;
    for (const auto& card : cards) {
        if (card)
            names.push_back(card->Name);
    }
    return JoinComma(names, [](const std::string& name) { return name; });
}

// ------------------------------------------------------------------------------------------
// Writing

Json TurnJson(const BoardGameModel::Turn& turn) {
    Json actions = Json::array();
    for (const auto& action : turn.TurnActions) {
        if (action)
            actions.push_back(Json{{"Action", action->DebugToString()}});
    }
    return Json{{"TurnActions", std::move(actions)}};
}

Json CardsJson(const std::vector<std::shared_ptr<BryCard>>& cards) {
    Json out = Json::array();
    for (const auto& card : cards) {
        if (card)
            out.push_back(*card);
    }
    return out;
}

Json BoxJson(const std::shared_ptr<BryBoardBox>& box) {
    return box ? Json(*box) : Json(nullptr);
}

Json PlayerJson(const BryPlayer& p) {
    Json turns = Json::array();
    for (const auto& turn : p.Turns) {
        if (turn)
            turns.push_back(TurnJson(*turn));
    }
    Json j;
    j["Name"] = p.Name;
    j["ID"] = p.ID;
    j["Turns"] = std::move(turns);
    j["CurrentTurn"] = p.CurrentTurn ? TurnJson(*p.CurrentTurn) : Json(nullptr);
    j["IsHuman"] = p.IsHuman;
    j["sprite"] = p.sprite;
    j["Money"] = p.Money;
    j["GrownUpsInCar"] = p.GrownUpsInCar;
    j["CurrentBox"] = BoxJson(p.CurrentBox);
    j["NextBox"] = BoxJson(p.NextBox);
    j["LastRouletteVal"] = p.LastRouletteVal;
    j["LastMovementCount"] = p.LastMovementCount;
    j["MoneyBeforeChange"] = p.MoneyBeforeChange;
    j["LastMoneyAdded"] = p.LastMoneyAdded;
    j["RemainingBoxesToMove"] = p.RemainingBoxesToMove;
    j["Decision"] = p.Decision;
    j["ColorapplicationIdentifier"] = p.ColorapplicationIdentifier;
    j["HasInsurance"] = p.HasInsurance;
    j["InsuranceValue"] = p.InsuranceValue;
    j["HasShares"] = p.HasShares;
    j["SharesValue"] = p.SharesValue;
    j["SharesGoodChangesCount"] = p.SharesGoodChangesCount;
    j["SharesBadChangesCount"] = p.SharesBadChangesCount;
    j["LastSharesChangeIsPositive"] = p.LastSharesChangeIsPositive;
    j["Profession"] = p.Profession ? Json(*p.Profession) : Json(nullptr);
    j["House"] = p.House ? Json(*p.House) : Json(nullptr);
    j["Cards"] = CardsJson(p.Cards);
    j["Successes"] = p.Successes;
    j["Debt"] = p.Debt;
    j["Married"] = p.Married;
    j["Childs"] = p.Childs;
    j["ActiveCards"] = CardsJson(p.ActiveCards);
    j["DebtAcquired"] = p.DebtAcquired;
    j["EndedGame"] = p.EndedGame;
    j["MonetaryValue"] = p.MonetaryValue;
    j["PositionInCurrentGame"] = p.PositionInCurrentGame;
    return j;
}

// ------------------------------------------------------------------------------------------
// Reading

std::shared_ptr<BryBoardBox> ReadBox(JsonReader& reader, const char* key) {
    const Json* member = reader.Member(key);
    if (!member || member->is_null())
        return nullptr;
    if (!member->is_object()) {
        reader.Problem(std::string("\"") + key + "\" is not a box object");
        return nullptr;
    }
    auto box = std::make_shared<BryBoardBox>();
    std::vector<std::string> problems;
    JsonReader boxReader(*member, reader.Context() + " " + key, &problems);
    ReadBoardBox(boxReader, *box);
    for (const auto& problem : problems)
        reader.Problem(problem);
    return box;
}

std::vector<bool> ReadBools(JsonReader& reader, const char* key) {
    std::vector<bool> out;
    const Json* member = reader.Member(key);
    if (!member || !member->is_array())
        return out;
    for (const auto& value : *member) {
        if (value.is_boolean())
            out.push_back(value.get<bool>());
    }
    return out;
}

// Reads the stored fields of one player; wrong-typed members are noted and keep their defaults.
std::shared_ptr<BryPlayer> ReadPlayer(const Json& object, int position, std::vector<std::string>& problems) {
    auto p = std::make_shared<BryPlayer>();
    JsonReader r(object, "player " + std::to_string(position), &problems);
    if (!r.IsObject()) {
        problems.push_back("player " + std::to_string(position) + " is not an object");
        return nullptr;
    }
    r.String("Name", p->Name);
    r.Int("ID", p->ID);
    r.Bool("IsHuman", p->IsHuman);
    r.String("sprite", p->sprite);
    r.Float("Money", p->Money);
    r.Float("GrownUpsInCar", p->GrownUpsInCar);
    p->CurrentBox = ReadBox(r, "CurrentBox");
    p->NextBox = ReadBox(r, "NextBox");
    r.Int("LastRouletteVal", p->LastRouletteVal);
    r.Int("LastMovementCount", p->LastMovementCount);
    r.Float("MoneyBeforeChange", p->MoneyBeforeChange);
    r.Float("LastMoneyAdded", p->LastMoneyAdded);
    r.Int("RemainingBoxesToMove", p->RemainingBoxesToMove);
    r.Int("Decision", p->Decision);
    if (const Json* color = r.Member("ColorapplicationIdentifier"); color && color->is_object()) {
        JsonReader colorReader(*color, r.Context() + " colour", &problems);
        ReadColor(colorReader, p->ColorapplicationIdentifier);
    }
    r.Bool("HasInsurance", p->HasInsurance);
    r.Float("InsuranceValue", p->InsuranceValue);
    r.Bool("HasShares", p->HasShares);
    r.Float("SharesValue", p->SharesValue);
    r.Int("SharesGoodChangesCount", p->SharesGoodChangesCount);
    r.Int("SharesBadChangesCount", p->SharesBadChangesCount);
    r.Bool("LastSharesChangeIsPositive", p->LastSharesChangeIsPositive);
    if (const Json* profession = r.Member("Profession"); profession && profession->is_object()) {
        auto data = std::make_shared<ProfessionData>();
        JsonReader professionReader(*profession, r.Context() + " profession", &problems);
        ReadProfession(professionReader, *data);
        if (!data->ID.empty())
            p->Profession = std::move(data);  // an empty ID means none
    }
    if (const Json* house = r.Member("House"); house && house->is_object()) {
        auto data = std::make_shared<HouseData>();
        JsonReader houseReader(*house, r.Context() + " house", &problems);
        ReadHouse(houseReader, *data);
        if (!data->ID.empty())
            p->House = std::move(data);
    }
    r.IntList("Successes", p->Successes);
    r.Float("Debt", p->Debt);
    r.Bool("Married", p->Married);
    p->Childs = ReadBools(r, "Childs");
    r.Bool("DebtAcquired", p->DebtAcquired);
    r.Bool("EndedGame", p->EndedGame);
    r.Float("MonetaryValue", p->MonetaryValue);
    r.Int("PositionInCurrentGame", p->PositionInCurrentGame);
    // "Cards" and "ActiveCards" come back from the record, as fresh copies; "Turns" and
    // "CurrentTurn" are history that no rule reads back.
    return p;
}

// The pool card with that name; a drawn roulette card has left the pool, so the catalogue's
// card of that name stands in for it rather than the player losing the card.
std::shared_ptr<BryCard> FindCard(const std::string& name, const GameScriptedContent& content) {
    for (const auto& card : BryPlayer::CardsPool) {
        if (card && card->Name == name)
            return card;
    }
    for (const auto& card : content.Cards) {
        if (card && card->Name == name)
            return card;
    }
    return nullptr;
}

void RestoreCards(const std::string& value, const char* what, BryPlayer& p,
                  const GameScriptedContent& content, std::vector<std::shared_ptr<BryCard>>& into) {
    into.clear();
    for (const std::string& entry : Split(value, ',')) {
        const std::string name = Trim(entry);
        if (name.empty())
            continue;
        const auto source = FindCard(name, content);
        if (!source) {
            Log::Error("Saved game: " + p.Name + "'s " + what + " card \"" + name +
                       "\" is not a card of this game; it is skipped");
            continue;
        }
        into.push_back(source->GetDuplicate(&p, false));
    }
}

// Applies the items of a record to the player restored from the JSON.
void ApplyRecord(const std::string& record, BryPlayer& p, GameScriptedContent& content, std::string& road) {
    std::vector<std::string> problems;
    const std::vector<std::string> items = PersistenceSystem::RecordItems(record, &problems);
    for (const auto& problem : problems)
        Log::Error("Saved game: " + p.Name + "'s record: " + problem);
    auto item = [&](PersistenceSystem::PersistanceIndePos pos) -> const std::string& {
        return items[static_cast<std::size_t>(pos)];
    };

    // Profession and house pictures come from the catalogue again.
    if (p.Profession) {
        if (auto known = content.GetProfession(p.Profession->ID)) {
            p.Profession->ImageSource = known->ImageSource;
            p.Profession->ImageSourceWide = known->ImageSourceWide;
        } else {
            Log::Warning("Saved game: " + p.Name + "'s profession \"" + p.Profession->ID +
                         "\" is not in the catalogue");
        }
    }
    if (p.House) {
        if (auto known = content.GetHouse(p.House->ID)) {
            p.House->ImageSource = known->ImageSource;
            p.House->ImageSourceWide = known->ImageSourceWide;
        } else {
            Log::Warning("Saved game: " + p.Name + "'s house \"" + p.House->ID +
                         "\" is not in the catalogue");
        }
    }

    // Successes: the record's tokens when it has any, else the JSON's stay.
    std::vector<int> successes;
    for (const std::string& entry : Split(item(PersistenceSystem::PersistanceIndePos::Success), ',')) {
        if (Trim(entry).empty())
            continue;
        int value = 0;
        if (ParseInt(entry, value)) {
            successes.push_back(value);
        } else {
            Log::Error("Saved game: " + p.Name + "'s success token \"" + Trim(entry) +
                       "\" is not a number; skipped");
        }
    }
    if (!successes.empty())
        p.Successes = std::move(successes);

    // Children: "1" a boy, anything else a girl.
    p.Childs.clear();
    for (const std::string& entry : Split(item(PersistenceSystem::PersistanceIndePos::Childs), ',')) {
        const std::string child = Trim(entry);
        if (!child.empty())
            p.Childs.push_back(child == "1");
    }

    // Face: a position in the catalogue's faces, else the next face in rotation.
    const std::string& face = item(PersistenceSystem::PersistanceIndePos::AvatarImage);
    int index = -1;
    if (ParseInt(face, index) && index >= 0 && index < static_cast<int>(content.AvatarImages.size())) {
        p.sprite = content.AvatarImages[static_cast<std::size_t>(index)];
    } else {
        if (!face.empty() && !ParseInt(face, index)) {
            Log::Error("Saved game: " + p.Name + "'s face \"" + face +
                       "\" is not a number; the next face is used");
        }
        p.sprite = content.GetNextAvatarSprite();
    }

    RestoreCards(item(PersistenceSystem::PersistanceIndePos::Cards), "hand", p, content, p.Cards);
    RestoreCards(item(PersistenceSystem::PersistanceIndePos::ActiveCards), "active", p, content,
                 p.ActiveCards);

    road = item(PersistenceSystem::PersistanceIndePos::Path);
    if (road.empty())
        road = PersistenceSystem::kDefaultPath;
}

}  // namespace

// ------------------------------------------------------------------------------------------

std::string PersistenceSystem::GameJson(const BryGame& game) {
    Json players = Json::array();
    for (const auto& p : game.Players) {
        if (p)
            players.push_back(PlayerJson(*p));
    }
    Json j;
    j["PlayerPlayingIndex"] = game.PlayerPlayingIndex;
    j["Players"] = std::move(players);
    return platform::WriteJson(j);
}

std::string PersistenceSystem::PlayerRecord(const BryPlayer& p, const GameScriptedContent& content,
                                            const std::string& road) {
    const std::string successes = JoinComma(p.Successes, [](int token) { return std::to_string(token); });
    const std::string childs = JoinComma(p.Childs, [](bool boy) { return std::string(boy ? "1" : "0"); });
    const auto face = std::find(content.AvatarImages.begin(), content.AvatarImages.end(), p.sprite);
    const int faceIndex =
        face == content.AvatarImages.end() ? -1 : static_cast<int>(face - content.AvatarImages.begin());

    std::string record;
    record += std::string("Profession: ") + (p.Profession ? p.Profession->ID : "-1") + kLongSeparator;
    record += std::string("House: ") + (p.House ? p.House->ID : "-1") + kLongSeparator;
    record += "Successes: " + successes + kShortSeparator;
    record += "Childs: " + childs + kShortSeparator;
    record += "Sprite: " + std::to_string(faceIndex) + kLongSeparator;
    record += "Cards: " + JoinNames(p.Cards) + kShortSeparator;
    record += "ActiveCards: " + JoinNames(p.ActiveCards) + kShortSeparator;
    record += "Path: " + road + kLongSeparator;
    return record;
}

std::vector<std::string> PersistenceSystem::RecordItems(const std::string& record,
                                                        std::vector<std::string>* problems) {
    std::vector<std::string> items(kItemCount);
    const std::vector<std::string> pieces = Split(record, '|');
    if (pieces.size() < kItemCount + 1 && problems) {
        problems->push_back("has " + std::to_string(pieces.size()) + " pieces instead of 9");
    }
    // Each item is found by its label: at its own position when the record is whole, anywhere
    // when pieces are missing or out of place.
    auto labelOf = [](const std::string& piece) { return Trim(piece.substr(0, piece.find(':'))); };
    for (int i = 0; i < kItemCount; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        const std::string* found = nullptr;
        if (at < pieces.size() && pieces[at].find(':') != std::string::npos &&
            labelOf(pieces[at]) == kLabels[i]) {
            found = &pieces[at];
        } else {
            for (const auto& piece : pieces) {
                if (piece.find(':') != std::string::npos && labelOf(piece) == kLabels[i]) {
                    found = &piece;
                    break;
                }
            }
        }
        if (!found) {
            if (problems)
                problems->push_back(std::string("the item \"") + kLabels[i] + "\" is missing");
            continue;
        }
        items[at] = Trim(found->substr(found->find(':') + 1));
    }
    return items;
}

bool PersistenceSystem::Save(const BryGame& game, const GameScriptedContent& content,
                             const RoadNameOf& roadOf) {
    const std::string gameText = GameJson(game);
    std::vector<std::string> records(kSeats);
    for (int i = 0; i < kSeats; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        if (at < game.Players.size() && game.Players[at]) {
            const BryPlayer& p = *game.Players[at];
            records[at] = PlayerRecord(p, content, roadOf ? roadOf(p) : std::string());
        }
    }
    if (game.Players.size() > kSeats) {
        Log::Warning("Saved game: only the first 4 of " + std::to_string(game.Players.size()) +
                     " players have a record");
    }
    platform::PrefsTransaction transaction;
    if (!transaction.Active()) {
        Log::Error("Saved game: the preference store refused the save; the previous save is kept");
        return false;
    }
    platform::PlayerPrefs::SetString(kGameKey, gameText);
    for (int i = 0; i < kSeats; ++i)
        platform::PlayerPrefs::SetString(PlayerKey(i), records[static_cast<std::size_t>(i)]);
    if (!transaction.Commit()) {
        Log::Error("Saved game: the preference store couldn't write the save; the previous save is kept");
        return false;
    }
    return true;
}

PersistenceSystem::LoadResult PersistenceSystem::Load(GameScriptedContent& content) {
    LoadResult result;
    const std::string text = platform::PlayerPrefs::GetString(kGameKey);
    if (Trim(text).empty()) {
        result.error = "no saved game";
        return result;
    }
    Json root;
    std::string parseError;
    if (!platform::ParseJson(text, root, parseError)) {
        result.error = "the saved game is not valid JSON (" + parseError + ")";
        Log::Error("Saved game: " + result.error + "; it is left in the store as it is");
        return result;
    }
    const Json* players = root.is_object() && root.contains("Players") ? &root["Players"] : nullptr;
    if (!players || !players->is_array() || players->empty()) {
        result.error = "the saved game has no players";
        Log::Error("Saved game: " + result.error + "; it is left in the store as it is");
        return result;
    }

    auto game = std::make_unique<BryGame>();
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < players->size(); ++i) {
        auto p = ReadPlayer((*players)[i], static_cast<int>(i), problems);
        if (!p) {
            result.error = "player " + std::to_string(i) + " of the saved game can't be read";
            Log::Error("Saved game: " + result.error + "; it is left in the store as it is");
            return result;
        }
        game->Players.push_back(std::move(p));
    }
    for (const auto& problem : problems)
        Log::Error("Saved game: " + problem + "; the value is left at its default");

    int index = 0;
    JsonReader reader(root, "saved game", nullptr);
    if (!reader.Int("PlayerPlayingIndex", index) || index < 0 ||
        index >= static_cast<int>(game->Players.size())) {
        Log::Error(
            "Saved game: \"PlayerPlayingIndex\" is missing or outside the players; the first player plays");
        index = 0;
    }
    game->PlayerPlayingIndex = index;
    game->SetCurrentPlayer(game->Players[static_cast<std::size_t>(index)].get());

    for (std::size_t i = 0; i < game->Players.size(); ++i) {
        BryPlayer& p = *game->Players[i];
        const std::string record = i < static_cast<std::size_t>(kSeats)
                                       ? platform::PlayerPrefs::GetString(PlayerKey(static_cast<int>(i)))
                                       : std::string();
        std::string road = kDefaultPath;
        if (Trim(record).empty()) {
            Log::Warning("Saved game: " + p.Name + " has no record; face, cards and road start afresh");
            p.sprite = p.sprite.empty() ? content.GetNextAvatarSprite() : p.sprite;
        } else {
            ApplyRecord(record, p, content, road);
        }
        result.pathsPlayers.push_back(road);
    }
    result.game = std::move(game);
    return result;
}

bool PersistenceSystem::IsGameInProgress() {
    return !platform::PlayerPrefs::GetString(kGameKey).empty();
}

void PersistenceSystem::DeleteAllPrefs() {
    platform::PrefsTransaction transaction;
    platform::PlayerPrefs::DeleteKey(kGameKey);
    for (int i = 0; i < kSeats; ++i)
        platform::PlayerPrefs::DeleteKey(PlayerKey(i));
    transaction.Commit();
    platform::PlayerPrefs::Save();
}
