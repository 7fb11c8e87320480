#pragma once
// Small fixtures shared by the model tests: a recorder of the program-wide player and card
// events, a card pool, and straight boards.

#include <memory>
#include <string>
#include <vector>

#include "model/bry_board.h"
#include "model/bry_card.h"
#include "model/bry_game.h"
#include "model/bry_player.h"
#include "model/game_scripted_content.h"
#include "platform/engine/event.h"

// Writes each event as one line: "money A -10000", "debt A 130000", "success A", "card A NAME",
// "used A NAME", "countered A NAME by NAME".
class EventLog {
  public:
    EventLog()
        : money_(
              BryPlayer::MoneyChangedEvent,
              [this](BryPlayer* p, float v) { lines.push_back("money " + p->Name + " " + FormatAmount(v)); }),
          debt_(
              BryPlayer::DebtAddedEvent,
              [this](BryPlayer* p, float v) { lines.push_back("debt " + p->Name + " " + FormatAmount(v)); }),
          success_(BryPlayer::SuccessAddedEvent,
                   [this](BryPlayer* p) { lines.push_back("success " + p->Name); }),
          acquired_(BryPlayer::CardAcquiredEvent,
                    [this](BryPlayer* p, BryCard* c) { lines.push_back("card " + p->Name + " " + c->Name); }),
          used_(BryPlayer::CardUsedEvent,
                [this](BryPlayer* p, BryCard* c) { lines.push_back("used " + p->Name + " " + c->Name); }),
          countered_(BryCard::CardCountered, [this](BryPlayer* p, BryCard* c, BryCard* by) {
              lines.push_back("countered " + p->Name + " " + c->Name + " by " + by->Name);
          }) {}

    std::vector<std::string> lines;
    void Clear() { lines.clear(); }

  private:
    platform::ScopedSubscription<BryPlayer*, float> money_;
    platform::ScopedSubscription<BryPlayer*, float> debt_;
    platform::ScopedSubscription<BryPlayer*> success_;
    platform::ScopedSubscription<BryPlayer*, BryCard*> acquired_;
    platform::ScopedSubscription<BryPlayer*, BryCard*> used_;
    platform::ScopedSubscription<BryPlayer*, BryCard*, BryCard*> countered_;
};

inline std::shared_ptr<BryCard> MakeCard(
    const std::string& name, BryCard::CardActions action, std::vector<int> values = {},
    BryCard::ProcessMoments moment = BryCard::ProcessMoments::InstantUse) {
    auto card = std::make_shared<BryCard>();
    card->Name = name;
    card->CardAction = action;
    card->ValueVariations = std::move(values);
    card->ProcessMoment = moment;
    return card;
}

// The game the players of MakePlayer sit at: its pool is the one they draw from.
inline BryGame& PoolGame() {
    static BryGame game;
    return game;
}

// Ten roulette cards (numbers 1 to 10) followed by the given cards, as the pool of `game` (the
// players' of MakePlayer when none is given).
inline void SetPool(std::vector<std::shared_ptr<BryCard>> others, BryGame* game = nullptr) {
    BryGame& at = game ? *game : PoolGame();
    std::vector<std::shared_ptr<BryCard>>& pool = at.CardsPool;
    pool.clear();
    for (int n = 1; n <= 10; ++n) {
        auto card = MakeCard("ROULETTE_" + std::to_string(n), BryCard::CardActions::PayOnRouletteValue,
                             {20000}, BryCard::ProcessMoments::AfterRoulette);
        card->ActivateOnRouletteResult = n;
        card->DoesntWearOut = true;
        pool.push_back(card);
    }
    for (auto& card : others)
        pool.push_back(std::move(card));
    at.lengthStartPoolCards = static_cast<int>(pool.size());
}

inline std::shared_ptr<BryPlayer> MakePlayer(const std::string& name, int id, float money = 150000) {
    auto p = std::make_shared<BryPlayer>();
    p->Name = name;
    p->ID = id;
    p->Money = money;
    p->game = &PoolGame();
    return p;
}

inline std::shared_ptr<ProfessionData> MakeProfession(const std::string& id, float salary, float taxes = 0) {
    auto p = std::make_shared<ProfessionData>();
    p->ID = id;
    p->Salary = salary;
    p->Taxes = taxes;
    return p;
}

inline std::shared_ptr<HouseData> MakeHouse(const std::string& id, float costMin, float costMax) {
    auto h = std::make_shared<HouseData>();
    h->ID = id;
    h->CostMin = costMin;
    h->CostMax = costMax;
    return h;
}

// Boxes 1..count in a row, the last a GameOver box; each box can be changed afterwards.
inline std::shared_ptr<BryBoard> StraightBoard(int count) {
    auto board = std::make_shared<BryBoard>();
    for (int id = 1; id <= count; ++id) {
        auto box = std::make_shared<BryBoardBox>();
        box->ID = id;
        if (id < count)
            box->NextIDs = {id + 1};
        if (id > 1)
            box->PrevIDs = {id - 1};
        box->BoxType = id == count ? BryBoardBox::BoxTypes::GameOver : BryBoardBox::BoxTypes::Normal;
        board->AddBox(box);
    }
    board->FirstBoxID = 1;
    return board;
}

// A game of the named players on a straight board of `boxes` boxes, turn order as named, the
// first player's turn open.
struct Table {
    explicit Table(std::vector<std::string> names, int boxes = 30) : board(StraightBoard(boxes)) {
        // The table deals from the pool SetPool made.
        game.CardsPool = PoolGame().CardsPool;
        game.lengthStartPoolCards = PoolGame().lengthStartPoolCards;
        game.SetBoard(board);
        int id = 0;
        for (const auto& name : names)
            game.AddPlayer(MakePlayer(name, id++));
        game.InitGame();
        game.SetTurnToNextPlayer();
    }
    BryPlayer& P(int index) { return *game.Players[index]; }
    BryPlayer& Current() { return *game.CurrentPlayer; }
    template <class Action, class... Args>
    void Make(Args&&... args) {
        game.PlayerMadeAction(std::make_unique<Action>(&game, std::forward<Args>(args)...));
    }
    std::shared_ptr<BryBoard> board;
    BryGame game;
};

// Whether any of the report lines holds part.
inline bool Has(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& line : lines) {
        if (line.find(part) != std::string::npos)
            return true;
    }
    return false;
}

// The report lines one per line, for a failure message.
inline std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines)
        all += line + "\n";
    return all;
}
