/*
 * Turns a typed line into one action on the match and a list of lines to answer with. Execute
 * splits the line into words, finds the command by its first word and hands the whole word list to
 * a handler, which checks the words, then changes the game's objects directly or calls a hook. The
 * hooks are the link to the running match, and one that isn't set becomes an answer line instead
 * of a call. Wrong input is answered the same way, before anything in the game has changed.
 */
#include "debug/dev_tools/dev_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace debug {
namespace {

// Works on ASCII alone, whatever the locale. std::tolower would depend on it, and has no defined
// result for a negative char, which a byte of an accented letter can be.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal letter for letter, ASCII letters in any case (other bytes as they are).
bool SameWord(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal gets no end for b and would read past a
    // shorter one.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string Signed(long long amount) {
    // std::to_string writes the minus itself, so only the plus is added: 50 gives "+50", -50 gives
    // "-50" and 0 gives "+0".
    return (amount >= 0 ? "+" : "") + std::to_string(amount);
}

std::string Usage(const char* usage) {
    return std::string("usage: ") + usage;
}

}  // namespace

// Splits at spaces and tabs; a quote that starts a word keeps the spaces up to the next quote. For
// example, money "Red Car" 50 gives three words: money, Red Car and 50. A quote inside a word is
// an ordinary character, and "" gives an empty word, which still counts as an argument.
std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        if (at >= line.size())
            break;
        if (line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            // A quote left open takes the rest of the line as its word.
            const std::size_t end = close == std::string_view::npos ? line.size() : close;
            words.emplace_back(line.substr(at + 1, end - at - 1));
            at = close == std::string_view::npos ? line.size() : close + 1;
            continue;
        }
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        words.emplace_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// Accepts the text only if all of it is one number within -limit to limit, so "12x", an empty word
// and a number too big for long long all give nullopt.
std::optional<long long> ParseWholeNumber(std::string_view text, long long limit) {
    // std::from_chars takes no leading plus, so "+50" loses it here. "+-5" keeps its plus and is
    // refused, where dropping it would have let it through as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < -limit || value > limit)
        return std::nullopt;
    return value;
}

// Names are tried before seats, so a player called "2" is found by that name even when sitting
// elsewhere. Seats count from 1: "1" is Players[0]. The pointer still belongs to the game.
BryPlayer* DevCommands::FindPlayer(const BryGame& game, std::string_view word) {
    for (const auto& player : game.Players) {
        if (player && SameWord(player->Name, word))
            return player.get();
    }
    const auto seat = ParseWholeNumber(word, 100);
    if (seat && *seat >= 1 && *seat <= static_cast<long long>(game.Players.size()))
        return game.Players[static_cast<std::size_t>(*seat - 1)].get();
    return nullptr;
}

// The first match in catalogue order wins. A card answers to its full name or to the name without
// its CARD_ start and _NAME end, each dropped only if present: CARD_STEAL_SMALL_NAME is also found
// as steal_small.
std::shared_ptr<BryCard> DevCommands::FindCard(const GameScriptedContent& content, std::string_view word) {
    for (const auto& card : content.Cards) {
        if (!card)
            continue;
        std::string_view name = card->Name.str();
        if (SameWord(name, word))
            return card;
        if (name.starts_with("CARD_"))
            name.remove_prefix(5);
        if (name.ends_with("_NAME"))
            name.remove_suffix(5);
        if (SameWord(name, word))
            return card;
    }
    return nullptr;
}

std::vector<std::string> DevCommands::Help() {
    return {
        "money PLAYER AMOUNT: give (or, below 0, take) money; a balance below 0 takes loans",
        "move PLAYER BOX: put the player's car on the box with that identifier (the box is not played)",
        "card PLAYER CARD: add the catalogue's card to the player's hand (CARD_STEAL_SMALL_NAME or "
        "steal_small)",
        "end: every player ends the road; the end of the game follows when the turn under way ends",
        "spin N: the next spin gives N (1 to 10); keys 1 to 9, and 0 for 10, do the same",
        "save: save the game now (also F5)",
        "help: this list",
        "A PLAYER is a name (in quotes when it has spaces) or a seat, 1 to the number of players.",
    };
}

// A blank line gets an empty answer. The handlers receive the command itself as words[0], so their
// size checks count it: three words mean a command and two arguments.
std::vector<std::string> DevCommands::Execute(std::string_view line) {
    const Words words = SplitCommandLine(line);
    if (words.empty())
        return {};
    const std::string& command = words.front();
    if (SameWord(command, "help") || command == "?")
        return Help();
    using Run = std::vector<std::string> (DevCommands::*)(const Words&);
    // A new command needs a row here and its own line in Help, which is not built from this table.
    static const struct {
        const char* name;
        Run run;
    } kCommands[] = {{"money", &DevCommands::Money}, {"move", &DevCommands::Move},
                     {"card", &DevCommands::Card},   {"end", &DevCommands::End},
                     {"spin", &DevCommands::Spin},   {"save", &DevCommands::Save}};
    for (const auto& known : kCommands) {
        if (SameWord(command, known.name))
            return (this->*known.run)(words);
    }
    return {"unknown command '" + command + "' (help lists the commands)"};
}

BryGame* DevCommands::GameOrSay(std::vector<std::string>& out) const {
    BryGame* game = hooks_.game ? hooks_.game() : nullptr;
    if (!game)
        out.push_back("there is no game being played");
    return game;
}

// A null result means the reason is already in out, so the caller just returns out. When a player
// comes back, game is set as well, and callers use it without checking.
BryPlayer* DevCommands::PlayerOf(const Words& words, const char* usage, BryGame*& game,
                                 std::vector<std::string>& out) const {
    if (words.size() != 3) {
        out.push_back(Usage(usage));
        return nullptr;
    }
    game = GameOrSay(out);
    BryPlayer* player = game ? FindPlayer(*game, words[1]) : nullptr;
    if (game && !player)
        out.push_back("unknown player '" + words[1] + "'");
    return player;
}

std::vector<std::string> DevCommands::Money(const Words& words) {
    std::vector<std::string> out;
    BryGame* game = nullptr;
    BryPlayer* player = PlayerOf(words, "money PLAYER AMOUNT", game, out);
    if (!player)
        return out;
    const auto amount = ParseWholeNumber(words[2], kMoneyLimit);
    if (!amount)
        return {"'" + words[2] + "' is not a whole number from -" + std::to_string(kMoneyLimit) + " to " +
                std::to_string(kMoneyLimit)};
    // The answer reads Money and Debt after this call, so it shows the resulting balance and not
    // just the amount asked for.
    player->MoneyChange(static_cast<float>(*amount), true);
    return {player->Name + ": money " + Signed(*amount) + " -> " + FormatAmount(player->Money) + ", debt " +
            FormatAmount(player->Debt)};
}

std::vector<std::string> DevCommands::Move(const Words& words) {
    std::vector<std::string> out;
    BryGame* game = nullptr;
    BryPlayer* player = PlayerOf(words, "move PLAYER BOX", game, out);
    if (!player)
        return out;
    // The limit fits in an int, so the cast below can't change the number.
    const auto id = ParseWholeNumber(words[2], 1000000000);
    if (!id)
        return {"'" + words[2] + "' is not a box number"};
    const auto& board = game->GetBoard();
    std::shared_ptr<BryBoardBox> box = board ? board->GetBox(static_cast<int>(*id)) : nullptr;
    if (!box)
        return {"unknown box " + words[2] + " (the board has no box with that identifier)"};
    player->SetCurrentBox(box);
    // Where the road forks, the first of NextIDs is taken; a box with none leaves NextBox null.
    player->NextBox = box->NextIDs.empty() ? nullptr : board->GetBox(box->NextIDs.front());
    // Clears the count and the decision of a move under way, which belonged to the box the player
    // has just left.
    player->RemainingBoxesToMove = 0;
    player->ResetDecision();
    std::vector<std::string> answer = {player->Name + " is on box " + std::to_string(box->ID) + " (" +
                                       BryBoardBox::BoxTypeName(box->BoxType) + ")"};
    // Called last, so the hook sees the player already on the new box. An empty note adds no line.
    if (hooks_.playerMoved) {
        if (std::string note = hooks_.playerMoved(player); !note.empty())
            answer.push_back(std::move(note));
    }
    return answer;
}

std::vector<std::string> DevCommands::Card(const Words& words) {
    std::vector<std::string> out;
    BryGame* game = nullptr;
    BryPlayer* player = PlayerOf(words, "card PLAYER CARD", game, out);
    if (!player)
        return out;
    const GameScriptedContent* content = hooks_.content ? hooks_.content() : nullptr;
    if (!content)
        return {"there is no catalogue to take cards from"};
    const std::shared_ptr<BryCard> source = FindCard(*content, words[2]);
    if (!source)
        return {"unknown card '" + words[2] + "'"};
    const std::string name = source->Name.str();
    // Looks in the hand and among the active cards, and compares names because a held card is a
    // duplicate, not the catalogue's own object.
    const auto holds = [&](const BryPlayer& p) {
        const auto same = [&](const auto& c) { return c && c->Name == source->Name; };
        return std::any_of(p.Cards.begin(), p.Cards.end(), same) ||
               std::any_of(p.ActiveCards.begin(), p.ActiveCards.end(), same);
    };
    if (source->PlayerCanOnlyHaveOne && holds(*player))
        return {player->Name + " holds " + name + " already, and a player may hold only one"};
    const bool roulette = source->CardAction == BryCard::CardActions::PayOnRouletteValue;
    // The search covers the receiving player too, so asking twice for the same roulette card is
    // refused even if the card isn't marked as one per player.
    if (roulette) {
        // There is one of each roulette card: the one drawn leaves the pool for everybody.
        for (const auto& other : game->Players) {
            if (other && holds(*other))
                return {other->Name + " holds " + name + " already, and there is only one"};
        }
    }
    auto card = source->GetDuplicate(player, false);
    player->AddCard(card);
    if (roulette) {
        player->hadPayOnRouletteValueCard = true;
        auto& pool = game->CardsPool;
        pool.erase(
            std::remove_if(pool.begin(), pool.end(), [&](const auto& c) { return c && c->Name == name; }),
            pool.end());
    }
    // Raised once the hand, the flag and the pool are all up to date, so listeners find the
    // finished state.
    BryPlayer::CardAcquiredEvent.Raise(player, card.get());
    return {player->Name + " holds " + name + " (card " + std::to_string(card->ID) + ", value " +
            std::to_string(card->FinalVal) + ")"};
}

std::vector<std::string> DevCommands::End(const Words& words) {
    std::vector<std::string> out;
    if (words.size() != 1)
        return {Usage("end")};
    BryGame* game = GameOrSay(out);
    if (!game)
        return out;
    for (const auto& player : game->Players) {
        if (player)
            player->EndedGame = true;
    }
    // Who leads now; the end of the game counts the fortunes again when it comes (the turn under
    // way may still change them), so the winner is not kept.
    game->ProcessWinner();
    // Taken before the reset on the next line, since the answer still needs the leader.
    const BryPlayer* leader = game->PlayerWinner;
    game->PlayerWinner = nullptr;
    out.push_back("every player has ended the road; " +
                  (leader ? leader->Name + " leads with " + FormatAmount(leader->GetFinalMoneyResult())
                          : std::string("nobody leads")));
    // Without this hook the players stay marked as ended; only the answer differs.
    if (hooks_.endGame)
        out.push_back(hooks_.endGame());
    else
        out.push_back("(no match is running to show the end of the game)");
    return out;
}

std::vector<std::string> DevCommands::Spin(const Words& words) {
    if (words.size() != 2)
        return {Usage("spin N")};
    // The limit of 1000 only bounds the parsing. 0, 11 and 5000 all end in the same answer, the
    // last because it doesn't parse within the limit.
    const auto number = ParseWholeNumber(words[1], 1000);
    if (!number || *number < 1 || *number > 10)
        return {"'" + words[1] + "' is not a number of the roulette (1 to 10)"};
    if (!hooks_.forceSpin)
        return {"there is no roulette to force"};
    hooks_.forceSpin(static_cast<int>(*number));
    return {"the next spin gives " + std::to_string(*number)};
}

std::vector<std::string> DevCommands::Save(const Words& words) {
    if (words.size() != 1)
        return {Usage("save")};
    if (!hooks_.save)
        return {"there is no game to save"};
    std::string error;
    // The hook returns false on failure and may put the reason in error; an empty one is replaced
    // so that the answer is never cut short.
    if (!hooks_.save(error))
        return {"the game could not be saved: " + (error.empty() ? std::string("no reason given") : error)};
    return {"the game is saved"};
}

}  // namespace debug
