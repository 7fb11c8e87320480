#include "model/play_through.h"

#include "model/turn_actions.h"
#include "platform/engine/random.h"

namespace {

using BoxTypes = BryBoardBox::BoxTypes;
using platform::Random;

class Driver {
  public:
    Driver(GameScriptedContent& content, const std::shared_ptr<BryBoard>& board,
           const PlayThroughOptions& options)
        : content_(content), board_(board), options_(options), game_(std::make_unique<BryGame>()) {}

    PlayThroughResult Play() {
        SetUp();
        PlayThroughResult result;
        const int limit = options_.maxTurnsPerPlayer * options_.players;
        while (!AllEnded() && result.turns < limit) {
            PlayTurn();
            ++result.turns;
        }
        result.finished = AllEnded();
        for (const auto& p : game_->Players) {
            result.turnsPerPlayer.push_back(p->GetTurnsCount());
            result.finalFortunes.push_back(p->GetFinalMoneyResult());
        }
        result.winnerIndex = game_->GetPlayerIndex(game_->GetWinner());
        result.game = std::move(game_);
        return result;
    }

  private:
    // Players created in slot order, a drawn first player, every piece on the first box.
    void SetUp() {
        for (int id = 0; id < options_.players; ++id) {
            auto p = std::make_shared<BryPlayer>();
            p->Name = content_.GetRandomName(id % 2 == 0);
            p->ID = id;
            p->sprite = content_.GetNextAvatarSprite();
            p->Money = 150000;
            if (id < static_cast<int>(content_.AvatarColors.size()))
                p->ColorapplicationIdentifier = content_.AvatarColors[id];
            p->SetHumanity(false);
            p->AddRandomCard(true);
            game_->AddPlayer(p);
        }
        const int first = Random::Range(0, options_.players);
        for (int id = 0; id < options_.players; ++id)
            game_->SetPlayerOrder(game_->GetPlayerWithID(id),
                                  ((id - first) % options_.players + options_.players) % options_.players);
        game_->SetBoard(board_);
        game_->SetAllPlayersToFirstBox();
        game_->InitGame();
        game_->SetTurnToNextPlayer();
    }

    bool AllEnded() const {
        for (const auto& p : game_->Players) {
            if (!p->EndedGame)
                return false;
        }
        return true;
    }

    template <class Action, class... Args>
    void Make(Args&&... args) {
        game_->PlayerMadeAction(std::make_unique<Action>(game_.get(), std::forward<Args>(args)...));
    }

    BryPlayer* Current() const { return game_->CurrentPlayer; }

    void PlayTurn() {
        if (options_.playOffers)
            PlayOffers();
        // A jump card settles the box it reaches and leaves the spin to come.
        UseCards();
        const int spin = Random::Range(1, 11);
        Make<TurnActionDiceRoulette>(spin);
        game_->CheckOtherPlayerCardsAfterCurrentPlayerDicedRoulette();
        Make<TurnActionMoveLastDiceResult>();
        SettleBox();
        game_->PlayerEndedTurn();
    }

    void PlayOffers() {
        BryPlayer* p = Current();
        if (!p->HasInsurance && Random::Range(0, 8) == 0)
            Make<TurnActionInsuranceBuy>();
        if (Random::Range(0, 10) == 0)
            Make<TurnActionSharesBuyOrSell>();
    }

    // A position in the turn order other than the current player's, or -1 with fewer than two
    // players still in the game.
    int RandomTargetIndex() const {
        int available = 0;
        for (const auto& p : game_->Players)
            available += p->EndedGame ? 0 : 1;
        if (available < 2)
            return -1;
        const int own = game_->PlayerPlayingIndex;
        const int count = static_cast<int>(game_->Players.size());
        int index = own;
        for (int draw = 0; draw < 100 && index == own; ++draw)
            index = Random::Range(0, count);
        return index;
    }

    // At most one card a turn: a roulette card always, any other one time in three, the
    // earliest in the hand first. Jump cards only when playing like a person.
    void UseCards() {
        BryPlayer* p = Current();
        const int draw = Random::Range(0, 3);
        // Nothing below changes the hand until the card is played, and that ends the walk.
        for (const auto& card : p->Cards) {
            const bool jump = card->CardAction == BryCard::CardActions::JumpToNextWantedBoardBox;
            if (jump && !options_.playOffers)
                continue;
            const int target = card->DoesItNeedsTarget() ? RandomTargetIndex() : -1;
            // A card that needs a target, or would find nothing to take from it, is kept for later.
            if (card->DoesItNeedsTarget() && (target < 0 || NothingToTake(*card, *game_->Players[target])))
                continue;
            if (card->CardAction == BryCard::CardActions::PayOnRouletteValue || draw == 0) {
                const int id = card->ID;
                UseCard(id, target);
                return;
            }
        }
    }

    static bool NothingToTake(const BryCard& card, const BryPlayer& target) {
        if (card.CardAction != BryCard::CardActions::StoleFromTargetPlayer)
            return false;
        if (card.FinalVal == BryCard::SUCCESS_TOKEN)
            return target.Successes.empty();
        if (card.FinalVal == BryCard::CARD)
            return target.Cards.empty();
        return false;
    }

    void UseCard(int cardID, int targetIndex) {
        BryPlayer* p = Current();
        p->UseCard(cardID);
        const auto card = p->GetActiveCard(cardID);
        if (!card)
            return;
        if (targetIndex >= 0)
            card->SetTarget(game_->Players[targetIndex].get());
        card->Process(game_.get(), p, BryCard::ProcessMoments::InstantUse);
        const bool countered = card->CanceledWith != nullptr;
        if (!countered)
            Make<TurnActionUseCard>(cardID);
        if (!card->DoesntWearOut)
            p->RemoveActiveCard(card.get());
        if (!countered && card->CardAction == BryCard::CardActions::JumpToNextWantedBoardBox)
            SettleBox();
    }

    // The landing rule of the box the piece stopped on, with the computer player's answers.
    void SettleBox() {
        // A continued move that ends on another fork is settled there again; the bound only
        // guards against a board that would keep a piece turning at forks for ever.
        for (int settled = 0; settled < 64; ++settled) {
            BryPlayer* p = Current();
            const BoxTypes type = p->CurrentBox->BoxType;
            if (type == BoxTypes::RandomGood)
                p->ChangeSharesValue(true);
            if (type == BoxTypes::RandomBad)
                p->ChangeSharesValue(false);
            if (BryBoardBox::IsDirectionType(type)) {
                const int way = Random::Range(0, 2);
                Make<TurnActionSelectSomething>(way);
                if (type == BoxTypes::EmployeeOrAcademic) {
                    if (way == 1)
                        Make<TurnActionSelectProfession>(content_.GetProfession(std::string("Employee")));
                    else
                        p->MoneyChange(-static_cast<float>(BryGame::ACADEMIC_COST), true);
                }
                game_->ContinueMovingCurrentPlayer();
                continue;  // the box reached is settled in turn
            }
            switch (type) {
                case BoxTypes::Wedding:
                case BoxTypes::FamilyGrow:
                    Make<TurnActionDiceRoulette>(Random::Range(1, 11));
                    Make<TurnActionFamilyGrow>();
                    return;
                case BoxTypes::Home:
                    Make<TurnActionHome>(content_.GetHouse(Random::Range(0, 2)));
                    break;
                case BoxTypes::HomeRebuy:
                    if (Random::Range(0, 2) == 1) {
                        // Selling what is not owned would only log; the offer of a house follows either way.
                        if (p->House)
                            Make<TurnActionHome>(nullptr);
                        Make<TurnActionHome>(content_.GetHouse(Random::Range(0, 2)));
                    }
                    break;
                case BoxTypes::Profession:
                    Make<TurnActionSelectProfession>(content_.GetProfession(
                        Random::Range(1, static_cast<int>(content_.Professions.size()))));
                    break;
                case BoxTypes::Vengeance: {
                    const int target = RandomTargetIndex();
                    if (target >= 0)
                        Make<TurnActionVengeance>(game_->Players[target].get());
                    break;
                }
                case BoxTypes::GameOver:
                case BoxTypes::GameOverExtended:
                    p->EndedGame = true;
                    return;
                default:
                    break;
            }
            game_->ProcessBoardBoxOnCurrentPlayer();
            return;
        }
    }

    GameScriptedContent& content_;
    std::shared_ptr<BryBoard> board_;
    PlayThroughOptions options_;
    std::unique_ptr<BryGame> game_;
};

}  // namespace

PlayThroughResult PlayRandomGame(GameScriptedContent& content, const std::shared_ptr<BryBoard>& board,
                                 const PlayThroughOptions& options) {
    return Driver(content, board, options).Play();
}
