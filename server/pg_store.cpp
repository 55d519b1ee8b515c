// The PostgreSQL store: a pool of connections, every statement prepared once per connection and
// bound with parameters. Several quillo-cloud processes may share the database: conflicting
// writes are settled by the statements themselves (a conditional UPDATE of the version, inserts
// that do nothing on a conflict), so no process needs to know about the others.
#include <pqxx/pqxx>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "server/store.h"

namespace cloud {

namespace {

// Named statements, prepared on every new connection.
const std::pair<const char*, const char*> kStatements[] = {
    {"device_find", "SELECT player_id FROM devices WHERE device_hash = $1"},
    {"player_insert", "INSERT INTO players (id, created, last_login) VALUES ($1, $2, $2)"},
    {"device_insert",
     "INSERT INTO devices (device_hash, player_id, model, os, created) VALUES ($1, $2, $3, $4, $5) "
     "ON CONFLICT (device_hash) DO NOTHING RETURNING player_id"},
    {"account_find", "SELECT player_id, password_hash FROM accounts WHERE name = $1"},
    {"account_insert",
     "INSERT INTO accounts (name, player_id, password_hash, created) VALUES ($1, $2, $3, $4) "
     "ON CONFLICT (name) DO NOTHING RETURNING name"},
    {"touch", "UPDATE players SET last_login = $2 WHERE id = $1"},
    {"session_insert",
     "INSERT INTO sessions (token_hash, refresh_hash, player_id, device_hash, token_expires, refresh_expires) "
     "VALUES ($1, $2, $3, $4, $5, $6)"},
    {"session_find",
     "SELECT player_id, device_hash, token_expires FROM sessions WHERE token_hash = $1 AND token_expires > $2"},
    {"session_rotate",
     "UPDATE sessions SET token_hash = $1, refresh_hash = $2, prev_refresh_hash = refresh_hash, "
     "token_expires = $3, refresh_expires = $4 WHERE refresh_hash = $5 AND refresh_expires > $6 "
     "RETURNING player_id"},
    {"session_revoke_prev", "DELETE FROM sessions WHERE prev_refresh_hash = $1"},
    {"session_revoke_device", "DELETE FROM sessions WHERE device_hash = $1"},
    {"version_find", "SELECT version FROM userdata_version WHERE player_id = $1"},
    {"data_find", "SELECT key, value FROM userdata WHERE player_id = $1"},
    {"version_bump",
     "UPDATE userdata_version SET version = version + 1 WHERE player_id = $1 AND version = $2 RETURNING version"},
    {"version_first",
     "INSERT INTO userdata_version (player_id, version) VALUES ($1, 1) ON CONFLICT (player_id) DO NOTHING "
     "RETURNING version"},
    {"data_upsert",
     "INSERT INTO userdata (player_id, key, value) VALUES ($1, $2, $3) "
     "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value"},
    {"link_insert", "INSERT INTO link_codes (code_hash, player_id, expires) VALUES ($1, $2, $3)"},
    {"link_take", "DELETE FROM link_codes WHERE code_hash = $1 RETURNING player_id, expires"},
    {"device_move", "UPDATE devices SET player_id = $2 WHERE device_hash = $1"},
    {"profile",
     "SELECT created, last_login, (SELECT name FROM accounts WHERE player_id = players.id), "
     "(SELECT COUNT(*) FROM devices WHERE player_id = players.id) FROM players WHERE id = $1"},
    {"achievement_update", "UPDATE achievements SET percent = GREATEST(percent, $3), updated = $4 WHERE player_id = $1 AND id = $2"},
    {"achievement_count", "SELECT COUNT(*) FROM achievements WHERE player_id = $1"},
    {"achievement_insert",
     "INSERT INTO achievements (player_id, id, percent, updated) VALUES ($1, $2, $3, $4) "
     "ON CONFLICT (player_id, id) DO UPDATE SET percent = excluded.percent, updated = excluded.updated"},
    {"achievement_list", "SELECT id, percent, updated FROM achievements WHERE player_id = $1 ORDER BY id"},
    {"sweep_sessions", "DELETE FROM sessions WHERE refresh_expires <= $1"},
    {"sweep_links", "DELETE FROM link_codes WHERE expires <= $1"},
};

// IF NOT EXISTS makes this repeatable on a database that already has the tables, but it also means
// that a column changed here does not reach an existing table. The references to players(id)
// require the player row to be inserted before its device, account or session. UNIQUE on
// accounts.player_id allows one account per player, and prev_refresh_hash stays NULL until a
// session is first rotated.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players (
  id TEXT PRIMARY KEY, created BIGINT NOT NULL, last_login BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS devices (
  device_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id),
  model TEXT NOT NULL, os TEXT NOT NULL, created BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS devices_player ON devices(player_id);
CREATE TABLE IF NOT EXISTS accounts (
  name TEXT PRIMARY KEY, player_id TEXT NOT NULL UNIQUE REFERENCES players(id),
  password_hash TEXT NOT NULL, created BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY, refresh_hash TEXT NOT NULL UNIQUE, prev_refresh_hash TEXT,
  player_id TEXT NOT NULL REFERENCES players(id), device_hash TEXT NOT NULL DEFAULT '',
  token_expires BIGINT NOT NULL, refresh_expires BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_prev ON sessions(prev_refresh_hash);
CREATE INDEX IF NOT EXISTS sessions_device ON sessions(device_hash);
CREATE TABLE IF NOT EXISTS userdata_version (
  player_id TEXT PRIMARY KEY REFERENCES players(id), version BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS userdata (
  player_id TEXT NOT NULL REFERENCES players(id), key TEXT NOT NULL, value TEXT NOT NULL,
  PRIMARY KEY (player_id, key));
CREATE TABLE IF NOT EXISTS link_codes (
  code_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id), expires BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS achievements (
  player_id TEXT NOT NULL REFERENCES players(id), id TEXT NOT NULL, percent DOUBLE PRECISION NOT NULL,
  updated BIGINT NOT NULL, PRIMARY KEY (player_id, id));
)";

// Any two processes creating the schema at once take turns on this lock.
constexpr long long kSchemaLock = 0x71756c6c6f;

// One instance serves many threads: an operation borrows a connection through Run for its whole
// length, so no two threads use the same connection at once. After construction, _idle and _opened
// are touched only under _mutex, which is not held while statements run.
class PostgresStore final : public Store {
public:
    PostgresStore(std::string url, int connections) : _url(std::move(url)), _size(connections < 1 ? 1 : connections) {
        // Connecting here makes a wrong address fail when the store is opened, not at the first
        // request.
        _idle.push_back(Connect());
        ++_opened;
    }

    void Migrate() override {
        Run([](pqxx::connection& c) {
            pqxx::work tx(c);
            // The lock ends with the transaction, on commit and on failure alike. It has to come
            // before the schema, because IF NOT EXISTS alone does not keep two sessions from
            // colliding when they create the same table together.
            tx.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLock);
            tx.exec(kSchema);
            tx.commit();
            // Run keeps the body's result in a variable, so a body with nothing to report still
            // has to return a value.
            return 0;
        });
    }

    // Finds the device's player or, if create is set, inserts a player and the device in one
    // transaction. The result is empty for an unknown device when create is false, and created
    // becomes true just when this call's own insert was committed.
    std::string DevicePlayer(const std::string& deviceHash, const std::string& model, const std::string& os,
                             bool create, const std::string& newPlayerId, bool& created, std::int64_t now) override {
        created = false;
        return Run([&](pqxx::connection& c) -> std::string {
            {
                // The inner block ends this transaction object before the next one is opened,
                // since a pqxx connection allows one at a time.
                pqxx::nontransaction read(c);
                const pqxx::result r = read.exec_prepared("device_find", deviceHash);
                if (!r.empty()) return r[0][0].as<std::string>();
            }
            if (!create) return {};
            pqxx::work tx(c);
            // The player goes first because the device row refers to it. If the device insert then
            // fails or finds a conflict, the rollback removes this player again, so no player is
            // left without a device.
            tx.exec_prepared("player_insert", newPlayerId, now);
            const pqxx::result inserted = tx.exec_prepared("device_insert", deviceHash, newPlayerId, model, os, now);
            // Suppose two requests bring the same new device with ids p1 and p2, and neither finds
            // it above. The second insert waits for the first to commit, then does nothing and
            // returns no row; p2 is rolled back, and that caller gets p1 with created still false.
            if (inserted.empty()) {
                // Another request made this device's player first.
                tx.abort();
                pqxx::nontransaction read(c);
                const pqxx::result r = read.exec_prepared("device_find", deviceHash);
                return r.empty() ? std::string() : r[0][0].as<std::string>();
            }
            tx.commit();
            created = true;
            return newPlayerId;
        });
    }

    std::optional<Account> FindAccount(const std::string& name) override {
        return Run([&](pqxx::connection& c) -> std::optional<Account> {
            pqxx::nontransaction read(c);
            const pqxx::result r = read.exec_prepared("account_find", name);
            if (r.empty()) return std::nullopt;
            // Filled by position, so the column order in account_find has to match the order of
            // Account's fields.
            return Account{r[0][0].as<std::string>(), r[0][1].as<std::string>()};
        });
    }

    // False means the name is taken. The insert itself decides this, not an earlier lookup, so two
    // requests for the same name cannot both succeed, and the loser's player row is rolled back.
    bool CreateAccount(const std::string& name, const std::string& passwordHash, const std::string& playerId,
                       std::int64_t now) override {
        return Run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            tx.exec_prepared("player_insert", playerId, now);
            if (tx.exec_prepared("account_insert", name, playerId, passwordHash, now).empty()) {
                tx.abort();
                return false;
            }
            tx.commit();
            return true;
        });
    }

    // An unknown player matches no row, which is not an error.
    void TouchLogin(const std::string& playerId, std::int64_t now) override {
        Exec0("touch", playerId, now);
    }

    // A token or refresh hash that is already stored breaks a uniqueness rule and reaches the
    // caller as StoreError.
    void CreateSession(const NewSession& s) override {
        Exec0("session_insert", s.tokenHash, s.refreshHash, s.playerId, s.deviceHash, s.tokenExpires,
              s.refreshExpires);
    }

    std::optional<Session> FindSession(const std::string& tokenHash, std::int64_t now) override {
        return Run([&](pqxx::connection& c) -> std::optional<Session> {
            pqxx::nontransaction read(c);
            // The expiry test is part of the statement, so an expired session looks just like an
            // unknown one even before Sweep removes it. A token that expires at 1000 is found at
            // 999 and no longer at 1000.
            const pqxx::result r = read.exec_prepared("session_find", tokenHash, now);
            if (r.empty()) return std::nullopt;
            return Session{r[0][0].as<std::string>(), r[0][1].as<std::string>(), r[0][2].as<std::int64_t>()};
        });
    }

    // Trades a refresh hash for new hashes in a single UPDATE, so of two requests with the same
    // hash just one can match. The row stays and the old hash moves to prev_refresh_hash: rotating
    // R1 to R2 leaves R2 current and R1 previous. If R1 comes again, the UPDATE finds nothing, the
    // DELETE finds it as the previous hash, and the whole session goes, with Replayed as the
    // answer. The player and device in next are not read; the row keeps its own.
    RefreshOutcome RotateRefresh(const std::string& oldRefreshHash, const NewSession& next, std::int64_t now,
                                 std::string& playerId) override {
        return Run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            const pqxx::result r = tx.exec_prepared("session_rotate", next.tokenHash, next.refreshHash,
                                                    next.tokenExpires, next.refreshExpires, oldRefreshHash, now);
            if (!r.empty()) {
                // Written on Rotated alone; the other outcomes leave the caller's playerId as it
                // was.
                playerId = r[0][0].as<std::string>();
                tx.commit();
                return RefreshOutcome::Rotated;
            }
            const pqxx::result revoked = tx.exec_prepared("session_revoke_prev", oldRefreshHash);
            // Committed although the caller is refused, because a rollback would bring the revoked
            // session back. An expired refresh hash also gets this far, and gives Unknown unless
            // it is some session's previous hash.
            tx.commit();
            return revoked.affected_rows() > 0 ? RefreshOutcome::Replayed : RefreshOutcome::Unknown;
        });
    }

    // Access and refresh hashes share one row, so deleting it ends both at once.
    void RevokeDeviceSessions(const std::string& deviceHash) override { Exec0("session_revoke_device", deviceHash); }

    // Under PostgreSQL's default isolation the two queries could see different states, and a save
    // landing between them would pair version 4 with the values of version 5. The client's next
    // save would then be refused against a version it was never told about.
    UserData GetUserData(const std::string& playerId) override {
        return Run([&](pqxx::connection& c) {
            // One snapshot for the version and the values.
            pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> tx(c);
            UserData out;
            const pqxx::result v = tx.exec_prepared("version_find", playerId);
            // Without a version row, out keeps the version UserData starts with.
            if (!v.empty()) out.version = v[0][0].as<std::int64_t>();
            for (const auto& row : tx.exec_prepared("data_find", playerId))
                out.data[row[0].as<std::string>()] = row[1].as<std::string>();
            tx.commit();
            return out;
        });
    }

    // Stores data if expectedVersion is still the current version, and otherwise reports the
    // current one. With version 4 stored and two writers both expecting 4, the first makes it 5;
    // the second waits for that row, no longer matches, and gets false with 5. Keys absent from
    // data keep their stored values, as nothing is deleted here.
    PutResult PutUserData(const std::string& playerId, std::int64_t expectedVersion,
                          const std::map<std::string, std::string>& data) override {
        return Run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            pqxx::result bumped = tx.exec_prepared("version_bump", playerId, expectedVersion);
            // A player who has never saved has no version row for the UPDATE to match, so an
            // expected version of 0 inserts one at 1. If another first save got there earlier, the
            // conflict clause returns no row and this call is refused like any other stale one.
            if (bumped.empty() && expectedVersion == 0) bumped = tx.exec_prepared("version_first", playerId);
            if (bumped.empty()) {
                // Read before the abort, since it runs in the same transaction. No row is reported
                // as 0, which is the very number a first save has to send.
                const pqxx::result v = tx.exec_prepared("version_find", playerId);
                tx.abort();
                return PutResult{false, v.empty() ? 0 : v[0][0].as<std::int64_t>()};
            }
            // The version row stays locked until the commit, so saves for one player take turns
            // here. If a value fails to store, the rollback undoes the new version number along
            // with the values already written.
            for (const auto& [key, value] : data) tx.exec_prepared("data_upsert", playerId, key, value);
            tx.commit();
            return PutResult{true, bumped[0][0].as<std::int64_t>()};
        });
    }

    void CreateLinkCode(const std::string& codeHash, const std::string& playerId, std::int64_t expires) override {
        Exec0("link_insert", codeHash, playerId, expires);
    }

    // The statement deletes and returns the row in one step, so a code yields its player at most
    // once, even when two requests bring it together.
    std::string ConsumeLinkCode(const std::string& codeHash, std::int64_t now) override {
        return Run([&](pqxx::connection& c) -> std::string {
            pqxx::work tx(c);
            const pqxx::result r = tx.exec_prepared("link_take", codeHash);
            // Committed before the expiry is looked at, so an expired code is used up as well. A
            // code with expires 1000 is refused from 1000 on, and the caller sees the same empty
            // text as for an unknown code.
            tx.commit();
            if (r.empty() || r[0][1].as<std::int64_t>() <= now) return {};
            return r[0][0].as<std::string>();
        });
    }

    // Changes the device row and nothing else. Sessions hold a player_id of their own, so those
    // already open for the device stay with the former player until they end or are revoked.
    // Moving a known device to a player that does not exist breaks the foreign key and gives
    // StoreError.
    void MoveDevice(const std::string& deviceHash, const std::string& playerId) override {
        Exec0("device_move", deviceHash, playerId);
    }

    Profile GetProfile(const std::string& playerId) override {
        return Run([&](pqxx::connection& c) {
            pqxx::nontransaction read(c);
            const pqxx::result r = read.exec_prepared("profile", playerId);
            Profile p;
            // An unknown player gives a Profile just as constructed, so callers have to look at
            // found before using the rest.
            if (r.empty()) return p;
            p.found = true;
            p.created = r[0][0].as<std::int64_t>();
            p.lastLogin = r[0][1].as<std::int64_t>();
            // The subquery gives NULL for a player without an account, and converting NULL to a
            // string would throw. It cannot give two rows, because accounts.player_id is unique.
            p.accountName = r[0][2].is_null() ? std::string() : r[0][2].as<std::string>();
            p.devices = r[0][3].as<int>();
            return p;
        });
    }

    // The update is tried first, so an achievement the player already has can still rise when the
    // count is at maxCount. It keeps the larger percent: with 60 stored, sending 40 leaves 60 but
    // still renews the time.
    bool SetAchievement(const std::string& playerId, const std::string& id, double percent, std::int64_t now,
                        int maxCount) override {
        return Run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            if (tx.exec_prepared("achievement_update", playerId, id, percent, now).affected_rows() > 0) {
                tx.commit();
                return true;
            }
            // Reached for a new id only. With maxCount 256, a player holding 255 gets one more and
            // a player holding 256 is refused.
            if (tx.exec_prepared("achievement_count", playerId)[0][0].as<int>() >= maxCount) {
                tx.abort();
                return false;
            }
            tx.exec_prepared("achievement_insert", playerId, id, percent, now);
            tx.commit();
            return true;
        });
    }

    // The statement sorts by id, and a player without achievements gets an empty list.
    std::vector<Achievement> Achievements(const std::string& playerId) override {
        return Run([&](pqxx::connection& c) {
            pqxx::nontransaction read(c);
            std::vector<Achievement> out;
            for (const auto& row : read.exec_prepared("achievement_list", playerId))
                out.push_back({row[0].as<std::string>(), row[1].as<double>(), row[2].as<std::int64_t>()});
            return out;
        });
    }

    void Sweep(std::int64_t now) override {
        Run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            // Goes by refresh_expires and not token_expires, because a session whose access token
            // has run out can still be refreshed.
            tx.exec_prepared("sweep_sessions", now);
            tx.exec_prepared("sweep_links", now);
            tx.commit();
            return 0;
        });
    }

private:
    // Turns a failure into StoreError itself, because Run calls Take outside its try block and
    // would not translate it.
    std::unique_ptr<pqxx::connection> Connect() {
        try {
            auto c = std::make_unique<pqxx::connection>(_url);
            PrepareAll(*c);
            return c;
        } catch (const std::exception& e) {
            throw StoreError(std::string("cannot connect to PostgreSQL: ") + e.what());
        }
    }

    void PrepareAll(pqxx::connection& c) {
        // A prepared statement belongs to the connection that made it, so a new connection needs
        // the whole list before it can be lent out.
        for (const auto& [name, sql] : kStatements) c.prepare(name, sql);
    }

    // For a single statement whose result nobody needs. A nontransaction opens no transaction
    // block, so the statement takes effect on its own as soon as it succeeds and no commit is
    // called.
    template <typename... Args>
    void Exec0(const char* name, Args&&... args) {
        Run([&](pqxx::connection& c) {
            pqxx::nontransaction tx(c);
            tx.exec_prepared(name, std::forward<Args>(args)...);
            return 0;
        });
    }

    // Runs `body` on a pooled connection. A broken connection is dropped from the pool; every
    // database failure reaches the caller as StoreError.
    template <typename Body>
    std::invoke_result_t<Body&, pqxx::connection&> Run(Body&& body) {
        // Stays outside the try: if this fails there is no connection to give back, and Take has
        // already corrected the count.
        std::unique_ptr<pqxx::connection> c = Take();
        try {
            auto result = body(*c);
            Give(std::move(c));
            return result;
        } catch (const pqxx::broken_connection& e) {
            // The broken connection is closed when c goes out of scope. Lowering the count lets
            // Take open another in its place; without that, the pool would shrink by one with each
            // loss until all callers waited.
            Drop();
            throw StoreError(std::string("PostgreSQL connection lost: ") + e.what());
        } catch (const StoreError&) {
            Give(std::move(c));
            throw;
        } catch (const std::exception& e) {
            // A failed statement does not spoil the connection: the body's transaction object was
            // destroyed, and so rolled back, while the exception left the body. The connection can
            // therefore go back to the pool.
            Give(std::move(c));
            throw StoreError(std::string("PostgreSQL: ") + e.what());
        }
    }

    // Hands out an idle connection, opens one while fewer than _size exist, or blocks until either
    // becomes possible. There is no time limit on the wait. The caller has to answer with exactly
    // one Give or Drop.
    std::unique_ptr<pqxx::connection> Take() {
        std::unique_lock lock(_mutex);
        if (_idle.empty() && _opened < _size) {
            // The place is claimed before unlocking, and the slow connecting then holds up nobody
            // else. With _size 2 and one connection lent out, the first of two callers raises the
            // count to 2 and connects, while the second sees the pool full and waits.
            ++_opened;
            lock.unlock();
            try {
                return Connect();
            } catch (...) {
                std::lock_guard relock(_mutex);
                // Gives the claimed place back and wakes one waiter, who may then try to connect
                // in its turn.
                --_opened;
                _cv.notify_one();
                throw;
            }
        }
        // Two events end the wait: Give returning a connection, or a place set free by Drop or by
        // a failed connect.
        _cv.wait(lock, [this] { return !_idle.empty() || _opened < _size; });
        if (_idle.empty()) {
            // Woken for a free place, not a connection, so the call starts over to open one. The
            // mutex has to be released first, as the new call locks it again; if another thread
            // takes the place meanwhile, this one waits once more.
            lock.unlock();
            return Take();
        }
        // Taken from the end where Give puts them, so the connection used last goes out first.
        auto c = std::move(_idle.back());
        _idle.pop_back();
        return c;
    }
    void Give(std::unique_ptr<pqxx::connection> c) {
        std::lock_guard lock(_mutex);
        _idle.push_back(std::move(c));
        _cv.notify_one();
    }
    void Drop() {
        std::lock_guard lock(_mutex);
        --_opened;
        _cv.notify_one();
    }

    std::string _url;
    int _size;
    // Counts connections that are idle, lent out or just being opened, and does not exceed _size.
    int _opened = 0;
    std::mutex _mutex;
    std::condition_variable _cv;
    std::vector<std::unique_ptr<pqxx::connection>> _idle;
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& url, int connections) {
    auto store = std::make_unique<PostgresStore>(url, connections);
    store->Migrate();
    return store;
}

}  // namespace cloud
