// schema.cpp: version 1: players and their names, runs ranked by score, signatures seen lately; version 2:
// the versions of the boards.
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
        // A version per game's runs (game 0: the names), moved by the database itself on every change: what a
        // server builds from the board stays good exactly as long as the versions it read stay the same.
        {2,
         R"(CREATE TABLE board_changes (game INTEGER PRIMARY KEY, version INTEGER NOT NULL);
CREATE TRIGGER runs_added AFTER INSERT ON runs BEGIN
  INSERT INTO board_changes (game, version) VALUES (NEW.game, 1)
    ON CONFLICT (game) DO UPDATE SET version = version + 1;
END;
CREATE TRIGGER runs_removed AFTER DELETE ON runs BEGIN
  INSERT INTO board_changes (game, version) VALUES (OLD.game, 1)
    ON CONFLICT (game) DO UPDATE SET version = version + 1;
END;
CREATE TRIGGER players_added AFTER INSERT ON players BEGIN
  INSERT INTO board_changes (game, version) VALUES (0, 1) ON CONFLICT (game) DO UPDATE SET version = version + 1;
END;
CREATE TRIGGER players_changed AFTER UPDATE ON players BEGIN
  INSERT INTO board_changes (game, version) VALUES (0, 1) ON CONFLICT (game) DO UPDATE SET version = version + 1;
END;
CREATE TRIGGER players_removed AFTER DELETE ON players BEGIN
  INSERT INTO board_changes (game, version) VALUES (0, 1) ON CONFLICT (game) DO UPDATE SET version = version + 1;
END)",
         // Every row there from the start, so that a deletion can take the rows it moves in one order.
         R"(CREATE TABLE board_changes (game INTEGER PRIMARY KEY, version BIGINT NOT NULL);
INSERT INTO board_changes (game, version) SELECT game, 0 FROM generate_series(0, 33) AS game;
CREATE FUNCTION board_changed() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  changed INTEGER := 0;
BEGIN
  IF TG_TABLE_NAME = 'runs' THEN
    IF TG_OP = 'DELETE' THEN changed := OLD.game; ELSE changed := NEW.game; END IF;
  END IF;
  INSERT INTO board_changes (game, version) VALUES (changed, 1)
    ON CONFLICT (game) DO UPDATE SET version = board_changes.version + 1;
  RETURN NULL;
END $$;
CREATE TRIGGER runs_changed AFTER INSERT OR DELETE ON runs FOR EACH ROW EXECUTE FUNCTION board_changed();
CREATE TRIGGER players_changed AFTER INSERT OR UPDATE OR DELETE ON players
  FOR EACH ROW EXECUTE FUNCTION board_changed())"},
    };
    return all;
}

}  // namespace yubisaki::server
