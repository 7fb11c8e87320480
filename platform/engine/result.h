#pragma once
// The result of a step of the model or the platform that can fail: a value, or the reason it
// could not be made (one line, for a log or a message). Shaped like std::expected, which the
// compilers we build with do not all have yet.
//
//   Result<int> ParseCount(std::string_view text);
//   auto count = ParseCount(text);
//   if (!count) Log::Error(count.error());
//   else Use(*count);

#include <string>
#include <utility>
#include <variant>

namespace platform {

// The failure side of a Result, so that `return Unexpected("why")` reads as it does with
// std::expected.
struct Unexpected {
    std::string reason;
    explicit Unexpected(std::string why) : reason(std::move(why)) {}
};

template <class T>
class Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Unexpected failure) : state_(std::in_place_index<1>, std::move(failure.reason)) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    // The value, or fallback when there is none.
    T value_or(T fallback) const { return has_value() ? value() : std::move(fallback); }

    // The reason; empty when there is a value.
    const std::string& error() const {
        static const std::string none;
        return has_value() ? none : std::get<1>(state_);
    }

  private:
    std::variant<T, std::string> state_;
};

// A step that gives nothing but can fail.
template <>
class Result<void> {
  public:
    Result() = default;
    Result(Unexpected failure) : failed_(true), reason_(std::move(failure.reason)) {}

    bool has_value() const { return !failed_; }
    explicit operator bool() const { return has_value(); }
    const std::string& error() const { return reason_; }

  private:
    bool failed_ = false;
    std::string reason_;
};

}  // namespace platform
