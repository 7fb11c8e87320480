/*
 * Opens the database the settings choose, creates its tables before handing it out, and reads
 * whole numbers from the text cells of a row.
 */
#include "services/store.h"

#include <charconv>

#include "services/schema.h"

namespace services {

std::unique_ptr<Store> OpenStore(const StoreSettings& settings, std::string& error) {
    std::unique_ptr<Store> store =
        settings.postgres.empty() ? OpenSqliteStore(settings.sqlitePath, error)
                                  : OpenPostgresStore(settings.postgres, settings.postgresConnections, error);
    if (!store)
        return nullptr;
    try {
        CreateSchema(*store);
    } catch (const StoreError& e) {
        error = std::string("cannot create the tables: ") + e.what();
        return nullptr;
    }
    return store;
}

// A missing column, NULL or text that does not start with a number gives 0, as from_chars leaves
// value untouched on failure.
std::int64_t CellInt(const SqlRow& row, std::size_t index) {
    if (index >= row.size() || !row[index])
        return 0;
    const std::string& text = *row[index];
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace services
