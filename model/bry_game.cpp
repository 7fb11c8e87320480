#include "model/bry_game.h"

#include <limits>
#include <utility>

#include "model/game_scripted_content.h"
#include "model/turn_actions.h"
#include "platform/engine/log.h"

using BoardGameModel::TurnAction;

template class BoardGameModel::BasicGame<BryPlayer, BryBoard>;

bool BryGame::AddPlayer(std::shared_ptr<BryPlayer> p) {
    if (!p) {
        platform::Log::Error("BryGame.AddPlayer: no player given");
        return false;
    }
    if (CurrentBoard)
        p->CurrentBox = CurrentBoard->GetFirstBox();
    p->game = this;
    Players.push_back(std::move(p));
    return true;
}

void BryGame::FillCardsPool(const GameScriptedContent& content) {
    CardsPool.clear();
    for (const auto& card : content.Cards) {
        if (card && card->IsProgrammedByTheProgrammer)
            CardsPool.push_back(card);
    }
    FilledCardsPool = CardsPool;
    auto held = [this](const std::string& name) {
        for (const auto& p : Players) {
            if (!p)
                continue;
            for (const auto* list : {&p->Cards.Cards(), &std::as_const(p->ActiveCards)}) {
                for (const auto& c : *list) {
                    if (c && c->CardAction == BryCard::CardActions::PayOnRouletteValue && c->Name == name)
                        return true;
                }
            }
        }
        return false;
    };
    // The length counts the whole catalogue pool: the bound of a player who holds a roulette card
    // skips exactly those still in the pool (see BryPlayer::AddRandomCard).
    lengthStartPoolCards = static_cast<int>(CardsPool.size());
    std::erase_if(CardsPool, [&](const std::shared_ptr<BryCard>& card) {
        return card && card->CardAction == BryCard::CardActions::PayOnRouletteValue && held(card->Name);
    });
}

std::shared_ptr<BryCard> BryGame::GetCardFromPool(const std::string& cName) const {
    for (const auto& card : CardsPool) {
        if (card && card->Name == cName)
            return card;
    }
    platform::Log::Error("BryGame.GetCardFromPool: the pool holds no card named \"" + cName + "\"");
    return nullptr;
}

void BryGame::SetAllPlayersToFirstBox() {
    if (!CurrentBoard) {
        platform::Log::Error("BryGame.SetAllPlayersToFirstBox: the game has no board");
        return;
    }
    const auto first = CurrentBoard->GetFirstBox();
    for (const auto& p : Players)
        p->CurrentBox = first;
}

void BryGame::ValidateAllPlayers() {
    if (!CurrentBoard) {
        platform::Log::Error("BryGame.ValidateAllPlayers: the game has no board");
        return;
    }
    for (const auto& p : Players) {
        if (p->CurrentBox) {
            if (auto box = CurrentBoard->GetBox(p->CurrentBox->ID)) {
                p->CurrentBox = std::move(box);
            } else {
                // A restored box that this board does not have: the piece starts over rather than
                // standing nowhere.
                platform::Log::Error("BryGame.ValidateAllPlayers: " + p->Name + " stood on box " +
                                     std::to_string(p->CurrentBox->ID) +
                                     ", which is not on the board; the piece goes to the first box");
                p->CurrentBox = CurrentBoard->GetFirstBox();
            }
        }
        if (p->NextBox)
            p->NextBox = CurrentBoard->GetBox(p->NextBox->ID);
    }
}

std::vector<std::shared_ptr<BryPlayer>> BryGame::GetAvailablePlayers() const {
    std::vector<std::shared_ptr<BryPlayer>> available;
    for (const auto& p : Players) {
        if (!p->EndedGame)
            available.push_back(p);
    }
    return available;
}

BryPlayer* BryGame::GetPlayerWithID(int id) const {
    for (const auto& p : Players) {
        if (p->ID == id)
            return p.get();
    }
    return nullptr;
}

int BryGame::GetPlayerIndex(const BryPlayer* p) const {
    for (std::size_t i = 0; i < Players.size(); ++i) {
        if (Players[i].get() == p)
            return static_cast<int>(i);
    }
    return -1;
}

int BryGame::MovePlayer(BryPlayer* p, int x) {
    if (!p) {
        platform::Log::Error("BryGame.MovePlayer: no player to move");
        return 0;
    }
    if (!CurrentBoard) {
        platform::Log::Error("BryGame.MovePlayer: the game has no board");
        return 0;
    }
    p->LastMovementCount = 0;
    // The piece's box and the box after it are followed as the board's own entries and written to
    // the player when the move stops (and before a payday pays, so nothing sees a stale box).
    const std::shared_ptr<BryBoardBox>* current = &p->CurrentBox;
    // Once the piece has left its box, current is the board's entry of the box it stands on.
    bool onBoard = false;
    // The board's entry of the last box stepped on whose first next identifier is 1 or more: the
    // box after it is the piece's next box, looked up once when the move is written.
    const std::shared_ptr<BryBoardBox>* nextFrom = nullptr;
    const std::shared_ptr<BryBoardBox>* const boxes = CurrentBoard->Boxes.data();
    auto write = [&] {
        if (onBoard && p->CurrentBox != *current)
            p->CurrentBox = *current;
        if (!nextFrom) {
            p->NextBox.reset();
            return;
        }
        const std::shared_ptr<BryBoardBox>* after =
            CurrentBoard->MainRoadFrom(static_cast<std::size_t>(nextFrom - boxes));
        const auto& nextBox = after ? *after : CurrentBoard->BoxRef((*nextFrom)->NextIDs[0]);
        if (p->NextBox != nextBox)
            p->NextBox = nextBox;
    };
    // A decision applies to the first step of a move only.
    int first = p->Decision >= 0 ? p->Decision : 0;
    while (x > 0) {
        const BryBoardBox* at = current->get();
        if (!at) {
            platform::Log::Error("BryGame.MovePlayer: " + p->Name + " stands on no box");
            write();
            return 0;
        }
        // The end of the road: the decision is left as it was.
        if (at->NextIDs.empty()) {
            write();
            return 0;
        }
        // The main road from a box of the board is the move's table; a way chosen, or the box the
        // piece started on, is looked up.
        const std::shared_ptr<BryBoardBox>* onRoad =
            onBoard && first == 0 ? CurrentBoard->MainRoadFrom(static_cast<std::size_t>(current - boxes))
                                  : nullptr;
        int way = 0;
        if (!onRoad)
            way = first < static_cast<int>(at->NextIDs.size()) ? at->NextIDs[first] : at->NextIDs[0];
        const auto& next = onRoad ? *onRoad : CurrentBoard->BoxRef(way);
        if (!next) {
            platform::Log::Error("BryGame.MovePlayer: box " + std::to_string(at->ID) + " leads to box " +
                                 std::to_string(way) + ", which is not on the board");
            break;
        }
        current = &next;
        onBoard = true;
        if (!next->NextIDs.empty() && next->NextIDs[0] >= 1)
            nextFrom = &next;
        // A payday passed on the way pays the plain salary; stopping on it is paid by the box.
        if (x != 1 && next->BoxType == BryBoardBox::BoxTypes::Payment) {
            write();
            p->AddSalaryAndCard(false, false);
        }
        ++p->LastMovementCount;
        // The piece waits at a fork with its steps, and the step onto it does not count. A move
        // never ends on a fork: one whose last step reaches a fork while a way is chosen (a
        // continued move) waits there too, with that step, so the fork's own question comes
        // next; a fork passed in the middle of a continued move takes its main road.
        if (next->IsThereABranchNext() && (p->Decision < 0 || x == 1)) {
            --p->LastMovementCount;
            break;
        }
        --x;
        first = 0;
        if (next->HasEvent(BryBoardBox::EventTypes::MustStop) || next->NextIDs.empty())
            break;
    }
    write();
    p->Decision = -1;
    return x;
}

int BryGame::ContinueMovingCurrentPlayer() {
    if (!CurrentPlayer) {
        platform::Log::Error("BryGame.ContinueMovingCurrentPlayer: no current player");
        return 0;
    }
    // The steps left are kept, as after a spin's move: a continued move that waits at another
    // fork goes on from there with what it has left, never with the spin's old count.
    CurrentPlayer->RemainingBoxesToMove = MovePlayer(CurrentPlayer, CurrentPlayer->RemainingBoxesToMove);
    return CurrentPlayer->RemainingBoxesToMove;
}

void BryGame::ProcessBoardBoxOnCurrentPlayer() {
    if (!CurrentPlayer || !CurrentPlayer->CurrentBox) {
        platform::Log::Error("BryGame.ProcessBoardBoxOnCurrentPlayer: no current player on a box");
        return;
    }
    // Held, so the list stays valid whatever the actions do to the player's position.
    const std::shared_ptr<BryBoardBox> box = CurrentPlayer->CurrentBox;
    for (const auto type : box->BoxActions) {
        // A box's tokens come one at a time.
        if (const BryActionKind* kind = ActionKinds::OfBoxAction(type))
            PlayerMadeAction(*kind, kind == &ActionKinds::WinSucess ? 1 : 0);
        if (CurrentPlayer) {
            CurrentPlayer->CheckIfMustWarnMoneyChange();
            CurrentPlayer->CheckIfMustWarnAddRandomCard();
        }
    }
}

void BryGame::CheckOtherPlayerCardsAfterCurrentPlayerDicedRoulette() {
    if (!CurrentPlayer) {
        platform::Log::Error(
            "BryGame.CheckOtherPlayerCardsAfterCurrentPlayerDicedRoulette: no current player");
        return;
    }
    for (const auto& p : Players) {
        if (p.get() == CurrentPlayer)
            continue;
        // By index: a card may take another out of an active list while it acts.
        for (std::size_t i = 0; i < p->ActiveCards.size(); ++i) {
            // Processing a card never takes that card out of a list (a counter it meets is held
            // while it is removed), so the list's own entry stays valid while it acts.
            BryCard* card = p->ActiveCards[i].get();
            // Most cards in play wait for another moment; only those that act on a spin are processed.
            if (card && card->ProcessMoment == BryCard::ProcessMoments::AfterRoulette)
                card->Process(this, CurrentPlayer, BryCard::ProcessMoments::AfterRoulette);
        }
    }
}

void BryGame::PlayerMadeAction(std::unique_ptr<TurnAction> action) {
    if (!CurrentPlayer)
        SetTurnToNextPlayer();
    if (!CurrentPlayer) {
        platform::Log::Error("CurrentPlayer non existant");
        return;
    }
    CurrentPlayer->MakeAction(std::move(action));
}

void BryGame::PlayerMadeAction(const BryActionKind& kind, int number) {
    if (!CurrentPlayer)
        SetTurnToNextPlayer();
    BryPlayer* player = CurrentPlayer;
    if (!player) {
        platform::Log::Error("CurrentPlayer non existant");
        return;
    }
    // As an action object is made: the turn is opened, the rule applied, and only then is the
    // action kept, so a rule that looks at the turn's last action sees the one made before.
    if (!player->CurrentTurn)
        player->CurrentTurn = std::make_unique<BoardGameModel::Turn>();
    kind.apply(*player, this, number);
    if (!player->CurrentTurn)
        player->CurrentTurn = std::make_unique<BoardGameModel::Turn>();
    player->CurrentTurn->AddTurnAction(kind, number);
}

void BryGame::PlayerEndedTurn() {
    if (!CurrentPlayer)
        SetTurnToNextPlayer();
    if (!CurrentPlayer) {
        platform::Log::Error("BryGame.PlayerEndedTurn: no current player");
        return;
    }
    CurrentPlayer->CalculatePlayerMonetaryValue();
    CurrentPlayer->PositionInCurrentGame = RankOf(CurrentPlayer);
    CurrentPlayer->EndTurn();
    SetTurnToNextPlayer();
}

void BryGame::SetTurnToNextPlayer() {
    if (Players.empty()) {
        platform::Log::Error("BryGame.SetTurnToNextPlayer: the game has no players");
        return;
    }
    const int count = static_cast<int>(Players.size());
    for (int advance = 0; advance < 10; ++advance) {
        // The usual step is one place on, or back to the first after the last; any other index
        // is brought into the table as the remainder would.
        const int next = PlayerPlayingIndex + 1;
        PlayerPlayingIndex = next >= 0 && next < count ? next
                             : next == count           ? 0
                                                       : (next % count + count) % count;
        CurrentPlayer = Players[PlayerPlayingIndex].get();
        if (!CurrentPlayer->EndedGame)
            break;
    }
}

void BryGame::ProcessWinner() {
    // The winner is the highest final fortune, the same total the end of the game counts out, so
    // the table never watches one player come out highest and another crowned. Every game has a
    // winner, however deep in debt the whole table is; a tie goes to the player earliest in turn order.
    float best = -std::numeric_limits<float>::infinity();
    PlayerWinner = nullptr;
    for (const auto& p : Players) {
        const float score = p->GetFinalMoneyResult();
        if (score > best) {
            best = score;
            PlayerWinner = p.get();
        }
    }
}

BryPlayer* BryGame::GetWinner() {
    if (!PlayerWinner)
        ProcessWinner();
    return PlayerWinner;
}

int BryGame::RankOf(const BryPlayer* p) const {
    // Counted without a branch on the sums: which player is ahead changes from turn to turn.
    int position = 1;
    int before = 1;
    const float value = p->MonetaryValue;
    for (const auto& other : Players) {
        const int self = static_cast<int>(other.get() == p);
        before &= 1 - self;
        const float theirs = other->MonetaryValue;
        position +=
            (1 - self) & (static_cast<int>(theirs > value) | (before & static_cast<int>(theirs == value)));
    }
    return position;
}

std::string BryGame::DebugToString() const {
    std::string text = "Winner: ";
    text += PlayerWinner ? PlayerWinner->Name + " (ID " + std::to_string(PlayerWinner->ID) + ")"
                         : std::string("none");
    for (const auto& p : Players)
        text += "\n" + p->DebugToString();
    return text;
}
