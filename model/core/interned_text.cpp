#include "model/core/interned_text.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace BoardGameModel {
namespace {

struct Table {
    std::mutex mutex;
    // Keyed by a view of the kept string itself, so a lookup makes no copy.
    std::unordered_map<std::string_view, std::unique_ptr<const std::string>> texts;
};

Table& Texts() {
    static Table* table = new Table();  // never destroyed: copies may outlive static destruction
    return *table;
}

}  // namespace

const std::string* InternedText::Intern(std::string_view value) {
    if (value.empty())
        return &kEmpty;
    Table& table = Texts();
    std::lock_guard lock(table.mutex);
    if (const auto found = table.texts.find(value); found != table.texts.end())
        return found->second.get();
    auto kept = std::make_unique<const std::string>(value);
    const std::string* text = kept.get();
    table.texts.emplace(std::string_view(*text), std::move(kept));
    return text;
}

}  // namespace BoardGameModel
