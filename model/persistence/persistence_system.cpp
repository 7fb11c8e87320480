#include "model/persistence/persistence_system.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "model/stored_members.h"
#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"
#include "platform/json/json.h"

// Declared ahead of the member lists and defined after them, because its body writes through
// kPlayerMembers.
void to_json(platform::Json& j, const BryPlayer& p);

namespace {

using platform::Json;
using platform::JsonReader;
using platform::Log;

// The labels of the eight record items, indexed by PersistanceIndePos.
constexpr const char* kLabels[] = {"Profession", "House", "Successes",   "Childs",
                                   "Sprite",     "Cards", "ActiveCards", "Path"};
// The count is derived from Path, so Path has to stay the last item of the enumeration; an item
// added after it would be neither labelled nor read.
constexpr int kItemCount = static_cast<int>(PersistenceSystem::PersistanceIndePos::Path) + 1;
static_assert(std::size(kLabels) == kItemCount, "every record item needs its label");

// The value of each item of a record, or nothing for an item the record does not hold.
using RecordValues = std::vector<std::optional<std::string>>;

// The lambdas take unsigned char because isspace is undefined for negative values, which the bytes
// of accented names can be where char is signed. For a text of only spaces, first is the end and
// last.base() the beginning, so the comparison fails and the result is empty.
std::string Trim(const std::string& text) {
    const auto first =
        std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    const auto last =
        std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); });
    return first < last.base() ? std::string(first, last.base()) : std::string();
}

// Gives one piece more than there are separators, empty pieces included: "a,b," gives "a", "b" and
// "", and an empty text gives one empty piece. Callers that read lists therefore skip empty
// entries.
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

// The whole trimmed text has to be a number: " 12 " gives 12, while "12x" stops before the end and
// is refused, as is a value too large for int. On failure out may still have changed (12 for
// "12x"), so it must not be used then.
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
        // The comma depends on the text so far and not on the position, so empty entries at the
        // front leave no separator behind.
        if (!out.empty())
            out += ",";
        out += toText(entry);
    }
    return out;
}

std::string JoinNames(const std::vector<std::shared_ptr<BryCard>>& cards) {
    // Null cards are dropped before joining, so they leave no empty names between commas.
    std::vector<std::string> names;
    for (const auto& card : cards) {
        if (card)
            names.push_back(card->Name);
    }
    return JoinComma(names, [](const std::string& name) { return name; });
}

// ------------------------------------------------------------------------------------------
// The stored members of the "Game" text: the game, and each player in it. Each list is used
// both to write the text and to read it back.

Json TurnJson(const BoardGameModel::Turn& turn) {
    Json actions = Json::array();
    for (const auto& action : turn.TurnActions) {
        if (action)
            actions.push_back(Json{{"Action", action.DebugToString()}});
    }
    return Json{{"TurnActions", std::move(actions)}};
}

// While the game's text is written (GameJson), each player's turns are a placeholder that the
// text of its turns replaces, written once per turn rather than at every save.
thread_local bool turnsSpliced = false;
constexpr const char* kTurnsPlaceholder = "\"Turns\":\"\"";

// The player's finished turns as the text of the array's entries: the turns filed since the
// last time are written and added to what was written then.
const std::string& TurnsText(const BryPlayer& p) {
    BryPlayer::WrittenTurns& written = p.writtenTurns;
    const bool still = written.count <= p.Turns.size() &&
                       (written.count == 0 || p.Turns[written.count - 1].get() == written.last);
    if (!still)
        written = {};
    for (; written.count < p.Turns.size(); ++written.count) {
        const auto& turn = p.Turns[written.count];
        written.last = turn.get();
        if (!turn)
            continue;
        if (!written.text.empty())
            written.text += ',';
        written.text += platform::WriteJson(TurnJson(*turn));
    }
    return written.text;
}

// A player's turns are history: no rule reads them, but a resumed game keeps them for its saves.
void WriteTurns(Json& object, const char* name, const BryPlayer& p) {
    if (turnsSpliced) {
        object[name] = "";
        return;
    }
    Json turns = Json::array();
    for (const auto& turn : p.Turns) {
        if (turn)
            turns.push_back(TurnJson(*turn));
    }
    object[name] = std::move(turns);
}

void WriteCurrentTurn(Json& object, const char* name, const BryPlayer& p) {
    // The key is written in both cases, with null when no turn is under way.
    object[name] = p.CurrentTurn ? TurnJson(*p.CurrentTurn) : Json(nullptr);
}

// An action of a turn read back from a saved game: the text it was saved as, written again by the
// next save. It is history: it never acts.
class SavedTurnAction final : public BoardGameModel::TurnAction {
  public:
    explicit SavedTurnAction(std::string text) : TurnAction(nullptr), text_(std::move(text)) {}
    void ProccessAction(BoardGameModel::Player*) override {}
    std::string DebugToString() const override { return text_; }

  private:
    std::string text_;
};

// A turn as TurnJson wrote it. History is never a reason to refuse a saved game: what is not a
// turn's shape is left out, with a warning, and the rest kept.
std::unique_ptr<BoardGameModel::Turn> ReadTurn(const Json& value, const std::string& where,
                                               const BryPlayer& p) {
    auto turn = std::make_unique<BoardGameModel::Turn>();
    const Json* actions =
        value.is_object() && value.contains("TurnActions") ? &value["TurnActions"] : nullptr;
    if (!actions || !actions->is_array()) {
        Log::Warning("Saved game: " + p.Name + "'s " + where + " is not a turn; it is kept empty");
        return turn;
    }
    for (const Json& action : *actions) {
        const Json* text = action.is_object() && action.contains("Action") ? &action["Action"] : nullptr;
        if (text && text->is_string())
            turn->AddTurnAction(std::make_unique<SavedTurnAction>(text->get<std::string>()));
        else
            Log::Warning("Saved game: an action of " + p.Name + "'s " + where +
                         " is not one; it is left out");
    }
    return turn;
}

// The finished turns come back, so that the next save still holds the whole match.
void ReadTurns(JsonReader& reader, const char* name, BryPlayer& p) {
    const Json* member = reader.Member(name);
    if (!member)
        return;
    if (!member->is_array()) {
        Log::Warning("Saved game: " + p.Name + "'s turns are not a list; the player keeps none");
        return;
    }
    p.Turns.clear();
    p.Turns.reserve(member->size());
    for (std::size_t i = 0; i < member->size(); ++i)
        p.Turns.push_back(ReadTurn((*member)[i], "turn " + std::to_string(i + 1), p));
}

void ReadCurrentTurn(JsonReader& reader, const char* name, BryPlayer& p) {
    const Json* member = reader.Member(name);
    if (!member || member->is_null())
        return;
    p.CurrentTurn = ReadTurn(*member, "turn in play", p);
}

using PlayerMember = StoredMember<BryPlayer>;

constexpr PlayerMember kPlayerMembers[] = {
    PlayerMember::Value<&BryPlayer::Name>("Name"),
    PlayerMember::Value<&BryPlayer::ID>("ID"),
    {"Turns", &WriteTurns, &ReadTurns},
    {"CurrentTurn", &WriteCurrentTurn, &ReadCurrentTurn},
    PlayerMember::Value<&BryPlayer::IsHuman>("IsHuman"),
    PlayerMember::Value<&BryPlayer::sprite>("sprite"),
    PlayerMember::Value<&BryPlayer::Money>("Money"),
    PlayerMember::Value<&BryPlayer::GrownUpsInCar>("GrownUpsInCar"),
    PlayerMember::Object<&BryPlayer::CurrentBox, &ReadBoardBox>("CurrentBox"),
    PlayerMember::Object<&BryPlayer::NextBox, &ReadBoardBox>("NextBox"),
    PlayerMember::Value<&BryPlayer::LastRouletteVal>("LastRouletteVal"),
    PlayerMember::Value<&BryPlayer::LastMovementCount>("LastMovementCount"),
    PlayerMember::Value<&BryPlayer::MoneyBeforeChange>("MoneyBeforeChange"),
    PlayerMember::Value<&BryPlayer::LastMoneyAdded>("LastMoneyAdded"),
    PlayerMember::Value<&BryPlayer::RemainingBoxesToMove>("RemainingBoxesToMove"),
    PlayerMember::Value<&BryPlayer::Decision>("Decision"),
    PlayerMember::Nested<&BryPlayer::ColorapplicationIdentifier, &ReadColor>("ColorapplicationIdentifier"),
    PlayerMember::Value<&BryPlayer::HasInsurance>("HasInsurance"),
    PlayerMember::Value<&BryPlayer::InsuranceValue>("InsuranceValue"),
    PlayerMember::Value<&BryPlayer::HasShares>("HasShares"),
    PlayerMember::Value<&BryPlayer::SharesValue>("SharesValue"),
    PlayerMember::Value<&BryPlayer::SharesGoodChangesCount>("SharesGoodChangesCount"),
    PlayerMember::Value<&BryPlayer::SharesBadChangesCount>("SharesBadChangesCount"),
    PlayerMember::Value<&BryPlayer::LastSharesChangeIsPositive>("LastSharesChangeIsPositive"),
    PlayerMember::Object<&BryPlayer::Profession, &ReadProfession>("Profession"),
    PlayerMember::Object<&BryPlayer::House, &ReadHouse>("House"),
    PlayerMember::ObjectList<&BryPlayer::Cards, &ReadCard>("Cards"),
    PlayerMember::Value<&BryPlayer::Successes>("Successes"),
    PlayerMember::Value<&BryPlayer::Debt>("Debt"),
    PlayerMember::Value<&BryPlayer::Married>("Married"),
    PlayerMember::Value<&BryPlayer::Childs>("Childs"),
    PlayerMember::ObjectList<&BryPlayer::ActiveCards, &ReadCard>("ActiveCards"),
    PlayerMember::Value<&BryPlayer::DebtAcquired>("DebtAcquired"),
    PlayerMember::Value<&BryPlayer::EndedGame>("EndedGame"),
    PlayerMember::Value<&BryPlayer::MonetaryValue>("MonetaryValue"),
    PlayerMember::Value<&BryPlayer::PositionInCurrentGame>("PositionInCurrentGame"),
};

// Reads the stored members of one player; a member of the wrong type is noted and keeps its
// construction value.
void ReadPlayer(JsonReader& reader, BryPlayer& p) {
    ReadMembers(kPlayerMembers, reader, p);
    // A profession or house written with an empty identifier is none.
    if (p.Profession && p.Profession->ID.empty())
        p.Profession.reset();
    if (p.House && p.House->ID.empty())
        p.House.reset();
}

using GameMember = StoredMember<BryGame>;

// An index outside the players is not caught by this list; Load checks it once both members have
// been read.
constexpr GameMember kGameMembers[] = {
    GameMember::Value<&BryGame::PlayerPlayingIndex>("PlayerPlayingIndex"),
    GameMember::ObjectList<&BryGame::Players, &ReadPlayer>("Players"),
};

// ------------------------------------------------------------------------------------------
// Reading the player records

// Each item of a record found by its label: at its own position when the record is whole,
// anywhere when pieces are missing or out of place. An item not found is noted in problems.
RecordValues FindRecordItems(const std::string& record, std::vector<std::string>* problems) {
    // Starts with every item absent, so an item that is not found needs no further handling.
    RecordValues items(kItemCount);
    const std::vector<std::string> pieces = Split(record, '|');
    // A whole record ends each of its eight items with a separator, so splitting it gives nine
    // pieces, the last one empty. A shorter record is reported but still searched for the items it
    // has.
    if (pieces.size() < kItemCount + 1 && problems) {
        problems->push_back("has " + std::to_string(pieces.size()) + " pieces instead of 9");
    }
    auto labelOf = [](const std::string& piece) { return Trim(piece.substr(0, piece.find(':'))); };
    for (int i = 0; i < kItemCount; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        const std::string* found = nullptr;
        // The piece at the item's own position is tried first, so if a label occurs twice the one
        // in place wins over an earlier one. The colon test matters because labelOf returns the
        // whole piece when there is no colon, and a bare "House" would pass for the label.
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
        // Cuts at the first colon only, so "Path: a:b" gives "a:b". A label with nothing after it
        // gives an empty string, which is not the same as an absent item: "Cards:" empties the
        // hand, while a missing item keeps the cards of the JSON text.
        items[at] = Trim(found->substr(found->find(':') + 1));
    }
    return items;
}

// The catalogue's card with that name (a drawn roulette card has left the pool, so the pool
// cannot be asked: the player would lose the card).
std::shared_ptr<BryCard> FindCard(const std::string& name, const GameScriptedContent& content) {
    for (const auto& card : content.Cards) {
        if (card && card->Name == name)
            return card;
    }
    return nullptr;
}

// Into a hand or the list of cards in play.
template <class CardList>
void RestoreCards(const std::string& value, const char* what, BryPlayer& p,
                  const GameScriptedContent& content, CardList& into) {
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

// Cards read from the "Game" text keep what the text says of them and become this player's, with
// an identifier of their own in this run.
void AdoptCards(BryPlayer& p, const std::vector<std::shared_ptr<BryCard>>& cards) {
    for (const auto& card : cards) {
        if (card && card->ownerPlayer != &p) {
            card->ID = p.game ? p.game->CardUniqueID++ : BryCard::DetachedCardUniqueID++;
            card->ownerPlayer = &p;
        }
    }
}

// The face the record names, or the one the "Game" text gives when the record names none; a face
// that is not in the catalogue is replaced by the next one.
void RestoreFace(const std::optional<std::string>& item, BryPlayer& p, GameScriptedContent& content) {
    const auto& faces = content.AvatarImages;
    // Without an item the sprite name from the JSON text is the only source, and it stands if the
    // catalogue still has it.
    if (!item) {
        if (std::find(faces.begin(), faces.end(), p.sprite) != faces.end())
            return;
        const std::string was = p.sprite;
        p.sprite = content.GetNextAvatarSprite();
        Log::Warning("Saved game: " + p.Name + "'s face \"" + was +
                     "\" is not in the catalogue; the face \"" + p.sprite + "\" is used");
        return;
    }
    int index = -1;
    // With 20 faces, "3" picks the fourth, while "20" and "-1" go on to the replacement below.
    // PlayerRecord writes -1 for a sprite the catalogue did not have at the time of saving.
    if (ParseInt(*item, index) && index >= 0 && index < static_cast<int>(faces.size())) {
        p.sprite = faces[static_cast<std::size_t>(index)];
        return;
    }
    p.sprite = content.GetNextAvatarSprite();
    // Parsing again separates the two kinds of failure: an empty item or a number out of range is
    // a warning, and a text that is no number is an error. All of them have already been given the
    // next face.
    if (item->empty() || ParseInt(*item, index)) {
        Log::Warning("Saved game: " + p.Name + "'s face " +
                     (item->empty() ? "is not given" : *item + " is not in the catalogue") + "; the face \"" +
                     p.sprite + "\" is used");
    } else {
        Log::Error("Saved game: " + p.Name + "'s face \"" + *item + "\" is not a number; the face \"" +
                   p.sprite + "\" is used");
    }
}

// Applies the items of a record to the player read from the "Game" text. An item the record does
// not hold (all of them, for an empty record) leaves the player as the text has it.
void ApplyRecord(const RecordValues& items, BryPlayer& p, GameScriptedContent& content, std::string& road) {
    auto item = [&](PersistenceSystem::PersistanceIndePos pos) -> const std::optional<std::string>& {
        return items[static_cast<std::size_t>(pos)];
    };

    // Successes: the record's tokens when it has any, else the text's stay.
    if (const auto& tokens = item(PersistenceSystem::PersistanceIndePos::Success)) {
        std::vector<int> successes;
        for (const std::string& entry : Split(*tokens, ',')) {
            if (Trim(entry).empty())
                continue;
            int value = 0;
            // A bad token is dropped by itself, so "3,x,5" restores 3 and 5.
            if (ParseInt(entry, value)) {
                successes.push_back(value);
            } else {
                Log::Error("Saved game: " + p.Name + "'s success token \"" + Trim(entry) +
                           "\" is not a number; skipped");
            }
        }
        if (!successes.empty())
            p.Successes = std::move(successes);
    }

    // Children: "1" a boy, anything else a girl.
    if (const auto& childs = item(PersistenceSystem::PersistanceIndePos::Childs)) {
        // Cleared as soon as the item is present, so an empty one means no children. "1,0,1"
        // becomes true, false, true.
        p.Childs.clear();
        for (const std::string& entry : Split(*childs, ',')) {
            const std::string child = Trim(entry);
            if (!child.empty())
                p.Childs.push_back(child == "1");
        }
    }

    RestoreFace(item(PersistenceSystem::PersistanceIndePos::AvatarImage), p, content);

    if (const auto& cards = item(PersistenceSystem::PersistanceIndePos::Cards))
        RestoreCards(*cards, "hand", p, content, p.Cards);
    if (const auto& cards = item(PersistenceSystem::PersistanceIndePos::ActiveCards))
        RestoreCards(*cards, "active", p, content, p.ActiveCards);
    // Runs after both lists have their final contents and also when the record held neither, since
    // cards kept from the JSON text still need an owner and an identifier.
    AdoptCards(p, p.Cards);
    AdoptCards(p, p.ActiveCards);

    const auto& path = item(PersistenceSystem::PersistanceIndePos::Path);
    // A missing item and an empty one are treated alike here, so the caller gets a road for every
    // player.
    road = path ? *path : std::string();
    if (road.empty()) {
        road = PersistenceSystem::kDefaultPath;
        Log::Warning("Saved game: " + p.Name + "'s road is not given; the piece goes on " + road);
    }
}

// A saved profession or house that is the catalogue's in every stored member becomes the
// catalogue's own record again, as it was in the game that was saved: the offers that leave out
// what the player owns know it by that record.
template <class Record>
void TakeCatalogueRecord(std::shared_ptr<Record>& owned, const std::shared_ptr<Record>& known) {
    // Comparing the JSON forms covers exactly the members that are stored. If one differs, say a
    // saved salary of 3000 against 3500 in the catalogue, the player keeps the saved record and
    // its terms.
    Json saved;
    Json catalogue;
    to_json(saved, *owned);
    to_json(catalogue, *known);
    if (saved == catalogue)
        owned = known;
}

// Profession and house pictures come from the catalogue again.
void RestorePictures(BryPlayer& p, const GameScriptedContent& content) {
    // The pictures are copied before TakeCatalogueRecord compares the records. In the other order
    // a picture renamed in the catalogue would make otherwise equal records differ, and the player
    // would keep a separate copy. The house below follows the same order.
    if (p.Profession) {
        if (auto known = content.GetProfession(p.Profession->ID)) {
            p.Profession->ImageSource = known->ImageSource;
            p.Profession->ImageSourceWide = known->ImageSourceWide;
            TakeCatalogueRecord(p.Profession, known);
        } else {
            Log::Warning("Saved game: " + p.Name + "'s profession \"" + p.Profession->ID +
                         "\" is not in the catalogue");
        }
    }
    if (p.House) {
        if (auto known = content.GetHouse(p.House->ID)) {
            p.House->ImageSource = known->ImageSource;
            p.House->ImageSourceWide = known->ImageSourceWide;
            TakeCatalogueRecord(p.House, known);
        } else {
            Log::Warning("Saved game: " + p.Name + "'s house \"" + p.House->ID +
                         "\" is not in the catalogue");
        }
    }
}

// A player who holds a roulette card, in the hand or in play, has drawn one and never draws a
// second.
bool HoldsRouletteCard(const BryPlayer& p) {
    auto roulette = [](const std::shared_ptr<BryCard>& card) {
        return card && card->CardAction == BryCard::CardActions::PayOnRouletteValue;
    };
    return std::any_of(p.Cards.begin(), p.Cards.end(), roulette) ||
           std::any_of(p.ActiveCards.begin(), p.ActiveCards.end(), roulette);
}

// What the "Game" text is, for a reason that names it.
std::string KindOf(const Json& value) {
    // The JSON library keeps integers, unsigned integers and floating-point numbers as separate
    // types; the default case gives all three one name.
    switch (value.type()) {
        case Json::value_t::array:
            return "a list";
        case Json::value_t::string:
            return "a text";
        case Json::value_t::boolean:
            return "true or false";
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        default:
            return "a number";
    }
}

// Parses the saved game's text. A check keeps each player's "Turns" and "CurrentTurn" empty
// (a player's members are at depth 3) and builds none of what they hold; the text is checked
// whole all the same, and a text that is not JSON is refused with the reader's reason.
bool ParseSave(const std::string& text, PersistenceSystem::Reading reading, Json& root, std::string& error) {
    if (reading == PersistenceSystem::Reading::Check && !platform::EmbeddedNul(text)) {
        bool inHistory = false;
        const Json::parser_callback_t keep = [&inHistory](int depth, Json::parse_event_t event,
                                                          Json& parsed) {
            if (inHistory) {
                if (depth > 3)
                    return false;
                if (event == Json::parse_event_t::array_end || event == Json::parse_event_t::object_end ||
                    event == Json::parse_event_t::value)
                    inHistory = false;
                return true;
            }
            if (depth == 3 && event == Json::parse_event_t::key && parsed.is_string()) {
                const std::string& key = parsed.get_ref<const std::string&>();
                inHistory = key == "Turns" || key == "CurrentTurn";
            }
            return true;
        };
        root = Json::parse(text.begin(), text.end(), keep, false);
        if (!root.is_discarded())
            return true;
    }
    return platform::ParseJson(text, root, error);
}

// Why the "Game" text cannot be a saved game, or nothing when its shape is one: an object
// whose "Players" lists one to four players.
std::optional<std::string> ShapeProblem(const Json& root) {
    // The order of the tests matters: the root has to be an object before a member is sought, and
    // contains comes before the const lookup, which must not be used for a missing key. An empty
    // list counts as having no players, while a null "Players" is reported as the wrong kind.
    if (!root.is_object())
        return "the saved game is " + KindOf(root) + ", not a game object";
    const Json* players = root.contains("Players") ? &root["Players"] : nullptr;
    if (!players || (players->is_array() && players->empty()))
        return std::string("the saved game has no players");
    if (!players->is_array())
        return "the saved game's \"Players\" is " + KindOf(*players) + ", not a list of players";
    // Seats beyond kSeats have no record key, so a longer list is refused here before any player
    // is built.
    if (players->size() > static_cast<std::size_t>(PersistenceSystem::kSeats)) {
        return "the saved game lists " + std::to_string(players->size()) + " players; a game has at most " +
               std::to_string(PersistenceSystem::kSeats);
    }
    return std::nullopt;
}

}  // namespace

void to_json(Json& j, const BryPlayer& p) {
    j = WriteMembers(kPlayerMembers, p);
}

// ------------------------------------------------------------------------------------------

std::string PersistenceSystem::GameJson(const BryGame& game) {
    turnsSpliced = true;
    const std::string text = platform::WriteJson(WriteMembers(kGameMembers, game));
    turnsSpliced = false;
    // Each player's placeholder, in turn order ("Turns" is no key of anything inside a player,
    // and a quote inside a text is escaped), becomes the array of its turns.
    const std::string placeholder = kTurnsPlaceholder;
    std::string out;
    std::size_t from = 0;
    for (const auto& p : game.Players) {
        if (!p)
            continue;
        const std::size_t at = text.find(placeholder, from);
        if (at == std::string::npos)
            break;
        const std::string& turns = TurnsText(*p);
        out.reserve(text.size() + turns.size() + 16);
        out.append(text, from, at - from);
        out += "\"Turns\":[";
        out += turns;
        out += ']';
        from = at + placeholder.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

std::string PersistenceSystem::PlayerRecord(const BryPlayer& p, const GameScriptedContent& content,
                                            const std::string& road) {
    const std::string successes = JoinComma(p.Successes, [](int token) { return std::to_string(token); });
    const std::string childs = JoinComma(p.Childs, [](bool boy) { return std::string(boy ? "1" : "0"); });
    // The record keeps the position of the face and not its name, and on loading a valid position
    // overrides the sprite name in the JSON text. Reordering AvatarImages therefore changes the
    // faces of games already saved.
    const auto face = std::find(content.AvatarImages.begin(), content.AvatarImages.end(), p.sprite);
    const int faceIndex =
        face == content.AvatarImages.end() ? -1 : static_cast<int>(face - content.AvatarImages.begin());

    std::string record;
    // The items follow the order of kLabels, so FindRecordItems meets each at its own position.
    // For profession and house, -1 means none, but ApplyRecord does not read these two items; Load
    // takes both from the JSON text.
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
    std::vector<std::string> items;
    // Absent items become empty strings, so the result has one entry per label, but a missing item
    // can then be told from an empty one only through problems.
    for (const auto& item : FindRecordItems(record, problems))
        items.push_back(item.value_or(std::string()));
    return items;
}

bool PersistenceSystem::Save(const BryGame& game, const GameScriptedContent& content,
                             const RoadNameOf& roadOf) {
    // The texts are all built before the transaction opens, so the roadOf callback does not run
    // inside it.
    const std::string gameText = GameJson(game);
    // Seats without a player keep an empty record, which is written too. Saving a two-player game
    // over a four-player one thus blanks the third and fourth records and leaves none from the old
    // game.
    std::vector<std::string> records(kSeats);
    for (int i = 0; i < kSeats; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        if (at < game.Players.size() && game.Players[at]) {
            const BryPlayer& p = *game.Players[at];
            // Without a callback the road is left empty, and Load then puts the piece on the
            // default path.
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
    // One write that fails fails the save: the transaction is then rolled back whole.
    bool written = platform::PlayerPrefs::SetString(kGameKey, gameText);
    // Stops at the first failed write, and the later steps test the same flag, so no commit is
    // attempted after a failure.
    for (int i = 0; i < kSeats && written; ++i)
        written = platform::PlayerPrefs::SetString(PlayerKey(i), records[static_cast<std::size_t>(i)]);
    written = written && platform::PlayerPrefs::SetString(kFortunesKey, FortunesJson(game));
    if (!written || !transaction.Commit()) {
        Log::Error("Saved game: the preference store couldn't write the save; the previous save is kept");
        return false;
    }
    return true;
}

PersistenceSystem::LoadResult PersistenceSystem::Load(GameScriptedContent& content) {
    return Load(content, Reading::Whole);
}

PersistenceSystem::LoadResult PersistenceSystem::Load(GameScriptedContent& content, Reading reading) {
    LoadResult result;
    auto unreadable = [&](std::string reason) {
        result.error = std::move(reason);
        Log::Error("Saved game: " + result.error + "; it is left in the store as it is");
        return std::move(result);
    };
    const std::string text = platform::PlayerPrefs::GetString(kGameKey);
    // A row of another kind (a number where the text belongs) is a save that can't be read, not
    // the absence of one.
    if (const auto kind = platform::PlayerPrefs::KindOf(kGameKey);
        kind && *kind != platform::PlayerPrefs::ValueKind::String)
        return unreadable("the saved game is stored as a number, not as its text");
    if (text.empty()) {
        result.error = "no saved game";
        return result;
    }
    // A saved game that is there but is not one is reported, so that a new game is not taken to
    // be free to overwrite it.
    if (Trim(text).empty())
        return unreadable("the saved game holds only spaces");
    Json root;
    std::string parseError;
    if (!ParseSave(text, reading, root, parseError))
        return unreadable("the saved game is not valid JSON (" + parseError + ")");
    if (const auto problem = ShapeProblem(root))
        return unreadable(*problem);

    auto game = std::make_unique<BryGame>();
    std::vector<std::string> problems;
    JsonReader reader(root, "game", &problems);
    ReadMembers(kGameMembers, reader, *game);
    if (!problems.empty()) {
        for (const auto& problem : problems)
            Log::Error("Saved game: " + problem);
        std::string reason = problems.front();
        if (problems.size() > 1)
            reason += " (and " + std::to_string(problems.size() - 1) + " more wrong members)";
        return unreadable(reason);
    }

    const int count = static_cast<int>(game->Players.size());
    if (game->PlayerPlayingIndex < 0 || game->PlayerPlayingIndex >= count) {
        Log::Error("Saved game: \"PlayerPlayingIndex\" " +
                   (reader.Has("PlayerPlayingIndex")
                        ? std::to_string(game->PlayerPlayingIndex) + " is outside the players"
                        : std::string("is missing")) +
                   "; the first player plays");
        game->PlayerPlayingIndex = 0;
    }
    game->SetCurrentPlayer(game->Players[static_cast<std::size_t>(game->PlayerPlayingIndex)].get());
    // The players sit at this game: the cards they are given below take its identifiers.
    for (const auto& p : game->Players)
        p->game = game.get();

    for (int i = 0; i < count; ++i) {
        BryPlayer& p = *game->Players[static_cast<std::size_t>(i)];
        const std::string record = platform::PlayerPrefs::GetString(PlayerKey(i));
        RecordValues items(kItemCount);
        if (Trim(record).empty()) {
            Log::Warning("Saved game: " + p.Name + " has no record; the saved game's own values stand");
        } else {
            std::vector<std::string> recordProblems;
            items = FindRecordItems(record, &recordProblems);
            for (const auto& problem : recordProblems)
                Log::Error("Saved game: " + p.Name + "'s record: " + problem);
        }
        RestorePictures(p, content);
        std::string road;
        ApplyRecord(items, p, content, road);
        p.hadPayOnRouletteValueCard = HoldsRouletteCard(p);
        result.pathsPlayers.push_back(road);
    }
    if (const std::string fortunes = platform::PlayerPrefs::GetString(kFortunesKey); !fortunes.empty())
        ReadFortunes(fortunes, *game);
    // The pool of the resumed game: the roulette cards its players hold stay out of it.
    game->FillCardsPool(content);
    result.game = std::move(game);
    return result;
}

std::string PersistenceSystem::FortunesJson(const BryGame& game) {
    Json players = Json::array();
    for (const auto& p : game.Players) {
        // Histories are keyed by player ID and not by position, so skipping a null player does not
        // shift the others.
        if (p)
            players.push_back(Json{{"ID", p->ID}, {"Fortunes", p->FortuneAfterTurns}});
    }
    return Json{{"Players", std::move(players)}}.dump();
}

void PersistenceSystem::ReadFortunes(const std::string& text, BryGame& game) {
    Json root;
    std::string parseError;
    const bool parsed = platform::ParseJson(text, root, parseError);
    // The tests run from left to right, so the root is looked at only after a successful parse and
    // indexed only when the key is there.
    const Json* players = parsed && root.is_object() && root.contains("Players") ? &root["Players"] : nullptr;
    if (!players || !players->is_array()) {
        Log::Warning("Saved game: the fortunes are not readable; the history starts now");
        return;
    }
    for (const Json& entry : *players) {
        // Everything the conversions below need is checked first, since they throw on a value of
        // the wrong type. One entry that is no number, as in [10, "x"], drops that player's whole
        // history and leaves the others.
        const bool shaped = entry.is_object() && entry.contains("ID") && entry["ID"].is_number_integer() &&
                            entry.contains("Fortunes") && entry["Fortunes"].is_array() &&
                            std::all_of(entry["Fortunes"].begin(), entry["Fortunes"].end(),
                                        [](const Json& v) { return v.is_number(); });
        BryPlayer* p = shaped ? game.GetPlayerWithID(entry["ID"].get<int>()) : nullptr;
        if (!p) {
            Log::Warning("Saved game: a fortune history that fits no player is left out");
            continue;
        }
        // The history is replaced, so if two entries carry the same ID the later one stands.
        p->FortuneAfterTurns.clear();
        for (const Json& v : entry["Fortunes"])
            p->FortuneAfterTurns.push_back(v.get<float>());
    }
}

bool PersistenceSystem::IsGameInProgress() {
    const auto kind = platform::PlayerPrefs::KindOf(kGameKey);
    if (kind && *kind != platform::PlayerPrefs::ValueKind::String)
        return true;  // there, though unreadable: resuming says so rather than a new game overwriting it
    return !platform::PlayerPrefs::GetString(kGameKey).empty();
}

void PersistenceSystem::DeleteAllPrefs() {
    // Removes the same keys that Save writes, and no other preferences. Grouping them in a
    // transaction keeps the game text, the records and the fortunes together.
    platform::PrefsTransaction transaction;
    platform::PlayerPrefs::DeleteKey(kGameKey);
    for (int i = 0; i < kSeats; ++i)
        platform::PlayerPrefs::DeleteKey(PlayerKey(i));
    platform::PlayerPrefs::DeleteKey(kFortunesKey);
    transaction.Commit();
    platform::PlayerPrefs::Save();
}
