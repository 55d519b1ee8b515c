// The SQLite store: one database file in WAL mode. Readers run in parallel on a pool of
// connections; writes are serialised inside the process (one writer at a time, so connections of
// this process never wait on each other's locks) and wait on other processes through the busy
// timeout. Every statement is prepared once per connection and bound with parameters.
#include <sqlite3.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "server/store.h"

namespace cloud {

namespace {

// One use of a cached sqlite3_stmt, which the Connection owns. It must be gone before the
// connection is released or the same SQL is prepared again on it.
class Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : _db(db), _stmt(stmt) {}
    ~Statement() {
        // A statement left on a row refuses new bindings, so the cached one is reset here for its
        // next use.
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
    }
    Statement& Bind(const std::string& text) {
        // SQLite counts parameters from 1, so Bind calls must follow the order of the question
        // marks. SQLITE_TRANSIENT copies the bytes, so the string may die before Step.
        Check(sqlite3_bind_text(_stmt, ++_index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(std::int64_t value) {
        Check(sqlite3_bind_int64(_stmt, ++_index, value));
        return *this;
    }
    Statement& Bind(double value) {
        Check(sqlite3_bind_double(_stmt, ++_index, value));
        return *this;
    }
    // Either branch raises _index once; Text reads the NULL back as an empty string.
    Statement& BindNullable(const std::string& text) {
        if (text.empty()) {
            Check(sqlite3_bind_null(_stmt, ++_index));
            return *this;
        }
        return Bind(text);
    }
    // True while a row is there.
    bool Step() {
        const int rc = sqlite3_step(_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(_db));
    }
    // Steps until SQLITE_DONE and discards rows, which also finishes a RETURNING statement that
    // was read only in part.
    void Run() {
        while (Step()) {
        }
    }
    std::string Text(int column) const {
        // The text is fetched before its size, so that sqlite3_column_bytes counts the UTF-8 form.
        // The pointer dies at the next step or reset, hence the copy.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(_stmt, column))) : std::string();
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(_stmt, column); }
    double Double(int column) const { return sqlite3_column_double(_stmt, column); }
    // Counts the rows of the latest finished write on the whole connection, so read it before
    // running another one.
    int Changes() const { return sqlite3_changes(_db); }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) throw StoreError(std::string("sqlite bind: ") + sqlite3_errmsg(_db));
    }
    sqlite3* _db;
    sqlite3_stmt* _stmt;
    int _index = 0;
};

// SQLITE_OPEN_NOMUTEX turns off SQLite's own locking of the handle, so only one thread may use a
// Connection at a time. Holding it through a Lease ensures that.
class Connection {
public:
    explicit Connection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
            // A failed open can still leave a handle to close, so the message is copied out of it
            // first. Closing a null handle does nothing.
            sqlite3_close(_db);
            throw StoreError("cannot open the SQLite database: " + message);
        }
        sqlite3_busy_timeout(_db, 5000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        // SQLite keeps this switch per connection and normally leaves it off, so each new
        // connection sets it to have the REFERENCES clauses enforced.
        Exec("PRAGMA foreign_keys=ON");
    }
    ~Connection() {
        // Statements go first: sqlite3_close refuses a handle that still has unfinalized ones.
        for (auto& [sql, stmt] : _statements) sqlite3_finalize(stmt);
        sqlite3_close(_db);
    }
    void Exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw StoreError("sqlite: " + message);
        }
    }
    // The cache is keyed by the address of the SQL, not its text, so callers must pass string
    // literals. A reused buffer would fetch the statement of an earlier query.
    Statement Prepare(const char* sql) {
        auto it = _statements.find(sql);
        if (it == _statements.end()) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
                throw StoreError(std::string("sqlite prepare: ") + sqlite3_errmsg(_db));
            it = _statements.emplace(sql, stmt).first;
        }
        return Statement(_db, it->second);
    }

private:
    sqlite3* _db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> _statements;
};

// A transaction that rolls back unless committed.
class Transaction {
public:
    // IMMEDIATE takes the write lock at the start, so no other process can change what the
    // transaction reads before it writes.
    explicit Transaction(Connection& c) : _c(c) { _c.Exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (!_done) {
            // A destructor must not throw, and ROLLBACK can fail when SQLite has already ended the
            // transaction after an error.
            try {
                _c.Exec("ROLLBACK");
            } catch (...) {
            }
        }
    }
    void Commit() {
        // _done is set only after COMMIT succeeds, so a failed commit is still rolled back.
        _c.Exec("COMMIT");
        _done = true;
    }

private:
    Connection& _c;
    bool _done = false;
};

// IF NOT EXISTS lets this run at every start, but it leaves existing tables as they are: a column
// added here does not reach an old database.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players (
  id TEXT PRIMARY KEY, created INTEGER NOT NULL, last_login INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS devices (
  device_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id),
  model TEXT NOT NULL, os TEXT NOT NULL, created INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS devices_player ON devices(player_id);
CREATE TABLE IF NOT EXISTS accounts (
  name TEXT PRIMARY KEY, player_id TEXT NOT NULL UNIQUE REFERENCES players(id),
  password_hash TEXT NOT NULL, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY, refresh_hash TEXT NOT NULL UNIQUE, prev_refresh_hash TEXT,
  player_id TEXT NOT NULL REFERENCES players(id), device_hash TEXT,
  token_expires INTEGER NOT NULL, refresh_expires INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_prev ON sessions(prev_refresh_hash);
CREATE INDEX IF NOT EXISTS sessions_device ON sessions(device_hash);
CREATE TABLE IF NOT EXISTS userdata_version (
  player_id TEXT PRIMARY KEY REFERENCES players(id), version INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS userdata (
  player_id TEXT NOT NULL REFERENCES players(id), key TEXT NOT NULL, value TEXT NOT NULL,
  PRIMARY KEY (player_id, key));
CREATE TABLE IF NOT EXISTS link_codes (
  code_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id), expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS achievements (
  player_id TEXT NOT NULL REFERENCES players(id), id TEXT NOT NULL, percent REAL NOT NULL,
  updated INTEGER NOT NULL, PRIMARY KEY (player_id, id));
)";

// Each operation takes a Lease first and, if it writes, _writeMutex second. The holder of the
// mutex thus already has its connection and never waits on the pool, so the two cannot deadlock.
// Locals die in reverse order: statements reset, the transaction ends, the mutex opens, and the
// connection goes back last. An operation must not call another while holding its Lease, or a pool
// of one would wait for itself.
class SqliteStore final : public Store {
public:
    SqliteStore(std::string path, int connections) : _path(std::move(path)), _size(connections < 1 ? 1 : connections) {
        const std::filesystem::path folder = std::filesystem::path(_path).parent_path();
        if (!folder.empty()) {
            std::error_code ignored;
            // SQLite creates the file but not its folder. An error here is ignored because opening
            // the database then fails and reports it.
            std::filesystem::create_directories(folder, ignored);
        }
        _idle.push_back(std::make_unique<Connection>(_path));
        ++_opened;
    }

    void Migrate() override {
        Lease c(*this);
        std::lock_guard write(_writeMutex);
        c->Exec(kSchema);
    }

    // The first lookup takes no write lock, so known devices stay on the parallel read path.
    // newPlayerId is used only when a row is inserted, and created turns true only after the
    // commit.
    std::string DevicePlayer(const std::string& deviceHash, const std::string& model, const std::string& os,
                             bool create, const std::string& newPlayerId, bool& created, std::int64_t now) override {
        created = false;
        Lease c(*this);
        {
            // The block ends this Statement before the second lookup, which can be handed the same
            // cached sqlite3_stmt.
            Statement find = c->Prepare("SELECT player_id FROM devices WHERE device_hash = ?");
            find.Bind(deviceHash);
            if (find.Step()) return find.Text(0);
        }
        if (!create) return {};
        std::lock_guard write(_writeMutex);
        Transaction tx(*c);
        {
            // Another thread or process may have registered the device since the first lookup. Its
            // player wins, and the empty transaction is rolled back.
            Statement again = c->Prepare("SELECT player_id FROM devices WHERE device_hash = ?");
            again.Bind(deviceHash);
            if (again.Step()) return again.Text(0);
        }
        c->Prepare("INSERT INTO players (id, created, last_login) VALUES (?, ?, ?)")
            .Bind(newPlayerId).Bind(now).Bind(now).Run();
        c->Prepare("INSERT INTO devices (device_hash, player_id, model, os, created) VALUES (?, ?, ?, ?, ?)")
            .Bind(deviceHash).Bind(newPlayerId).Bind(model).Bind(os).Bind(now).Run();
        tx.Commit();
        created = true;
        return newPlayerId;
    }

    std::optional<Account> FindAccount(const std::string& name) override {
        Lease c(*this);
        Statement find = c->Prepare("SELECT player_id, password_hash FROM accounts WHERE name = ?");
        find.Bind(name);
        if (!find.Step()) return std::nullopt;
        return Account{find.Text(0), find.Text(1)};
    }

    // Makes a new player together with the account, so playerId must not exist yet: a clash breaks
    // the primary key and throws. A taken name returns false with nothing written.
    bool CreateAccount(const std::string& name, const std::string& passwordHash, const std::string& playerId,
                       std::int64_t now) override {
        Lease c(*this);
        std::lock_guard write(_writeMutex);
        Transaction tx(*c);
        {
            Statement find = c->Prepare("SELECT 1 FROM accounts WHERE name = ?");
            find.Bind(name);
            if (find.Step()) return false;
        }
        c->Prepare("INSERT INTO players (id, created, last_login) VALUES (?, ?, ?)")
            .Bind(playerId).Bind(now).Bind(now).Run();
        c->Prepare("INSERT INTO accounts (name, player_id, password_hash, created) VALUES (?, ?, ?, ?)")
            .Bind(name).Bind(playerId).Bind(passwordHash).Bind(now).Run();
        tx.Commit();
        return true;
    }

    void TouchLogin(const std::string& playerId, std::int64_t now) override {
        Lease c(*this);
        std::lock_guard write(_writeMutex);
        c->Prepare("UPDATE players SET last_login = ? WHERE id = ?").Bind(now).Bind(playerId).Run();
    }

    // prev_refresh_hash stays NULL until the first rotation, and NULL equals nothing in SQL, so a
    // new session cannot match the replay check in RotateRefresh.
    void CreateSession(const NewSession& s) override {
        Lease c(*this);
        std::lock_guard write(_writeMutex);
        c->Prepare(
             "INSERT INTO sessions (token_hash, refresh_hash, player_id, device_hash, token_expires, "
             "refresh_expires) VALUES (?, ?, ?, ?, ?, ?)")
            .Bind(s.tokenHash).Bind(s.refreshHash).Bind(s.playerId).BindNullable(s.deviceHash)
            .Bind(s.tokenExpires).Bind(s.refreshExpires).Run();
    }

    // The expiry is exclusive: a token with token_expires 1000 is found at 999 but not at 1000.
    std::optional<Session> FindSession(const std::string& tokenHash, std::int64_t now) override {
        Lease c(*this);
        Statement find = c->Prepare(
            "SELECT player_id, device_hash, token_expires FROM sessions WHERE token_hash = ? AND token_expires > ?");
        find.Bind(tokenHash).Bind(now);
        if (!find.Step()) return std::nullopt;
        return Session{find.Text(0), find.Text(1), find.Int(2)};
    }

    // Swaps both tokens of a session and detects reuse of the previous refresh token. Say a
    // session holds A. Rotating to B keeps A as the previous hash; sending A again updates
    // nothing, but the DELETE matches it, drops the session and gives Replayed. After a further
    // rotation to C the previous hash is B, so A gives Unknown.
    RefreshOutcome RotateRefresh(const std::string& oldRefreshHash, const NewSession& next, std::int64_t now,
                                 std::string& playerId) override {
        Lease c(*this);
        std::lock_guard write(_writeMutex);
        Transaction tx(*c);
        // The right-hand sides are evaluated on the old row, so prev_refresh_hash receives the
        // hash being replaced. The session keeps its stored player and device.
        Statement rotate = c->Prepare(
            "UPDATE sessions SET token_hash = ?, refresh_hash = ?, prev_refresh_hash = refresh_hash, "
            "token_expires = ?, refresh_expires = ? WHERE refresh_hash = ? AND refresh_expires > ? "
            "RETURNING player_id");
        rotate.Bind(next.tokenHash).Bind(next.refreshHash).Bind(next.tokenExpires).Bind(next.refreshExpires)
            .Bind(oldRefreshHash).Bind(now);
        if (rotate.Step()) {
            playerId = rotate.Text(0);
            // Step stopped on the returned row. SQLite refuses COMMIT while a write statement is
            // still in progress, so it is finished first.
            rotate.Run();
            tx.Commit();
            return RefreshOutcome::Rotated;
        }
        Statement revoke = c->Prepare("DELETE FROM sessions WHERE prev_refresh_hash = ?");
        revoke.Bind(oldRefreshHash).Run();
        const bool replayed = revoke.Changes() > 0;
        // Without this commit the revocation would be rolled back on return.
        tx.Commit();
        return replayed ? RefreshOutcome::Replayed : RefreshOutcome::Unknown;
    }

    void RevokeDeviceSessions(const std::string& deviceHash) override {
        Lease c(*this);
        std::lock_guard write(_writeMutex);
        c->Prepare("DELETE FROM sessions WHERE device_hash = ?").Bind(deviceHash).Run();
    }

    UserData GetUserData(const std::string& playerId) override {
        Lease c(*this);
        UserData out;
        // One read transaction, so the version and the values belong together.
        c->Exec("BEGIN");
        // Both statements live inside the try block, so they are reset before either COMMIT or
        // ROLLBACK runs.
        try {
            Statement version = c->Prepare("SELECT version FROM userdata_version WHERE player_id = ?");
            version.Bind(playerId);
            if (version.Step()) out.version = version.Int(0);
            Statement rows = c->Prepare("SELECT key, value FROM userdata WHERE player_id = ?");
            rows.Bind(playerId);
            while (rows.Step()) out.data[rows.Text(0)] = rows.Text(1);
        } catch (...) {
            c->Exec("ROLLBACK");
            throw;
        }
        c->Exec("COMMIT");
        return out;
    }

    // Saves only if the caller knows the current version. A player without a version row counts as
    // 0, so the first save expects 0 and yields 1. With 4 stored, expecting 3 returns false and 4.
    PutResult PutUserData(const std::string& playerId, std::int64_t expectedVersion,
                          const std::map<std::string, std::string>& data) override {
        Lease c(*this);
        std::lock_guard write(_writeMutex);
        Transaction tx(*c);
        std::int64_t current = 0;
        {
            Statement version = c->Prepare("SELECT version FROM userdata_version WHERE player_id = ?");
            version.Bind(playerId);
            if (version.Step()) current = version.Int(0);
        }
        if (current != expectedVersion) return {false, current};
        const std::int64_t next = current + 1;
        c->Prepare(
             "INSERT INTO userdata_version (player_id, version) VALUES (?, ?) "
             "ON CONFLICT (player_id) DO UPDATE SET version = excluded.version")
            .Bind(playerId).Bind(next).Run();
        // Keys absent from data keep their stored values. A failure part-way rolls back the new
        // version along with the values.
        for (const auto& [key, value] : data)
            c->Prepare(
                 "INSERT INTO userdata (player_id, key, value) VALUES (?, ?, ?) "
                 "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value")
                .Bind(playerId).Bind(key).Bind(value).Run();
        tx.Commit();
        return {true, next};
    }

    void CreateLinkCode(const std::string& codeHash, const std::string& playerId, std::int64_t expires) override {
        Lease c(*this);
        std::lock_guard write(_writeMutex);
        c->Prepare("INSERT INTO link_codes (code_hash, player_id, expires) VALUES (?, ?, ?)")
            .Bind(codeHash).Bind(playerId).Bind(expires).Run();
    }

    // Reads and deletes in one statement, so of two callers with the same code only one gets the
    // player. An expired code is deleted too, but returns an empty string like an unknown one.
    std::string ConsumeLinkCode(const std::string& codeHash, std::int64_t now) override {
        Lease c(*this);
        std::lock_guard write(_writeMutex);
        Statement take = c->Prepare("DELETE FROM link_codes WHERE code_hash = ? RETURNING player_id, expires");
        take.Bind(codeHash);
        if (!take.Step()) return {};
        std::string player = take.Text(0);
        const std::int64_t expires = take.Int(1);
        take.Run();
        return expires > now ? player : std::string();
    }

    // Only the devices row changes. Sessions carry their own player_id, so open ones still resolve
    // to the old player.
    void MoveDevice(const std::string& deviceHash, const std::string& playerId) override {
        Lease c(*this);
        std::lock_guard write(_writeMutex);
        c->Prepare("UPDATE devices SET player_id = ? WHERE device_hash = ?").Bind(playerId).Bind(deviceHash).Run();
    }

    Profile GetProfile(const std::string& playerId) override {
        Lease c(*this);
        Profile p;
        // accounts.player_id is unique, so the name subquery finds at most one row. Without an
        // account it yields NULL, which Text turns into an empty name.
        Statement player = c->Prepare(
            "SELECT created, last_login, (SELECT name FROM accounts WHERE player_id = players.id), "
            "(SELECT COUNT(*) FROM devices WHERE player_id = players.id) FROM players WHERE id = ?");
        player.Bind(playerId);
        if (!player.Step()) return p;
        p.found = true;
        p.created = player.Int(0);
        p.lastLogin = player.Int(1);
        p.accountName = player.Text(2);
        p.devices = static_cast<int>(player.Int(3));
        return p;
    }

    bool SetAchievement(const std::string& playerId, const std::string& id, double percent, std::int64_t now,
                        int maxCount) override {
        Lease c(*this);
        std::lock_guard write(_writeMutex);
        Transaction tx(*c);
        {
            // The two-argument MAX keeps the best percent: 40 stored and 25 sent leaves 40, though
            // updated still moves to now.
            Statement update = c->Prepare(
                "UPDATE achievements SET percent = MAX(percent, ?), updated = ? WHERE player_id = ? AND id = ?");
            update.Bind(percent).Bind(now).Bind(playerId).Bind(id).Run();
            if (update.Changes() > 0) {
                tx.Commit();
                return true;
            }
        }
        {
            Statement count = c->Prepare("SELECT COUNT(*) FROM achievements WHERE player_id = ?");
            count.Bind(playerId);
            // The limit applies only to new ids. With maxCount 50 and 50 rows, a 51st id is
            // refused, while an existing one was already updated above.
            if (count.Step() && count.Int(0) >= maxCount) return false;
        }
        c->Prepare("INSERT INTO achievements (player_id, id, percent, updated) VALUES (?, ?, ?, ?)")
            .Bind(playerId).Bind(id).Bind(percent).Bind(now).Run();
        tx.Commit();
        return true;
    }

    std::vector<Achievement> Achievements(const std::string& playerId) override {
        Lease c(*this);
        std::vector<Achievement> out;
        Statement rows =
            c->Prepare("SELECT id, percent, updated FROM achievements WHERE player_id = ? ORDER BY id");
        rows.Bind(playerId);
        while (rows.Step()) out.push_back({rows.Text(0), rows.Double(1), rows.Int(2)});
        return out;
    }

    // Uses <= where the lookups use >, so nothing still valid is removed. Sessions go by
    // refresh_expires, since one with an expired token can still be refreshed.
    void Sweep(std::int64_t now) override {
        Lease c(*this);
        std::lock_guard write(_writeMutex);
        c->Prepare("DELETE FROM sessions WHERE refresh_expires <= ?").Bind(now).Run();
        c->Prepare("DELETE FROM link_codes WHERE expires <= ?").Bind(now).Run();
    }

private:
    // A connection taken from the pool for one operation.
    class Lease {
    public:
        explicit Lease(SqliteStore& store) : _store(store), _c(store.Take()) {}
        ~Lease() { _store.Give(std::move(_c)); }
        Connection* operator->() { return _c.get(); }
        Connection& operator*() { return *_c; }

    private:
        SqliteStore& _store;
        std::unique_ptr<Connection> _c;
    };

    std::unique_ptr<Connection> Take() {
        std::unique_lock lock(_poolMutex);
        if (_idle.empty() && _opened < _size) {
            // The slot is counted before the mutex is released, so other threads cannot push the
            // pool past _size while this one opens its connection. A failed open gives the slot
            // back.
            ++_opened;
            lock.unlock();
            try {
                return std::make_unique<Connection>(_path);
            } catch (...) {
                std::lock_guard relock(_poolMutex);
                --_opened;
                throw;
            }
        }
        // The constructor opened a connection that stays with the pool, so there is one to wait
        // for even if later opens fail.
        _poolCv.wait(lock, [this] { return !_idle.empty(); });
        auto c = std::move(_idle.back());
        _idle.pop_back();
        return c;
    }
    void Give(std::unique_ptr<Connection> c) {
        std::lock_guard lock(_poolMutex);
        _idle.push_back(std::move(c));
        _poolCv.notify_one();
    }

    std::string _path;
    int _size;
    // Counts idle, leased and currently opening connections; guarded by _poolMutex, as is _idle.
    int _opened = 0;
    std::mutex _poolMutex;
    std::condition_variable _poolCv;
    std::vector<std::unique_ptr<Connection>> _idle;
    std::mutex _writeMutex;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, int connections) {
    auto store = std::make_unique<SqliteStore>(path, connections);
    // The tables must exist before the first operation, since preparing SQL for an unknown table
    // fails.
    store->Migrate();
    return store;
}

std::unique_ptr<Store> OpenStore(const std::string& url, int connections) {
    // rfind at position 0 tests only the start of the string. The prefix is 7 characters long, so
    // sqlite:data/game.db gives data/game.db.
    if (url.rfind("sqlite:", 0) == 0) {
        const std::string path = url.substr(7);
        if (path.empty()) throw StoreError("sqlite: needs a file path (sqlite:PATH)");
        return OpenSqliteStore(path, connections);
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return OpenPostgresStore(url, connections);
    throw StoreError("unknown database address: use sqlite:PATH or postgresql://...");
}

}  // namespace cloud
