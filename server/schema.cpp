// schema.cpp: version 1: players and their names, runs ranked by score, signatures seen lately.
#include "server/schema.h"

namespace yubisaki::server {

const std::vector<Migration>& migrations() {
    static const std::vector<Migration> all{
        {1,
         R"(CREATE TABLE players (key TEXT PRIMARY KEY, name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE);
CREATE TABLE runs (id INTEGER PRIMARY KEY AUTOINCREMENT, game INTEGER NOT NULL, result INTEGER NOT NULL,
  score INTEGER NOT NULL, replay TEXT NOT NULL, replay_hash TEXT NOT NULL, recording_hash TEXT NOT NULL UNIQUE,
  player_key TEXT NOT NULL, engine TEXT NOT NULL, submitted_ms INTEGER NOT NULL);
CREATE INDEX runs_board ON runs (game, score DESC, id);
CREATE INDEX runs_player ON runs (player_key, id);
CREATE INDEX runs_replay ON runs (replay_hash);
CREATE TABLE used_signatures (hash TEXT PRIMARY KEY, expires_ms INTEGER NOT NULL);
CREATE INDEX used_signatures_expiry ON used_signatures (expires_ms))",
         R"(CREATE TABLE players (key TEXT PRIMARY KEY, name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE);
CREATE TABLE runs (id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, game INTEGER NOT NULL,
  result BIGINT NOT NULL, score BIGINT NOT NULL, replay TEXT NOT NULL, replay_hash TEXT NOT NULL,
  recording_hash TEXT NOT NULL UNIQUE, player_key TEXT NOT NULL, engine TEXT NOT NULL, submitted_ms BIGINT NOT NULL);
CREATE INDEX runs_board ON runs (game, score DESC, id);
CREATE INDEX runs_player ON runs (player_key, id);
CREATE INDEX runs_replay ON runs (replay_hash);
CREATE TABLE used_signatures (hash TEXT PRIMARY KEY, expires_ms BIGINT NOT NULL);
CREATE INDEX used_signatures_expiry ON used_signatures (expires_ms))"},
    };
    return all;
}

}  // namespace yubisaki::server
