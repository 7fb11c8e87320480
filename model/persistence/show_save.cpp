/*
 * Turns the stored save back into a full game through the persistence class and prints it from
 * that object, so what is shown is what a resume would get, including any value replaced while
 * reading.
 */
#include "model/persistence/show_save.h"

#include "model/persistence/persistence_system.h"

namespace {

// The separator goes in only once the text is non-empty: cards A and B give "A, B", and an empty
// list gives "none".
std::string CardNames(const std::vector<std::shared_ptr<BryCard>>& cards) {
    std::string out;
    for (const auto& card : cards)
        out += (out.empty() ? "" : ", ") + card->Name;
    return out.empty() ? "none" : out;
}

}  // namespace

int ShowSavedGame(GameScriptedContent& content, std::ostream& out) {
    // Asked before loading so that an absent save ends with 0, while one that is present but
    // unreadable ends with 1.
    if (!PersistenceSystem::IsGameInProgress()) {
        out << "no saved game\n";
        return 0;
    }
    const auto loaded = PersistenceSystem::Load(content);
    if (!loaded) {
        out << "the saved game can't be read: " << loaded.error << "\n";
        return 1;
    }
    // Borrowed from the load result, which owns the game and must outlive this reference.
    const BryGame& game = *loaded.game;
    out << "saved game: " << game.Players.size() << " players, next turn: "
        << (game.GetCurrentPlayer() ? game.GetCurrentPlayer()->Name : std::string("?")) << " (turn index "
        << game.PlayerPlayingIndex << ")\n";
    // The index is the position in turn order, not the player ID, and it also picks the matching
    // road in pathsPlayers.
    for (std::size_t i = 0; i < game.Players.size(); ++i) {
        const BryPlayer& p = *game.Players[i];
        out << "  " << i << ". " << p.Name << (p.IsHuman ? " (person)" : " (computer)")
            << (p.EndedGame ? ", ended" : "") << "\n"
            << "     money " << FormatAmount(p.Money) << ", debt " << FormatAmount(p.Debt) << ", box "
            << (p.CurrentBox ? std::to_string(p.CurrentBox->ID) : std::string("none")) << " on "
            << loaded.pathsPlayers[i] << "\n"
            << "     profession " << (p.Profession ? p.Profession->ID : std::string("none")) << ", house "
            << (p.House ? p.House->ID : std::string("none")) << "\n"
            << "     cards " << CardNames(p.Cards) << "; active " << CardNames(p.ActiveCards) << "\n";
    }
    return 0;
}
