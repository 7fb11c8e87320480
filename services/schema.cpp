/*
 * Holds the database's tables as one SQL script and copies the configured catalogue into them.
 * CreateSchema adapts the script to the kind of store and runs it; SeedCatalogue needs those
 * tables, so it comes second. Seeding can be repeated: games, tournaments and achievements are
 * matched by id and updated in place, which leaves alone what users have stored against them.
 */
#include "services/schema.h"

#include <ctime>

#include "platform/json/json.h"
#include "services/config.h"

namespace services {
namespace {

// Written in the SQL that SQLite and PostgreSQL share; {serial} is each one's counter column.
constexpr std::string_view kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY,
  email TEXT UNIQUE,
  password_hash TEXT,
  fb_id TEXT UNIQUE,
  first_name TEXT NOT NULL DEFAULT '',
  last_name TEXT NOT NULL DEFAULT '',
  nick_name TEXT NOT NULL DEFAULT '',
  gender TEXT NOT NULL DEFAULT '',
  profile_picture_path TEXT NOT NULL DEFAULT '',
  thumbnail_picture_path TEXT NOT NULL DEFAULT '',
  ip_address TEXT NOT NULL DEFAULT '',
  active INTEGER NOT NULL DEFAULT 1,
  created_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at BIGINT NOT NULL,
  renew_until BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions(user_id);
CREATE TABLE IF NOT EXISTS codes (
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  purpose TEXT NOT NULL,
  code_hash TEXT NOT NULL,
  expires_at BIGINT NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (user_id, purpose)
);
CREATE TABLE IF NOT EXISTS code_limits (
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  purpose TEXT NOT NULL,
  window_start BIGINT NOT NULL,
  mailed INTEGER NOT NULL DEFAULT 0,
  wrong INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (user_id, purpose)
);
CREATE TABLE IF NOT EXISTS games (
  id TEXT PRIMARY KEY,
  application_id TEXT NOT NULL UNIQUE
);
CREATE TABLE IF NOT EXISTS game_values (
  game_id TEXT NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  build_code TEXT NOT NULL,
  name TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (game_id, build_code, name)
);
CREATE TABLE IF NOT EXISTS tournaments (
  id TEXT PRIMARY KEY,
  description TEXT NOT NULL,
  game TEXT NOT NULL,
  type TEXT NOT NULL,
  automatic INTEGER NOT NULL,
  from_date BIGINT NOT NULL,
  to_date BIGINT NOT NULL,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS user_points (
  id {serial},
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  game TEXT NOT NULL,
  points BIGINT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS user_points_by_game ON user_points(game, created_at);
CREATE TABLE IF NOT EXISTS achievements (
  id TEXT PRIMARY KEY,
  game TEXT NOT NULL,
  name TEXT NOT NULL,
  description TEXT NOT NULL,
  image_path TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS user_achievements (
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  achievement_id TEXT NOT NULL REFERENCES achievements(id) ON DELETE CASCADE,
  created_at BIGINT NOT NULL,
  PRIMARY KEY (user_id, achievement_id)
);
CREATE TABLE IF NOT EXISTS analytics_sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL,
  device TEXT NOT NULL,
  game TEXT NOT NULL,
  package_id TEXT NOT NULL,
  platform TEXT NOT NULL,
  build_number TEXT NOT NULL,
  version TEXT NOT NULL,
  started_at BIGINT NOT NULL,
  ended_at BIGINT
);
CREATE TABLE IF NOT EXISTS analytics_events (
  id {serial},
  session_id TEXT NOT NULL REFERENCES analytics_sessions(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  screen TEXT NOT NULL,
  at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS analytics_events_by_session ON analytics_events(session_id, id);
)sql";

}  // namespace

// The script can run on a filled database, since each statement says IF NOT EXISTS. A table that
// is already there is left as it is, so a column added to the script does not reach an existing
// database by itself. A table must come after those it references.
void CreateSchema(Store& store) {
    std::string schema(kSchema);
    // Both forms number new rows by themselves. A kind other than "postgresql" gets the SQLite
    // form.
    const std::string serial = store.Kind() == "postgresql" ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY";
    // Replaces the markers one by one until none is found. The 8 is the length of "{serial}"; the
    // inserted text must not contain the marker, or the loop would not end.
    for (std::size_t at; (at = schema.find("{serial}")) != std::string::npos;)
        schema.replace(at, 8, serial);
    store.RunScript(schema);
}

void SeedCatalogue(Store& store, const ServerConfig& config) {
    const std::int64_t now = std::time(nullptr);
    for (const GameEntry& game : config.games) {
        // Only a clash of id turns into an update; a second game with the same application_id
        // still breaks that column's UNIQUE rule.
        store.Run(
            "INSERT INTO games (id, application_id) VALUES (?, ?) "
            "ON CONFLICT (id) DO UPDATE SET application_id = excluded.application_id",
            {game.id, game.applicationId});
        // Clears the game's old values, so a name taken out of the configuration disappears and
        // the plain INSERTs below do not meet rows of an earlier start.
        store.Run("DELETE FROM game_values WHERE game_id = ?", {game.id});
        auto insert = [&](const std::string& build, const platform::Json& values) {
            for (auto it = values.begin(); it != values.end(); ++it)
                store.Run("INSERT INTO game_values (game_id, build_code, name, value) VALUES (?, ?, ?, ?)",
                          {game.id, build, it.key(), platform::WriteJson(*it)});
        };
        // The build code is part of the primary key, so a name may stand both among the game's own
        // values and under a build.
        insert("", game.values);
        for (const auto& [build, values] : game.builds)
            insert(build, values);
    }
    for (const TournamentEntry& t : config.tournaments) {
        // created_at is not in the update list, so a known tournament keeps its first time and
        // only updated_at moves on. The flag is bound as 1 or 0 because its column is INTEGER.
        store.Run(
            "INSERT INTO tournaments (id, description, game, type, automatic, from_date, to_date, "
            "created_at, "
            "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO UPDATE SET "
            "description = excluded.description, game = excluded.game, type = excluded.type, "
            "automatic = excluded.automatic, from_date = excluded.from_date, to_date = excluded.to_date, "
            "updated_at = excluded.updated_at",
            {t.id, t.description, t.game, t.type, std::int64_t{t.automatic ? 1 : 0}, t.fromDate, t.toDate,
             now, now});
    }
    for (const AchievementEntry& a : config.achievements) {
        // Updated rather than deleted and written anew: user_achievements refers to this row with
        // ON DELETE CASCADE, so a delete would take the users' achievements with it. Entries
        // dropped from the configuration keep their rows.
        store.Run(
            "INSERT INTO achievements (id, game, name, description, image_path) VALUES (?, ?, ?, ?, ?) "
            "ON CONFLICT (id) DO UPDATE SET game = excluded.game, name = excluded.name, "
            "description = excluded.description, image_path = excluded.image_path",
            {a.id, a.game, a.name, a.description, a.imagePath});
    }
}

}  // namespace services
