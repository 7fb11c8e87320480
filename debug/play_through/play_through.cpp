#include "debug/play_through/play_through.h"

#include "model/ai_player.h"
#include "model/turn_actions.h"
#include "platform/engine/log.h"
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
        PlayThroughResult result;
        // A game never starts on a board it cannot be played on.
        if (const auto problems = board_ ? board_->CheckPlayable() : std::vector<std::string>{"no board"};
            !problems.empty()) {
            platform::Log::Error("PlayRandomGame: a game cannot be played on the board: " + problems.front());
            return result;
        }
        SetUp();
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
        result.forkChoices = std::move(forkChoices_);
        result.levels = levels_;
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
            p->Money = BryPlayer::StartingMoney;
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
        forkChoices_.assign(static_cast<std::size_t>(options_.players), {});
        levels_.clear();
        for (int seat = 0; seat < options_.players; ++seat) {
            levels_.push_back(options_.levels.empty()
                                  ? AiDecisions::AiLevel::Random
                                  : options_.levels[static_cast<std::size_t>(seat) % options_.levels.size()]);
        }
    }

    // The computer player of the current seat.
    AiDecisions::AiLevel Level() const {
        return levels_[static_cast<std::size_t>(game_->PlayerPlayingIndex)];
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
        const AiDecisions::AiLevel level = Level();
        if (options_.playOffers && level == AiDecisions::AiLevel::Random)
            PlayOffers();
        // The computer player takes the offers it wants and decides on a card, then spins at once.
        const AiDecisions::TurnStartChoice choice =
            AiDecisions::DecideTurnStart(level, *game_, *Current(), content_);
        if (choice.buyInsurance)
            Make<TurnActionInsuranceBuy>();
        if (choice.tradeShares)
            Make<TurnActionSharesBuyOrSell>();
        if (choice.card.WantsCard())
            UseCard(choice.card.cardID, choice.card.targetIndex);
        Make<TurnActionDiceRoulette>(Spin());
        game_->CheckOtherPlayerCardsAfterCurrentPlayerDicedRoulette();
        Make<TurnActionMoveLastDiceResult>();
        SettleBox();
        game_->PlayerEndedTurn();
    }

    // The spinner's number for a computer player.
    static int Spin() { return Random::Range(1, 11); }

    // What a person might do before the spin and the computer player never does: buy insurance,
    // trade shares, take a shortcut with a jump card (which settles the box it reaches and leaves
    // the spin to come).
    void PlayOffers() {
        BryPlayer* p = Current();
        if (!p->HasInsurance && Random::Range(0, 8) == 0)
            Make<TurnActionInsuranceBuy>();
        if (Random::Range(0, 10) == 0)
            Make<TurnActionSharesBuyOrSell>();
        for (const auto& card : p->Cards) {
            if (card->CardAction == BryCard::CardActions::JumpToNextWantedBoardBox) {
                if (Random::Range(0, 3) == 0)
                    UseCard(card->ID, -1);
                break;
            }
        }
    }

    // The director's UseCard.
    void UseCard(int cardID, int targetIndex) {
        BryPlayer* p = Current();
        p->UseCard(cardID);
        const auto card = p->GetActiveCard(cardID);
        if (!card)
            return;
        if (targetIndex >= 0)
            card->SetTarget(game_->Players[static_cast<std::size_t>(targetIndex)].get());
        card->Process(game_.get(), p, BryCard::ProcessMoments::InstantUse);
        const bool countered = card->CanceledWith != nullptr;
        if (!countered)
            Make<TurnActionUseCard>(cardID);
        if (!card->DoesntWearOut)
            p->RemoveActiveCard(card.get());
        if (!countered && card->CardAction == BryCard::CardActions::JumpToNextWantedBoardBox)
            SettleBox();
    }

    int Answer(const BryBoardBox& box) const {
        return AiDecisions::HandleBoardBox(Level(), *game_, *Current(), box, content_);
    }

    // The landing rule of the box the piece stopped on, with the computer player's answers, as the
    // director's box callbacks settle it.
    void SettleBox() {
        // A continued move that ends on another fork is settled there again; the bound only
        // guards against a board that would keep a piece turning at forks for ever.
        for (int settled = 0; settled < 64; ++settled) {
            BryPlayer* p = Current();
            // The board's own box: it outlives the move that takes the piece off it.
            const BryBoardBox& box = *p->CurrentBox;
            const BoxTypes type = box.BoxType;
            if (type == BoxTypes::RandomGood)
                p->ChangeSharesValue(true);
            if (type == BoxTypes::RandomBad)
                p->ChangeSharesValue(false);
            const int answer = Answer(box);
            if (BryBoardBox::IsDirectionType(type)) {
                forkChoices_[static_cast<std::size_t>(game_->PlayerPlayingIndex)].push_back({box.ID, answer});
                Make<TurnActionSelectSomething>(answer);
                if (type == BoxTypes::EmployeeOrAcademic) {
                    if (answer == AiDecisions::OK)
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
                    // The family spin decides the amount; the box's own actions are not applied.
                    Make<TurnActionDiceRoulette>(Spin());
                    Make<TurnActionFamilyGrow>();
                    return;
                case BoxTypes::Home:
                    Make<TurnActionHome>(content_, answer);
                    break;
                case BoxTypes::HomeRebuy:
                    if (answer == AiDecisions::OK) {
                        // The house is sold at its resale price, then the first home box's offer
                        // is answered as if the piece stood there.
                        if (p->House)
                            Make<TurnActionHome>(nullptr);
                        if (const auto home = FirstHomeBox())
                            Make<TurnActionHome>(content_, Answer(*home));
                    }
                    break;
                case BoxTypes::Profession:
                    Make<TurnActionSelectProfession>(content_.GetProfession(answer));
                    break;
                case BoxTypes::Vengeance:
                    if (answer >= 0)
                        Make<TurnActionVengeance>(game_->Players[static_cast<std::size_t>(answer)].get());
                    break;
                case BoxTypes::GameOver:
                case BoxTypes::GameOverExtended:
                    p->EndedGame = true;
                    return;
                default:
                    if (answer != AiDecisions::CANCEL)
                        Make<TurnActionSelectSomething>(answer);
                    break;
            }
            game_->ProcessBoardBoxOnCurrentPlayer();
            return;
        }
    }

    const BryBoardBox* FirstHomeBox() {
        if (!firstHomeLooked_) {
            firstHomeLooked_ = true;
            for (const auto& box : board_->Boxes) {
                if (box->BoxType == BoxTypes::Home) {
                    firstHome_ = box.get();
                    break;
                }
            }
        }
        return firstHome_;
    }

    GameScriptedContent& content_;
    std::shared_ptr<BryBoard> board_;
    PlayThroughOptions options_;
    std::unique_ptr<BryGame> game_;
    std::vector<std::vector<ForkChoice>> forkChoices_;
    std::vector<AiDecisions::AiLevel> levels_;
    const BryBoardBox* firstHome_ = nullptr;
    bool firstHomeLooked_ = false;
};

}  // namespace

PlayThroughResult PlayRandomGame(GameScriptedContent& content, const std::shared_ptr<BryBoard>& board,
                                 const PlayThroughOptions& options) {
    return Driver(content, board, options).Play();
}
