// The experienced computer player: every answer weighed with the game's own figures over the road
// ahead of its piece.
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "model/ai_player.h"
#include "model/turn_actions.h"
#include "platform/engine/random.h"

namespace StrongAi {
namespace {

using BoxTypes = BryBoardBox::BoxTypes;
using Actions = BryCard::CardActions;
using BoardActions = BryBoardBox::TurnActionTypes;

// A card drawn at a payday, for comparing roads: about what an ordinary card brings.
constexpr double kCardValue = 10000.0;
// Interest of one loan: the debt it adds less the money it gives.
constexpr double kLoanInterest = BryPlayer::DebtPerLoan - BryPlayer::DebtMoneyAddition;
// Cash kept aside when buying a house: the bills of the next boxes would otherwise take a loan.
constexpr double kHouseCushion = 50000.0;
// A roulette card pays from the turn it is played: it goes first.
constexpr double kPlayAtOnce = 1.0e9;
// Cards that wait for their moment: half of a last income below this waits for a larger one; a
// card that turns the next money box around waits for an expected loss of at least this; a jump
// is taken for a box worth at least this.
constexpr double kHalfIncomeWorthTaking = 20000.0;
constexpr double kTurnAroundWorthPlaying = 8000.0;
constexpr double kJumpWorthTaking = 12000.0;
// A counter card in play guards against the next card played against its holder.
constexpr double kCounterValue = 30000.0;
// With fewer boxes than this left, a card that could wait is played: cards left in the hand at
// the end are worth nothing.
constexpr int kEndIsNear = 25;
// A walk looks at most this many boxes ahead (a board longer than this is weighed in part).
constexpr int kLongestWalk = 600;

// The loans that bring a balance to 0 or above.
long long LoansFor(double balance) {
    if (!(balance < 0.0))
        return 0;
    return static_cast<long long>(std::ceil(-balance / BryPlayer::DebtMoneyAddition - 1e-9));
}

// The chance that a turn ends on each box ahead: a box d steps ahead is landed on when some spin
// ends exactly there, p(d) = (p(d-1) + ... + p(d-10)) / 10, with p(0) = 1 where the piece stands.
// A must-stop box is landed on for sure and the count starts again from it. A piece that waits
// at a fork with a known number of steps lands exactly that many boxes further.
class Landings {
  public:
    Landings() { Reset(1.0); }
    void Reset(double p) {
        ring_.fill(0.0);
        ring_[0] = p;
        head_ = 0;
        sum_ = p;
        exact_ = 0;
    }
    // The next move is exactly steps boxes (the piece waits at a fork with them).
    void Exactly(int steps) {
        Reset(1.0);
        exact_ = steps;
    }
    // The chance for the next box; Push records what counts for the boxes after it.
    double Next() const {
        if (exact_ > 0)
            return exact_ == 1 ? 1.0 : 0.0;
        return sum_ / 10.0;
    }
    void Push(double p) {
        if (exact_ > 0) {
            if (--exact_ == 0)
                Reset(p);
            return;
        }
        const int oldest = (head_ + 1) % 10;
        sum_ += p - ring_[oldest];
        ring_[oldest] = p;
        head_ = oldest;
    }

  private:
    std::array<double, 10> ring_{};
    int head_ = 0;
    double sum_ = 0.0;
    int exact_ = 0;
};

// What the walk knows of the player as the road goes on: its career may change at a fork or a
// career box.
struct Outlook {
    double salary = 0.0;
    double taxes = 0.0;
    bool insured = false;
    double money = 0.0;
};

// Figures gathered along a walk.
struct Walk {
    // What the road is worth to the player.
    double value = 0.0;
    // The accidents' expected amounts (negative), whether insured or not.
    double accidents = 0.0;
    // Expected weddings and births.
    double family = 0.0;
    // Paydays on the road (each pays once, passed or stopped on), the chance of stopping on them
    // (5 % more) and on a taxes box.
    double paydays = 0.0;
    double paydayStops = 0.0;
    double taxesStops = 0.0;
    int boxes = 0;
};

struct Context {
    const BryGame& game;
    const BryPlayer& self;
    const GameScriptedContent& content;
    const BryBoard& board;
    // Players still in the game, the player included (at least 2): a loss of each other player
    // counts 1 / (players - 1) of a gain.
    int players = 2;
    double OthersShare() const { return 1.0 / static_cast<double>(std::max(1, players - 1)); }
};

int AvailablePlayers(const BryGame& game) {
    int n = 0;
    for (const auto& p : game.Players)
        n += p && !p->EndedGame ? 1 : 0;
    return std::max(2, n);
}

Outlook OutlookOf(const BryPlayer& self) {
    Outlook o;
    if (self.Profession) {
        o.salary = self.Profession->Salary;
        o.taxes = self.Profession->Taxes;
    }
    o.insured = self.HasInsurance;
    o.money = self.Money;
    return o;
}

bool HasAction(const BryBoardBox& box, BoardActions action) {
    return std::find(box.BoxActions.begin(), box.BoxActions.end(), action) != box.BoxActions.end();
}

bool StopsThere(const BryBoardBox& box) {
    return box.HasEvent(BryBoardBox::EventTypes::MustStop) || box.NextIDs.empty();
}

// The career a person's offer of two professions gives on average, the better salary taken.
void ExpectedCareer(const GameScriptedContent& content, double& salary, double& taxes) {
    const auto& all = content.Professions;
    double s = 0.0, t = 0.0;
    int pairs = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = 0; j < all.size(); ++j) {
            if (i == j || !all[i] || !all[j])
                continue;
            const auto& best = all[i]->Salary >= all[j]->Salary ? all[i] : all[j];
            s += best->Salary;
            t += best->Taxes;
            ++pairs;
        }
    }
    if (pairs == 0 && !all.empty() && all[0]) {
        s = all[0]->Salary;
        t = all[0]->Taxes;
        pairs = 1;
    }
    salary = pairs > 0 ? s / pairs : 0.0;
    taxes = pairs > 0 ? t / pairs : 0.0;
}

// Over every offer of two houses from the whole catalogue, the better gain (0 when neither is
// worth buying), for a player with that money and no house.
double ExpectedHouseOffer(const GameScriptedContent& content, float money) {
    const auto& all = content.Houses;
    BryPlayer nobody;
    double sum = 0.0;
    int pairs = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = 0; j < all.size(); ++j) {
            if (i == j || !all[i] || !all[j])
                continue;
            sum += std::max({0.0, HouseGain(nobody, *all[i], money), HouseGain(nobody, *all[j], money)});
            ++pairs;
        }
    }
    if (pairs == 0 && all.size() == 1 && all[0])
        return std::max(0.0, HouseGain(nobody, *all[0], money));
    return pairs > 0 ? sum / pairs : 0.0;
}

// The vengeance sum the best target would give, with its share as the target's loss.
double VengeanceValue(const Context& c) {
    double best = 0.0;
    for (const auto& p : c.game.Players) {
        if (!p || p.get() == &c.self || p->EndedGame)
            continue;
        best = std::max(best, p->Profession ? static_cast<double>(p->Profession->Salary) : 10000.0);
    }
    return best * (1.0 + c.OthersShare());
}

// What stopping on the box is worth, the figures of the walk gathered with chance p.
double StopValue(const Context& c, const BryBoardBox& box, double p, const Outlook& o, Walk& w) {
    double v = 0.0;
    for (const auto action : box.BoxActions) {
        switch (action) {
            case BoardActions::MoneyChange:
                v += box.Money;
                break;
            case BoardActions::WinSucess:
                v += ExpectedSuccessToken();
                break;
            case BoardActions::AccidentHappened:
                w.accidents += p * box.Money;
                if (!o.insured)
                    v += box.Money;
                break;
            case BoardActions::Taxes:
                w.taxesStops += p;
                v -= o.taxes;
                break;
            case BoardActions::Payment:
                w.paydayStops += p;
                v += o.salary * BryPlayer::SalaryAddPercentOnPaymentStop;
                break;
            default:
                break;
        }
    }
    switch (box.BoxType) {
        case BoxTypes::Wedding:
        case BoxTypes::FamilyGrow:
            // Every other player pays; each of their losses counts its share.
            w.family += p;
            v += ExpectedFamilyAmount() * (c.players - 1) * (1.0 + c.OthersShare());
            break;
        case BoxTypes::Vengeance:
            v += VengeanceValue(c);
            break;
        case BoxTypes::Home:
            if (!c.self.House)
                v += ExpectedHouseOffer(c.content, static_cast<float>(o.money));
            break;
        case BoxTypes::HomeRebuy:
            v += ExpectedHouseOffer(
                c.content, static_cast<float>(o.money + (c.self.House ? c.self.House->CostMax : 0.0f)));
            break;
        default:
            break;
    }
    return v;
}

const BryBoardBox* Box(const Context& c, int id) {
    return c.board.BoxRef(id).get();
}

void WalkRoad(const Context& c, const BryBoardBox* from, Landings& land, Outlook& o, Walk& w, int until,
              int forcedWay, int depth);

// The box where the two ways of a fork meet again, -1 when they do not.
int MeetingBox(const Context& c, const BryBoardBox& fork) {
    std::vector<int> main;
    for (const BryBoardBox* at = Box(c, fork.NextIDs[0]); at && main.size() < kLongestWalk;
         at = at->NextIDs.empty() ? nullptr : Box(c, at->NextIDs[0]))
        main.push_back(at->ID);
    int steps = 0;
    for (const BryBoardBox* at = Box(c, fork.NextIDs[1]); at && steps < kLongestWalk;
         at = at->NextIDs.empty() ? nullptr : Box(c, at->NextIDs[0]), ++steps) {
        if (std::find(main.begin(), main.end(), at->ID) != main.end())
            return at->ID;
    }
    return -1;
}

// The choice at a fork the walk meets: the way whose boxes up to where the ways meet (or to the
// end) are worth more, way 0 on a tie.
int PlannedWay(const Context& c, const BryBoardBox& fork, const Landings& land, const Outlook& o, int depth) {
    if (fork.NextIDs.size() < 2 || depth > 3)
        return 0;
    const int meet = MeetingBox(c, fork);
    double value[2];
    for (int way = 0; way < 2; ++way) {
        Landings l = land;
        Outlook oo = o;
        Walk w;
        WalkRoad(c, &fork, l, oo, w, meet, way, depth + 1);
        value[way] = w.value;
    }
    return value[1] > value[0] ? 1 : 0;
}

// The career change of a way: at a career fork way 1 is the employee's career, any other way costs
// the studies and leads to the career box.
void TakeWay(const Context& c, const BryBoardBox& fork, int way, Outlook& o, Walk& w) {
    if (fork.BoxType != BoxTypes::EmployeeOrAcademic)
        return;
    if (way == AiDecisions::OK) {
        if (const auto employee = c.content.GetProfession(std::string("Employee"))) {
            o.salary = employee->Salary;
            o.taxes = employee->Taxes;
        }
    } else {
        w.value -= BryGame::ACADEMIC_COST;
        o.money -= BryGame::ACADEMIC_COST;
    }
}

// Walks the road after `from` to its end or to the box `until` (not included), taking forcedWay
// at `from` when it is a fork and the planned way at every other fork.
void WalkRoad(const Context& c, const BryBoardBox* from, Landings& land, Outlook& o, Walk& w, int until,
              int forcedWay, int depth) {
    const BryBoardBox* at = from;
    for (int guard = 0; at && guard < kLongestWalk; ++guard) {
        if (at->NextIDs.empty())
            return;
        int way = 0;
        if (at->NextIDs.size() >= 2) {
            way = at == from && forcedWay >= 0 ? forcedWay : PlannedWay(c, *at, land, o, depth);
            way = std::clamp(way, 0, static_cast<int>(at->NextIDs.size()) - 1);
            TakeWay(c, *at, way, o, w);
        }
        const BryBoardBox* next = Box(c, at->NextIDs[static_cast<std::size_t>(way)]);
        if (!next || next->ID == until)
            return;
        at = next;
        // The step onto a fork does not count: the piece waits there with its steps.
        if (next->IsThereABranchNext())
            continue;
        double p = land.Next();
        if (StopsThere(*next))
            p = 1.0;
        land.Push(p);
        if (StopsThere(*next))
            land.Reset(1.0);
        ++w.boxes;
        if (next->BoxType == BoxTypes::Payment) {
            w.paydays += 1.0;
            w.value += o.salary + kCardValue;
        }
        w.value += p * StopValue(c, *next, p, o, w);
        if (next->BoxType == BoxTypes::Profession) {
            ExpectedCareer(c.content, o.salary, o.taxes);
        }
    }
}

Context MakeContext(const BryGame& game, const BryPlayer& self, const GameScriptedContent& content,
                    const BryBoard& board) {
    return Context{game, self, content, board, AvailablePlayers(game)};
}

// The road from the piece's box to the end, as the player expects to take it.
Walk RoadAhead(const Context& c, bool insured) {
    Landings land;
    Outlook o = OutlookOf(c.self);
    o.insured = insured;
    Walk w;
    if (c.self.CurrentBox)
        WalkRoad(c, c.self.CurrentBox.get(), land, o, w, -1, -1, 0);
    return w;
}

// The next box a piece on `at` steps onto along the planned road, past the forks it waits at (the
// step onto a fork does not count); null at the end of the road.
const BryBoardBox* StepAhead(const Context& c, const BryBoardBox* at, const Landings& land,
                             const Outlook& o) {
    while (at && !at->NextIDs.empty()) {
        const int way = at->NextIDs.size() >= 2 ? PlannedWay(c, *at, land, o, 1) : 0;
        const BryBoardBox* next = Box(c, at->NextIDs[static_cast<std::size_t>(way)]);
        if (!next || !next->IsThereABranchNext())
            return next;
        at = next;
    }
    return nullptr;
}

// The boxes the next move may end on, with their chances: a uniform spin of 1 to 10 from the
// piece's box along the planned road; a must-stop box takes the chances of the boxes past it.
std::vector<std::pair<const BryBoardBox*, double>> NextMove(const Context& c) {
    std::vector<std::pair<const BryBoardBox*, double>> ends;
    const Landings land;
    const Outlook o = OutlookOf(c.self);
    double left = 1.0;
    const BryBoardBox* at = c.self.CurrentBox.get();
    for (int step = 1; step <= 10 && left > 1e-9; ++step) {
        at = StepAhead(c, at, land, o);
        if (!at)
            break;
        const double p = StopsThere(*at) ? left : 0.1;
        ends.emplace_back(at, p);
        left -= p;
    }
    return ends;
}

// The box five boxes ahead along the planned road (the piece waits at a fork on the way and goes
// on, and stops at a must-stop box), where a jump card takes it.
const BryBoardBox* FiveAhead(const Context& c) {
    const Landings land;
    const Outlook o = OutlookOf(c.self);
    const BryBoardBox* at = c.self.CurrentBox.get();
    for (int step = 0; at && step < 5; ++step) {
        const BryBoardBox* next = StepAhead(c, at, land, o);
        if (!next)
            return at;
        at = next;
        if (StopsThere(*at))
            break;
    }
    return at;
}

// The expected amount of the first money box the piece will stop on (where a card that turns a
// money box around acts), over the next boxes along the planned road.
double FirstMoneyBoxAmount(const Context& c) {
    Landings land;
    const Outlook o = OutlookOf(c.self);
    double taken = 0.0, expected = 0.0;
    const BryBoardBox* at = c.self.CurrentBox.get();
    for (int step = 0; step < 80 && taken < 0.99; ++step) {
        at = StepAhead(c, at, land, o);
        if (!at)
            break;
        // Only the moves that have not stopped on a money box yet count.
        const double p = StopsThere(*at) ? 1.0 - taken : land.Next();
        const bool money = HasAction(*at, BoardActions::MoneyChange);
        if (money) {
            expected += p * at->Money;
            taken += p;
        }
        if (StopsThere(*at))
            land.Reset(money ? 0.0 : p);
        else
            land.Push(money ? 0.0 : p);
    }
    return expected;
}

bool Countered(const BryPlayer& target) {
    return target.HasCardActiveWith(Actions::CancelCardFromPlayer) != nullptr;
}

// The other players a card or a vengeance may be aimed at, as a person's chooser offers them.
std::vector<int> Targets(const BryGame& game, const BryPlayer& self) {
    std::vector<int> targets;
    for (std::size_t i = 0; i < game.Players.size(); ++i) {
        const auto& p = game.Players[i];
        if (p && p.get() != &self && !p->EndedGame)
            targets.push_back(static_cast<int>(i));
    }
    return targets;
}

// The target with the highest score among those not guarded by a counter card (the richest on a
// tie), -1 when none; the score is left in best.
template <class Score>
int BestTarget(const BryGame& game, const std::vector<int>& targets, Score score, double& best) {
    int chosen = -1;
    best = 0.0;
    double richest = 0.0;
    for (const int i : targets) {
        const BryPlayer& t = *game.Players[static_cast<std::size_t>(i)];
        if (Countered(t))
            continue;
        const double s = score(t);
        const double fortune = t.GetFinalMoneyResult();
        if (s <= 0.0)
            continue;
        if (chosen < 0 || s > best || (s == best && fortune > richest)) {
            chosen = i;
            best = s;
            richest = fortune;
        }
    }
    return chosen;
}

double Average(const std::vector<int>& tokens) {
    if (tokens.empty())
        return 0.0;
    return std::accumulate(tokens.begin(), tokens.end(), 0.0) / static_cast<double>(tokens.size());
}

// What playing the card now is worth, and its target.
double CardValue(const Context& c, const BryCard& card, int& target) {
    target = -1;
    const std::vector<int> targets = Targets(c.game, c.self);
    const double share = 1.0 + c.OthersShare();
    double best = 0.0;
    switch (card.CardAction) {
        case Actions::PayOnRouletteValue:
            return kPlayAtOnce;
        case Actions::CancelCardFromPlayer:
            return Countered(c.self) ? 0.0 : kCounterValue;
        case Actions::StoleFromTargetPlayer:
            if (targets.empty())
                // Without anybody to aim at, only the token is still given.
                return card.FinalVal == BryCard::SUCCESS_TOKEN ? ExpectedSuccessToken() : 0.0;
            if (card.FinalVal == BryCard::SUCCESS_TOKEN) {
                target = BestTarget(
                    c.game, targets,
                    [&](const BryPlayer& t) {
                        return t.Successes.empty()
                                   ? 0.0
                                   : ExpectedSuccessToken() + Average(t.Successes) * c.OthersShare();
                    },
                    best);
            } else if (card.FinalVal == BryCard::CARD) {
                target = BestTarget(
                    c.game, targets,
                    [&](const BryPlayer& t) {
                        return t.Cards.empty()
                                   ? 0.0
                                   : kCardValue * share + 0.01 * static_cast<double>(t.Cards.size());
                    },
                    best);
            } else {
                target = BestTarget(
                    c.game, targets,
                    [&](const BryPlayer&) { return static_cast<double>(card.FinalVal) * share; }, best);
            }
            return target >= 0 ? best : 0.0;
        case Actions::TakeFromPlayerTargetLastIncomePercent: {
            target = BestTarget(
                c.game, targets, [&](const BryPlayer& t) { return t.LastMoneyAdded * 0.5 * share; }, best);
            if (target < 0)
                return 0.0;
            const double half = c.game.Players[static_cast<std::size_t>(target)]->LastMoneyAdded * 0.5;
            return half >= kHalfIncomeWorthTaking || RoadAhead(c, true).boxes < kEndIsNear ? best : 0.0;
        }
        case Actions::MakeTargetPlayerPayPercentForYou: {
            if (c.self.HasCardActiveWith(Actions::MakeTargetPlayerPayPercentForYou))
                return 0.0;
            if (!targets.empty()) {
                target = BestTarget(
                    c.game, targets, [](const BryPlayer&) { return 1.0; }, best);
                if (target < 0)
                    return 0.0;  // a counter card would cancel it at the payment
            }
            // The money box's amount becomes amount x (1 - value).
            const double change = -static_cast<double>(card.FinalVal) * FirstMoneyBoxAmount(c);
            return change >= kTurnAroundWorthPlaying ? change : 0.0;
        }
        case Actions::WinSuccessBasedOnFamily: {
            if (card.FinalVal == 1)
                return ExpectedSuccessToken();
            if (card.FinalVal == 2)
                return c.self.Married ? 2.0 * ExpectedSuccessToken() : 0.0;
            const int children = c.self.GetChildCount();
            if (children == 0)
                return 0.0;
            // Waits while more children are likely to come.
            const Walk ahead = RoadAhead(c, true);
            const bool last = ahead.family < 0.5 || ahead.boxes < kEndIsNear;
            return last ? children * ExpectedSuccessToken() : 0.0;
        }
        case Actions::JumpToNextWantedBoardBox: {
            const BryBoardBox* there = FiveAhead(c);
            if (!there || StopsThere(*there))
                return 0.0;  // a must-stop box would be reached anyway
            Outlook o = OutlookOf(c.self);
            Walk w;
            const double v = StopValue(c, *there, 1.0, o, w);
            return v >= kJumpWorthTaking ? v : 0.0;
        }
        default:
            // The other actions have no effect: nothing to gain by playing them.
            return 0.0;
    }
}

}  // namespace

double ExpectedSuccessToken() {
    // One to ten units, even odds.
    return 5.5 * BryPlayer::SuccessMoneyAddition;
}

double ExpectedFamilyAmount() {
    const auto& table = TurnActionFamilyGrow::MoneyByDiceResult;
    return std::accumulate(table.begin() + 1, table.end(), 0.0) / 10.0;
}

bool WantsInsurance(const BryGame& game, const BryPlayer& self, const GameScriptedContent& content) {
    if (self.HasInsurance || self.EndedGame || !game.GetBoard())
        return false;
    const Context c = MakeContext(game, self, content, *game.GetBoard());
    const Walk ahead = RoadAhead(c, false);
    const double cost = self.InsuranceValue + kLoanInterest * LoansFor(self.Money - self.InsuranceValue);
    return -ahead.accidents > cost;
}

bool WantsToTradeShares(const BryGame& game, const BryPlayer& self, const GameScriptedContent& content) {
    if (self.EndedGame || !game.GetBoard())
        return false;
    const Context c = MakeContext(game, self, content, *game.GetBoard());
    // The shares move on the player's own good and bad boxes; the holding can change at every turn
    // start at the current value, so only the next move counts.
    const double up = BryPlayer::SharesChangeValue;
    const double down = std::min<double>(BryPlayer::SharesChangeValue, self.SharesValue);
    double drift = 0.0;
    for (const auto& [box, p] : NextMove(c)) {
        if (box->BoxType == BoxTypes::RandomGood)
            drift += p * up;
        else if (box->BoxType == BoxTypes::RandomBad)
            drift -= p * down;
    }
    if (self.HasShares)
        return drift < 0.0;
    return drift > 0.0 && self.Money >= self.SharesValue;
}

AiDecisions::CardChoice ChooseCard(const BryGame& game, const BryPlayer& self,
                                   const GameScriptedContent& content) {
    AiDecisions::CardChoice choice;
    if (!game.GetBoard())
        return choice;
    const Context c = MakeContext(game, self, content, *game.GetBoard());
    double best = 0.0;
    for (const auto& card : self.Cards) {
        if (!card)
            continue;
        int target = -1;
        const double value = CardValue(c, *card, target);
        if (value > best) {
            best = value;
            choice = {card->ID, target};
        }
    }
    return choice;
}

int ChooseWay(const BryGame& game, const BryPlayer& self, const BryBoardBox& fork,
              const GameScriptedContent& content) {
    if (fork.NextIDs.size() < 2 || !game.GetBoard())
        return 0;
    const Context c = MakeContext(game, self, content, *game.GetBoard());
    double value[2];
    for (int way = 0; way < 2; ++way) {
        Landings land;
        if (self.RemainingBoxesToMove > 0)
            land.Exactly(self.RemainingBoxesToMove);
        Outlook o = OutlookOf(self);
        Walk w;
        WalkRoad(c, &fork, land, o, w, -1, way, 0);
        value[way] = w.value;
    }
    return value[1] > value[0] ? 1 : 0;
}

std::vector<int> OfferedHouses(const BryPlayer& self, const GameScriptedContent& content) {
    std::vector<std::shared_ptr<HouseData>> excluded;
    if (self.House)
        excluded.push_back(self.House);
    std::vector<int> offered;
    const std::size_t available =
        content.Houses.size() - (self.House && content.GetIndexOfHouse(self.House.get()) >= 0);
    for (std::size_t n = 0; n < std::min<std::size_t>(2, available); ++n) {
        const auto house = content.GetRandomHouse(excluded, self.RulesRandom());
        if (!house)
            break;
        excluded.push_back(house);
        offered.push_back(content.GetIndexOfHouse(house.get()));
    }
    return offered;
}

std::vector<int> OfferedProfessions(const BryPlayer& self, const GameScriptedContent& content) {
    std::vector<std::shared_ptr<ProfessionData>> excluded;
    if (self.Profession)
        excluded.push_back(self.Profession);
    std::vector<int> offered;
    const std::size_t available =
        content.Professions.size() -
        (self.Profession && content.GetIndexOfProfession(self.Profession.get()) >= 0);
    for (std::size_t n = 0; n < std::min<std::size_t>(2, available); ++n) {
        const auto profession = content.GetRandomProfession(excluded, self.RulesRandom());
        if (!profession)
            break;
        excluded.push_back(profession);
        offered.push_back(content.GetIndexOfProfession(profession.get()));
    }
    return offered;
}

double HouseGain(const BryPlayer& self, const HouseData& house, float money) {
    const double held = self.House ? self.House->CostMax : 0.0;
    const double loans = static_cast<double>(LoansFor(money - house.CostMin - kHouseCushion));
    return house.CostMax - house.CostMin - held - kLoanInterest * loans;
}

int ChooseHouse(const BryPlayer& self, const GameScriptedContent& content, const std::vector<int>& offered) {
    int chosen = AiDecisions::CANCEL;
    double best = 0.0;
    for (const int i : offered) {
        if (i < 0 || i >= static_cast<int>(content.Houses.size()) || !content.Houses[i])
            continue;
        const double gain = HouseGain(self, *content.Houses[i], self.Money);
        if (gain > best) {
            best = gain;
            chosen = i;
        }
    }
    return chosen;
}

int ChooseProfession(const BryGame& game, const BryPlayer& self, const GameScriptedContent& content,
                     const std::vector<int>& offered) {
    Walk ahead;
    if (game.GetBoard())
        ahead = RoadAhead(MakeContext(game, self, content, *game.GetBoard()), true);
    int chosen = AiDecisions::CANCEL;
    double best = 0.0;
    for (const int i : offered) {
        if (i < 0 || i >= static_cast<int>(content.Professions.size()) || !content.Professions[i])
            continue;
        const ProfessionData& p = *content.Professions[i];
        const double value =
            p.Salary * (ahead.paydays + BryPlayer::SalaryAddPercentOnPaymentStop * ahead.paydayStops) -
            p.Taxes * ahead.taxesStops;
        if (chosen < 0 || value > best) {
            best = value;
            chosen = i;
        }
    }
    return chosen;
}

bool WantsRebuy(const BryPlayer& self, const GameScriptedContent& content) {
    const float money = self.Money + (self.House ? self.House->CostMax : 0.0f);
    return ExpectedHouseOffer(content, money) > 0.0;
}

int ChooseVengeanceTarget(const BryGame& game, const BryPlayer& self) {
    int chosen = -1;
    double best = -1.0, richest = 0.0;
    for (const int i : Targets(game, self)) {
        const BryPlayer& t = *game.Players[static_cast<std::size_t>(i)];
        const double sum = t.Profession ? static_cast<double>(t.Profession->Salary) : 10000.0;
        const double fortune = t.GetFinalMoneyResult();
        if (sum > best || (sum == best && fortune > richest)) {
            best = sum;
            richest = fortune;
            chosen = i;
        }
    }
    return chosen;
}

}  // namespace StrongAi

namespace AiDecisions {

const char* AiLevelName(AiLevel level) {
    return level == AiLevel::Strong ? "strong" : "random";
}

bool ParseAiLevel(std::string_view name, AiLevel& out) {
    if (name == "random") {
        out = AiLevel::Random;
        return true;
    }
    if (name == "strong") {
        out = AiLevel::Strong;
        return true;
    }
    return false;
}

bool ParseAiLevels(std::string_view text, std::vector<AiLevel>& out, std::string& error) {
    std::vector<AiLevel> levels;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view name =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        AiLevel level;
        if (!ParseAiLevel(name, level)) {
            error = "'" + std::string(name) + "' is not a computer player (random or strong)";
            return false;
        }
        levels.push_back(level);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    out = std::move(levels);
    return true;
}

TurnStartChoice DecideTurnStart(AiLevel level, const BryGame& game, const BryPlayer& self,
                                const GameScriptedContent& content) {
    TurnStartChoice choice;
    if (level == AiLevel::Random) {
        choice.card = CheckIfWantToUseCards(game, self);
        return choice;
    }
    choice.buyInsurance = StrongAi::WantsInsurance(game, self, content);
    choice.tradeShares = StrongAi::WantsToTradeShares(game, self, content);
    choice.card = StrongAi::ChooseCard(game, self, content);
    return choice;
}

int HandleBoardBox(AiLevel level, const BryGame& game, const BryPlayer& self, const BryBoardBox& box,
                   const GameScriptedContent& content) {
    if (level == AiLevel::Random)
        return HandleBoardBox(game, self, box, content);
    if (BryBoardBox::IsDirectionType(box.BoxType))
        return StrongAi::ChooseWay(game, self, box, content);
    switch (box.BoxType) {
        case BryBoardBox::BoxTypes::Profession:
            return StrongAi::ChooseProfession(game, self, content,
                                              StrongAi::OfferedProfessions(self, content));
        case BryBoardBox::BoxTypes::Home:
            return StrongAi::ChooseHouse(self, content, StrongAi::OfferedHouses(self, content));
        case BryBoardBox::BoxTypes::HomeRebuy:
            return StrongAi::WantsRebuy(self, content) ? OK : 0;
        case BryBoardBox::BoxTypes::Vengeance:
            return StrongAi::ChooseVengeanceTarget(game, self);
        case BryBoardBox::BoxTypes::Wedding:
        case BryBoardBox::BoxTypes::FamilyGrow:
        case BryBoardBox::BoxTypes::GameOver:
            return 0;
        default:
            return CANCEL;
    }
}

}  // namespace AiDecisions

namespace AiDecisions {

int AnswerQuestion(AiLevel level, const BryGame& game, const BryPlayer& self, const turn_flow::Step& question,
                   const GameScriptedContent& content) {
    if (question.question == turn_flow::QuestionKind::VengeanceTarget)
        return question.suggested;
    if (!question.box)
        return CANCEL;
    return HandleBoardBox(level, game, self, *question.box, content);
}

}  // namespace AiDecisions
