#pragma once
// The cards a player holds, in order, with a compact list of what each one is to the random
// computer player's walk of the hand (to be passed over, played against somebody, a roulette
// card) and how many of each the hand holds. A long game's hand holds dozens of cards lying apart
// in memory, and that walk is made every turn: it reads this list rather than the cards.
//
// It reads like a list of cards (iteration, size, indexing) and is changed only through its own
// calls, which keep the compact list in step; a card's kind is read from the card the first time
// the hand is asked about it. A card's action never changes once it is made.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class BryCard;

class CardHand {
  public:
    using value_type = std::shared_ptr<BryCard>;
    using List = std::vector<value_type>;
    using const_iterator = List::const_iterator;
    using iterator = const_iterator;
    using size_type = std::size_t;

    // What a card is to the walk (bits); a card not yet looked at is kUnread.
    static constexpr std::uint8_t kPassedOver = 1;  // no card, or a jump card: never played
    static constexpr std::uint8_t kNeedsTarget = 2;
    static constexpr std::uint8_t kRoulette = 4;
    static constexpr std::uint8_t kUnread = 0x80;

    CardHand() = default;
    CardHand(std::initializer_list<value_type> cards) : CardHand(List(cards)) {}
    explicit CardHand(List cards);
    CardHand& operator=(List cards);
    CardHand& operator=(std::initializer_list<value_type> cards) { return *this = List(cards); }

    // ---- Read like the list it is ----
    const List& Cards() const { return cards_; }
    operator const List&() const { return cards_; }
    const_iterator begin() const { return cards_.begin(); }
    const_iterator end() const { return cards_.end(); }
    const_iterator cbegin() const { return cards_.cbegin(); }
    const_iterator cend() const { return cards_.cend(); }
    std::size_t size() const { return cards_.size(); }
    bool empty() const { return cards_.empty(); }
    const value_type& operator[](std::size_t i) const { return cards_[i]; }
    const value_type& front() const { return cards_.front(); }
    const value_type& back() const { return cards_.back(); }
    bool operator==(const CardHand& other) const { return cards_ == other.cards_; }

    // ---- Changed only here ----
    void push_back(value_type card);
    const_iterator insert(const_iterator at, value_type card);
    const_iterator erase(const_iterator at);
    const_iterator erase(const_iterator first, const_iterator last);
    void pop_back();
    void clear();
    void reserve(std::size_t n) {
        cards_.reserve(n);
        kinds_.reserve(n);
    }

    // ---- What the walk reads ----
    // The kind of every card, in hand order (none left unread).
    const std::vector<std::uint8_t>& Kinds() const;
    // The cards that need a target, and the roulette cards.
    int TargetCards() const;
    int RouletteCards() const;
    // The kind of a card as the walk sees it.
    static std::uint8_t KindOf(const BryCard* card);

  private:
    void Forget(std::uint8_t kind);
    void MarkUnread(std::size_t index);
    void ReadUnread() const;

    List cards_;
    mutable std::vector<std::uint8_t> kinds_;
    mutable int targets_ = 0;
    mutable int roulettes_ = 0;
    mutable int unread_ = 0;
    // No card before this position is unread.
    mutable std::size_t unreadFrom_ = 0;
};

// Takes out every card the predicate holds for; gives how many went.
template <class Predicate>
std::size_t erase_if(CardHand& hand, Predicate predicate) {
    std::size_t removed = 0;
    for (auto at = hand.begin(); at != hand.end();) {
        if (predicate(*at)) {
            at = hand.erase(at);
            ++removed;
        } else {
            ++at;
        }
    }
    return removed;
}
