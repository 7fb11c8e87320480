#pragma once
// The tables of the server, and the filling of the games, tournaments and achievements tables
// from the configuration file.

#include "services/store.h"

namespace services {

struct ServerConfig;

// Creates every table that does not exist yet. Throws StoreError.
void CreateSchema(Store& store);

// Writes the configured games (with their remote configuration values), tournaments and
// achievements into their tables; a game's values are replaced as a whole. Throws StoreError.
void SeedCatalogue(Store& store, const ServerConfig& config);

}  // namespace services
