/*
 * Keeps a list of cards and a parallel list of kind bytes in step, and puts off looking at a card
 * until a count or the kinds are asked for. Edits only mark new slots unread and subtract what a
 * removed slot had added to the totals. Kinds, TargetCards and RouletteCards first go through
 * ReadUnread, which classifies the waiting slots and adds them to the totals.
 */
#include "model/card_hand.h"

#include <algorithm>

#include "model/bry_card.h"

CardHand::CardHand(List cards) : cards_(std::move(cards)) {
    kinds_.assign(cards_.size(), kUnread);
    unread_ = static_cast<int>(cards_.size());
}

void CardHand::MarkUnread(std::size_t index) {
    // With nothing unread the old bound is stale, so it is replaced rather than lowered.
    unreadFrom_ = unread_ == 0 ? index : std::min(unreadFrom_, index);
    ++unread_;
}

CardHand& CardHand::operator=(List cards) {
    cards_ = std::move(cards);
    kinds_.assign(cards_.size(), kUnread);
    targets_ = roulettes_ = 0;
    unread_ = static_cast<int>(cards_.size());
    unreadFrom_ = 0;
    return *this;
}

std::uint8_t CardHand::KindOf(const BryCard* card) {
    // Returning here keeps a jump card out of both totals, even if it needs a target.
    if (!card || card->CardAction == BryCard::CardActions::JumpToNextWantedBoardBox)
        return kPassedOver;
    std::uint8_t kind = 0;
    if (card->DoesItNeedsTarget())
        kind |= kNeedsTarget;
    if (card->CardAction == BryCard::CardActions::PayOnRouletteValue)
        kind |= kRoulette;
    return kind;
}

void CardHand::push_back(value_type card) {
    cards_.push_back(std::move(card));
    kinds_.push_back(kUnread);
    MarkUnread(kinds_.size() - 1);
}

CardHand::const_iterator CardHand::insert(const_iterator at, value_type card) {
    // Taken first, because inserting into cards_ can invalidate the iterator.
    const auto index = at - cards_.begin();
    kinds_.insert(kinds_.begin() + index, kUnread);
    MarkUnread(static_cast<std::size_t>(index));
    return cards_.insert(at, std::move(card));
}

void CardHand::Forget(std::uint8_t kind) {
    // An unread card was never added to the totals, so only the unread count drops.
    if (kind == kUnread) {
        --unread_;
        return;
    }
    targets_ -= (kind & kNeedsTarget) ? 1 : 0;
    roulettes_ -= (kind & kRoulette) ? 1 : 0;
}

CardHand::const_iterator CardHand::erase(const_iterator at) {
    const auto index = at - cards_.begin();
    Forget(kinds_[static_cast<std::size_t>(index)]);
    kinds_.erase(kinds_.begin() + index);
    if (static_cast<std::size_t>(index) < unreadFrom_)
        --unreadFrom_;
    return cards_.erase(at);
}

CardHand::const_iterator CardHand::erase(const_iterator first, const_iterator last) {
    const auto from = first - cards_.begin();
    const auto to = last - cards_.begin();
    for (auto i = from; i < to; ++i)
        Forget(kinds_[static_cast<std::size_t>(i)]);
    kinds_.erase(kinds_.begin() + from, kinds_.begin() + to);
    // With the bound at 5, erasing positions 1 and 2 moves it to 3; erasing 3 to 6 also leaves it
    // at 3, where the first survivor after the gap lands.
    if (static_cast<std::size_t>(to) <= unreadFrom_)
        unreadFrom_ -= static_cast<std::size_t>(to - from);
    else if (static_cast<std::size_t>(from) < unreadFrom_)
        unreadFrom_ = static_cast<std::size_t>(from);
    return cards_.erase(first, last);
}

// The hand must not be empty.
void CardHand::pop_back() {
    Forget(kinds_.back());
    kinds_.pop_back();
    cards_.pop_back();
    unreadFrom_ = std::min(unreadFrom_, kinds_.size());
}

void CardHand::clear() {
    cards_.clear();
    kinds_.clear();
    targets_ = roulettes_ = unread_ = 0;
    unreadFrom_ = 0;
}

void CardHand::ReadUnread() const {
    if (unread_ == 0)
        return;
    for (std::size_t i = unreadFrom_; i < kinds_.size(); ++i) {
        if (kinds_[i] != kUnread)
            continue;
        const std::uint8_t kind = KindOf(cards_[i].get());
        kinds_[i] = kind;
        targets_ += (kind & kNeedsTarget) ? 1 : 0;
        roulettes_ += (kind & kRoulette) ? 1 : 0;
    }
    // The bound can stay as it is, since the next MarkUnread resets it.
    unread_ = 0;
}

const std::vector<std::uint8_t>& CardHand::Kinds() const {
    ReadUnread();
    return kinds_;
}

int CardHand::TargetCards() const {
    ReadUnread();
    return targets_;
}

int CardHand::RouletteCards() const {
    ReadUnread();
    return roulettes_;
}
