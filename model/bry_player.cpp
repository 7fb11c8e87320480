#include "model/bry_player.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "model/bry_game.h"
#include "model/game_scripted_content.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

std::string FormatAmount(float amount);

namespace {

// Larger single changes are not amounts of this game; they are refused before they can make the
// loan count run away.
constexpr double kLargestMoneyChange = 1.0e12;

bool UsableAmount(float amount, const char* where) {
    // Infinities and NaN fail the first test; the limit itself is still accepted, for gains and
    // losses alike.
    if (std::isfinite(amount) && std::fabs(static_cast<double>(amount)) <= kLargestMoneyChange)
        return true;
    platform::Log::Error(std::string("BryPlayer.") + where + ": the amount " + FormatAmount(amount) +
                         " is not a usable sum of money; nothing changes");
    return false;
}

// The smallest number of loans that brings a balance of `balance` to 0 or above.
long long LoansToCover(double balance) {
    // Written as a negation so that NaN also gives 0 loans and never reaches the integer cast
    // below.
    if (!(balance < 0.0))
        return 0;
    // A balance of -250,000 with loans of 100,000 gives 2.5, rounded up to 3 loans. The loop after
    // it adds a loan if rounding in the division left the count one short.
    long long loans = static_cast<long long>(std::ceil(-balance / BryPlayer::DebtMoneyAddition));
    while (balance + static_cast<double>(loans) * BryPlayer::DebtMoneyAddition < 0.0)
        ++loans;
    return loans;
}

}  // namespace

std::string FormatAmount(float amount) {
    char text[64];
    // The game's sums are whole numbers: written as integers, the very text "%.0f" gives them
    // (a simulation writes four of them a game). Anything else (a fraction, minus zero, a number
    // beyond 2^53, not a number) goes through the formatting itself.
    const double value = static_cast<double>(amount);
    if (std::fabs(value) < 9.0e15 && value == std::trunc(value) && !(value == 0.0 && std::signbit(value))) {
        const auto written = std::to_chars(text, text + sizeof text, static_cast<long long>(value));
        return std::string(text, written.ptr);
    }
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

platform::RandomStream& BryPlayer::RulesRandom() const {
    return game ? game->RulesRandom() : platform::Random::Stream();
}

// With 20,000 in hand, a change of -250,000 leaves -230,000: three loans bring the money to 70,000
// and add 390,000 to the debt. Handlers run after both sums are settled, and the money event
// carries the requested amount without the loans.
void BryPlayer::MoneyChange(float amount, bool WarnMoneyChange) {
    if (!UsableAmount(amount, "MoneyChange"))
        return;
    DebtAcquired = false;
    MoneyBeforeChange = Money;
    Money += amount;
    // Each loan gives 100,000 and adds 130,000 to the debt, as many as it takes.
    const long long loans = LoansToCover(Money);
    float debtAdded = 0.0f;
    if (loans > 0) {
        Money =
            static_cast<float>(static_cast<double>(Money) + static_cast<double>(loans) * DebtMoneyAddition);
        if (Money < 0.0f)
            Money = 0.0f;
        debtAdded = static_cast<float>(static_cast<double>(loans) * DebtPerLoan);
        Debt += debtAdded;
        DebtAcquired = true;
    }
    if (WarnMoneyChange)
        MoneyChangedEvent.Raise(this, amount);
    if (amount > 0.0f)
        LastMoneyAdded = amount;
    if (loans > 0)
        DebtAddedEvent.Raise(this, debtAdded);
}

// Takes the loans a coming change would need, without applying that change. With 50,000 and an
// amount of -200,000, two loans raise the money to 250,000 and the debt by 260,000. Both events
// are raised even when no loan is needed, with amounts of 0.
void BryPlayer::AskForCredit(float amountToCheck) {
    if (!UsableAmount(amountToCheck, "AskForCredit"))
        return;
    const long long loans = LoansToCover(static_cast<double>(Money) + static_cast<double>(amountToCheck));
    const float debtAdded = static_cast<float>(static_cast<double>(loans) * DebtPerLoan);
    const float moneyAdded = static_cast<float>(static_cast<double>(loans) * DebtMoneyAddition);
    Debt += debtAdded;
    DebtAddedEvent.Raise(this, debtAdded);
    Money += moneyAdded;
    MoneyChangedEvent.Raise(this, moneyAdded);
}

long long BryPlayer::LoansFor(float cost) const {
    // The balance as MoneyChange(-cost) would leave it, before its loans.
    return LoansToCover(Money - cost);
}

void BryPlayer::AddSalaryAndCard(bool show, bool endedTurnOnPaymentBox) {
    float salary = 0.0f;
    if (Profession) {
        salary = Profession->Salary;
        // The bonus is a fraction of the salary: 0.5 would turn 40,000 into 60,000.
        if (endedTurnOnPaymentBox)
            salary += salary * SalaryAddPercentOnPaymentStop;
        MoneyChange(salary, show);
    } else {
        // The board gives a career before any payday; without one there is no salary to pay.
        platform::Log::Error("BryPlayer.AddSalaryAndCard: " + Name +
                             " has no profession, so no salary is paid");
    }
    AddRandomCard(show);
    // -1 means no salary waits to be announced. A quiet payday without a profession stores 0,
    // which the later check ignores as well.
    CachedSalaryToShow = show ? -1.0f : salary;
}

void BryPlayer::CheckIfMustWarnMoneyChange() {
    if (CachedSalaryToShow > 0.0f) {
        const float salary = CachedSalaryToShow;
        // Cleared before the event, so a handler that leads back here does not announce the same
        // salary twice.
        CachedSalaryToShow = -1.0f;
        MoneyChangedEvent.Raise(this, salary);
    }
}

void BryPlayer::CheckIfMustWarnAddRandomCard() {
    if (CachedCardsToShow.empty())
        return;
    // Taken out first, so a handler that draws again starts a new list; the room is kept.
    std::vector<std::shared_ptr<BryCard>> cards;
    cards.swap(CachedCardsToShow);
    for (const auto& card : cards)
        CardAcquiredEvent.Raise(this, card.get());
    cards.clear();
    if (CachedCardsToShow.empty())
        CachedCardsToShow.swap(cards);
}

// RankOf compares this stored value, so it must be refreshed before ranking, as PlayerEndedTurn
// does. Success tokens and shares are left out here and count only in GetFinalMoneyResult.
void BryPlayer::CalculatePlayerMonetaryValue() {
    MonetaryValue = Money - Debt + (House ? House->CostMax : 0.0f);
}

float BryPlayer::GetFinalMoneyResult() const {
    return Money + (House ? House->CostMax : 0.0f) + static_cast<float>(GetSuccessesTotalMoney()) +
           (HasShares ? SharesValue : 0.0f) - Debt;
}

void BryPlayer::ChangeSharesValue(bool up) {
    if (up) {
        SharesValue += static_cast<float>(SharesChangeValue);
        ++SharesGoodChangesCount;
    } else {
        SharesValue = std::max(0.0f, SharesValue - static_cast<float>(SharesChangeValue));
        ++SharesBadChangesCount;
    }
    LastSharesChangeIsPositive = up;
}

void BryPlayer::AddSuccess(int SuccessCount) {
    const int value = RulesRandom().Range(1, 11) * static_cast<int>(SuccessMoneyAddition);
    if (SuccessCount < 0) {
        Successes.push_back(value);
    } else {
        Successes.insert(Successes.end(), static_cast<std::size_t>(SuccessCount), value);
    }
    SuccessAddedEvent.Raise(this);
}

int BryPlayer::PopRandomSuccess() {
    if (Successes.empty())
        return -1;
    const int at = RulesRandom().Range(0, static_cast<int>(Successes.size()));
    const int value = Successes[at];
    Successes.erase(Successes.begin() + at);
    return value;
}

int BryPlayer::GetSuccessesTotalMoney() const {
    // Summed four at a time: a long match holds a hundred tokens, and the sum is taken at the end
    // of every turn. Whole numbers, so the order of the additions changes nothing.
    const int* token = Successes.data();
    const std::size_t count = Successes.size();
    long long sums[4] = {0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        sums[0] += token[i];
        sums[1] += token[i + 1];
        sums[2] += token[i + 2];
        sums[3] += token[i + 3];
    }
    for (; i < count; ++i)
        sums[0] += token[i];
    const long long total = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    return static_cast<int>(std::clamp<long long>(total, 0, std::numeric_limits<int>::max()));
}

void BryPlayer::EndTurn() {
    Player::EndTurn();
    if (FortuneAfterTurns.empty())
        FortuneAfterTurns.reserve(32);  // about a whole game's turns
    FortuneAfterTurns.push_back(GetFinalMoneyResult());
    DebtAcquired = false;
    Decision = -1;
}

void BryPlayer::AddRandomCard(bool show) {
    if (!game || game->CardsPool.empty()) {
        platform::Log::Error("NO SOURCE CARDS POOL");
        return;
    }
    std::vector<std::shared_ptr<BryCard>>& CardsPool = game->CardsPool;
    const int lengthStartPoolCards = game->lengthStartPoolCards;
    for (;;) {
        const int length = static_cast<int>(CardsPool.size());
        // The pool lists the ten roulette cards first and loses each one drawn, so once a player
        // holds one this bound skips exactly those still in the pool.
        int lowest = hadPayOnRouletteValueCard ? length - lengthStartPoolCards + 10 : 0;
        lowest = std::clamp(lowest, 0, length);
        if (lowest >= length) {
            platform::Log::Error("BryPlayer.AddRandomCard: the pool has no card " + Name + " may draw");
            antiShowstopperSafeValue = 0;
            return;
        }
        const int index = RulesRandom().Range(lowest, length);
        // The catalogue's card, which the catalogue keeps.
        const BryCard* source = CardsPool[index].get();
        if (source->PlayerCanOnlyHaveOne && std::any_of(Cards.begin(), Cards.end(), [&](const auto& c) {
                return c && c->Name == source->Name;
            })) {
            ++antiShowstopperSafeValue;
            show = true;
            if (antiShowstopperSafeValue < 30)
                continue;
            // Thirty blocked draws in a row: no card this time, and the next draw starts afresh.
            antiShowstopperSafeValue = 0;
            return;
        }
        auto card = source->GetDuplicate(this, false);
        const bool roulette = card->CardAction == BryCard::CardActions::PayOnRouletteValue;
        Cards.push_back(card);
        if (show)
            CardAcquiredEvent.Raise(this, card.get());
        else
            CachedCardsToShow.push_back(std::move(card));
        if (roulette) {
            hadPayOnRouletteValueCard = true;
            if (index < static_cast<int>(CardsPool.size()) && CardsPool[index].get() == source)
                CardsPool.erase(CardsPool.begin() + index);
        }
        antiShowstopperSafeValue = 0;
        return;
    }
}

void BryPlayer::AddCard(std::shared_ptr<BryCard> c) {
    if (c)
        Cards.push_back(std::move(c));
}

void BryPlayer::UseCard(int cardID) {
    if (!UseHeldCard(cardID))
        platform::Log::Error("Trying to use a card that player doesn't have (CardID " +
                             std::to_string(cardID) + ")");
}

std::shared_ptr<BryCard> BryPlayer::UseHeldCard(int cardID) {
    const auto it =
        std::find_if(Cards.begin(), Cards.end(), [&](const auto& c) { return c && c->ID == cardID; });
    if (it == Cards.end())
        return nullptr;
    std::shared_ptr<BryCard> card = *it;
    if (card->UsesAvailable >= 2)
        --card->UsesAvailable;
    else
        Cards.erase(it);
    ActiveCards.push_back(card);
    CardUsedEvent.Raise(this, card.get());
    return card;
}

std::shared_ptr<BryCard> BryPlayer::GetCard(int cardID) const {
    for (const auto& card : Cards) {
        if (card && card->ID == cardID)
            return card;
    }
    return nullptr;
}

std::shared_ptr<BryCard> BryPlayer::GetActiveCard(int cardID) const {
    for (const auto& card : ActiveCards) {
        if (card && card->ID == cardID)
            return card;
    }
    return nullptr;
}

std::shared_ptr<BryCard> BryPlayer::HasCardActiveWith(BryCard::CardActions cardAction) const {
    for (const auto& card : ActiveCards) {
        if (card && card->CardAction == cardAction)
            return card;
    }
    return nullptr;
}

// Matches the object itself, not its ID, and removes one entry; a card used several times can be
// listed more than once.
void BryPlayer::RemoveActiveCard(const BryCard* c) {
    const auto it =
        std::find_if(ActiveCards.begin(), ActiveCards.end(), [&](const auto& a) { return a.get() == c; });
    if (it != ActiveCards.end())
        ActiveCards.erase(it);
}

std::shared_ptr<BryCard> BryPlayer::RemoveRandomCard() {
    if (Cards.empty())
        return nullptr;
    const int at = RulesRandom().Range(0, static_cast<int>(Cards.size()));
    auto card = Cards[at];
    Cards.erase(Cards.begin() + at);
    return card;
}

std::string BryPlayer::DebugToString() const {
    return Name + " (ID " + std::to_string(ID) + "): money " + FormatAmount(Money) + ", debt " +
           FormatAmount(Debt) + ", box " +
           (CurrentBox ? std::to_string(CurrentBox->ID) : std::string("none")) + (EndedGame ? ", ended" : "");
}
