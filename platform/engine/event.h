#pragma once
// Multicast events. Subscribe returns a handle; a handler may unsubscribe itself (or any other
// handler) while the event is being raised. Handlers added during a raise are called from the
// next raise on.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// Identifies one subscription to one event; 0 is "no subscription".
struct Subscription {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription Subscribe(Handler handler) {
        auto slot = std::make_shared<Slot>();
        slot->id = ++state_->nextId;
        slot->handler = std::move(handler);
        state_->slots.push_back(slot);
        return Subscription{slot->id};
    }

    // Removes the subscription; unknown or empty handles are ignored.
    void Unsubscribe(Subscription subscription) {
        auto& slots = state_->slots;
        for (auto it = slots.begin(); it != slots.end(); ++it) {
            if ((*it)->id == subscription.id) {
                (*it)->alive = false;
                slots.erase(it);
                return;
            }
        }
    }

    void UnsubscribeAll() {
        for (auto& slot : state_->slots)
            slot->alive = false;
        state_->slots.clear();
    }

    // Calls every handler subscribed before this call and still subscribed when its turn comes.
    void Raise(Args... args) const {
        if (state_->slots.empty())
            return;
        const std::vector<std::shared_ptr<Slot>> snapshot = state_->slots;
        for (const auto& slot : snapshot) {
            if (slot->alive)
                slot->handler(args...);
        }
    }

    std::size_t Count() const { return state_->slots.size(); }
    bool Empty() const { return state_->slots.empty(); }

  private:
    struct Slot {
        std::uint64_t id = 0;
        bool alive = true;
        Handler handler;
    };
    struct State {
        std::uint64_t nextId = 0;
        std::vector<std::shared_ptr<Slot>> slots;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();

    template <class... A>
    friend class ScopedSubscription;
};

// Unsubscribes when it goes out of scope; safe if the event is gone first.
template <class... Args>
class ScopedSubscription {
  public:
    ScopedSubscription() = default;
    ScopedSubscription(Event<Args...>& event, typename Event<Args...>::Handler handler)
        : state_(event.state_), subscription_(event.Subscribe(std::move(handler))) {}
    ScopedSubscription(ScopedSubscription&& other) noexcept { *this = std::move(other); }
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            state_ = std::move(other.state_);
            subscription_ = std::exchange(other.subscription_, Subscription{});
        }
        return *this;
    }
    ~ScopedSubscription() { Reset(); }

    void Reset() {
        if (auto state = state_.lock()) {
            auto& slots = state->slots;
            for (auto it = slots.begin(); it != slots.end(); ++it) {
                if ((*it)->id == subscription_.id) {
                    (*it)->alive = false;
                    slots.erase(it);
                    break;
                }
            }
        }
        state_.reset();
        subscription_ = {};
    }

  private:
    std::weak_ptr<typename Event<Args...>::State> state_;
    Subscription subscription_;
};

}  // namespace platform
