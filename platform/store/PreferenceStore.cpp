#include "platform/store/PreferenceStore.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/Bits.h"
#include "platform/base/Log.h"
#include "platform/base/WorkerThread.h"
#include "platform/store/SaveLock.h"

namespace isle {

namespace fs = std::filesystem;

namespace {

// Bump when the table layout changes, and teach Open() to read every older version.
constexpr int kSchemaVersion = 1;
// The highest version a later game could plausibly have written: the version sits in four bytes
// of the file's header, and a flipped bit there reads as a huge one (268435457), which is
// damage, not a newer game to keep the file for.
constexpr int kNewestPlausibleVersion = kSchemaVersion + 100;
constexpr int kApplicationId = 0x49534C45;  // "ISLE" in the file header: tells our stores apart

// Stored in the `kind` column; the numbers are on disk, never renumber them.
enum class Kind { Int = 1, Float = 2, String = 3 };

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

struct FinalizeStmt {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored \
    "-Wrestrict"  // GCC 12 false positive on "literal" + string (PR 105329)
#endif
std::string Quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}
#pragma GCC diagnostic pop

// A reason the file cannot be used as it is.
struct Problem {
    bool moveAside;  // the file is not (or no longer) a store: move it out of the way
    std::string reason;
    bool keepValues = false;  // what was read is complete and worth using in memory
    bool readable = false;    // keepValues because the file reads but cannot be written
    bool staysOff = false;    // trying again later cannot help
};

// Only a file SQLite itself calls damaged is moved aside; anything else (busy, I/O errors,
// permissions) may pass, so such a file is left alone.
Problem FromSqlite(sqlite3* db, int rc, std::string_view doing) {
    const int primary = rc & 0xff;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    std::string what = damaged && primary == SQLITE_NOTADB ? "is not an SQLite database"
                       : damaged                           ? "is damaged"
                                                           : "cannot be used";
    return {damaged, what + " (" + std::string(doing) + ": " + sqlite3_errmsg(db) + ")"};
}

int Prepare(sqlite3* db, const char* sql, Stmt& out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    out.reset(raw);
    return rc;
}

// Runs a statement that yields at most one integer (pragmas, counts).
std::optional<Problem> QueryInt(sqlite3* db, const char* sql, long long& out) {
    Stmt s;
    int rc = Prepare(db, sql, s);
    if (rc == SQLITE_OK) rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
        out = sqlite3_column_int64(s.get(), 0);
        return std::nullopt;
    }
    if (rc == SQLITE_DONE) {
        out = 0;
        return std::nullopt;
    }
    return FromSqlite(db, rc, sql);
}

std::optional<Problem> Exec(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return std::nullopt;
    return FromSqlite(db, rc, sql);
}

// Reads one row's value as stored by the writer; nullopt if the row makes no sense.
std::optional<PreferenceStore::Value> ReadValue(sqlite3_stmt* s) {
    const int type = sqlite3_column_type(s, 2);
    switch (static_cast<Kind>(sqlite3_column_int(s, 1))) {
        case Kind::Int: {
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (type != SQLITE_INTEGER || v < INT_MIN || v > INT_MAX) return std::nullopt;
            return PreferenceStore::Value(static_cast<int>(v));
        }
        case Kind::Float: {
            // SQLite cannot hold a NaN: the writer stores it as NULL.
            if (type == SQLITE_NULL) return PreferenceStore::Value(std::nanf(""));
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return std::nullopt;
            const double d = sqlite3_column_double(s, 2);
            // No float holds it, and converting would be undefined.
            if (std::isfinite(d) && std::abs(d) > std::numeric_limits<float>::max())
                return std::nullopt;
            return PreferenceStore::Value(static_cast<float>(d));
        }
        case Kind::String: {
            if (type != SQLITE_TEXT) return std::nullopt;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            if (!text) return PreferenceStore::Value(std::string());
            return PreferenceStore::Value(std::string(text, sqlite3_column_bytes(s, 2)));
        }
    }
    return std::nullopt;
}

using Values = std::map<std::string, PreferenceStore::Value, std::less<>>;

// Reads every row of the preference table into `values`.
std::optional<Problem> ReadRows(sqlite3* raw, const fs::path& file, Values& values) {
    Stmt rows;
    int step = Prepare(raw, "SELECT key, kind, value FROM prefs", rows);
    if (step == SQLITE_ERROR) return Problem{true, "lacks the preference table"};
    int skipped = 0;
    std::string firstSkipped;
    while (step == SQLITE_OK || step == SQLITE_ROW) {
        step = sqlite3_step(rows.get());
        if (step != SQLITE_ROW) break;
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
        std::string key(k ? k : "", sqlite3_column_bytes(rows.get(), 0));
        if (auto v = ReadValue(rows.get())) {
            values.insert_or_assign(std::move(key), std::move(*v));
        } else if (skipped++ == 0) {
            firstSkipped = std::move(key);
        }
    }
    if (step != SQLITE_DONE) return FromSqlite(raw, step, "reading it");
    if (skipped > 0)
        Log::Error("preference store " + Quoted(file) + ": skipped " + std::to_string(skipped) +
                   " value(s) of unknown form, first '" + firstSkipped +
                   "'; they stay in the file until overwritten");
    return std::nullopt;
}

// Opens `file` as a store and loads its values. On a problem `db` may still be open, and a
// file to move aside must be closed first.
std::optional<Problem> OpenStoreFile(const fs::path& file, Db& db, Values& values) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) {
        if (!raw) return Problem{false, "cannot be opened (out of memory)"};
        return Problem{false, std::string("cannot be opened: ") + sqlite3_errmsg(raw)};
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 2000);
    // Look before writing anything: switching the journal mode, or even the checkpoint on
    // closing, would change a file that turns out not to be ours.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    {
        Stmt check;
        int step = Prepare(raw, "PRAGMA quick_check(1)", check);
        if (step == SQLITE_OK) step = sqlite3_step(check.get());
        if (step != SQLITE_ROW) return FromSqlite(raw, step, "checking it");
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        const std::string result = verdict ? verdict : "";
        if (result != "ok") return Problem{true, "is damaged (" + result + ")"};
    }
    long long appId = 0, version = 0, objects = 0;
    if (auto p = QueryInt(raw, "PRAGMA application_id", appId)) return p;
    if (auto p = QueryInt(raw, "PRAGMA user_version", version)) return p;
    if (auto p = QueryInt(raw, "SELECT count(*) FROM sqlite_master", objects)) return p;
    const bool fresh = appId == 0 && version == 0 && objects == 0;
    if (!fresh && appId != kApplicationId)
        return Problem{true, "is another program's SQLite database, not a preference store"};
    if (version > kNewestPlausibleVersion)
        return Problem{true, "has a store version that no game wrote (" + std::to_string(version) +
                                 "; this version reads up to " + std::to_string(kSchemaVersion) +
                                 "), so its header is damaged"};
    if (version > kSchemaVersion)
        return Problem{false,
                       "was written by a newer version of the game (store version " +
                           std::to_string(version) + ", this version reads up to " +
                           std::to_string(kSchemaVersion) + "); it is left untouched",
                       false, false, true};
    if (!fresh && version < 1) return Problem{true, "has no store version"};
    if (!fresh) {
        long long tables = 0;
        if (auto p = QueryInt(
                raw, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                tables))
            return p;
        long long others = 0;
        if (auto p = QueryInt(
                raw, "SELECT count(*) FROM sqlite_master WHERE type <> 'table' AND name = 'prefs'",
                others))
            return p;
        // Readable, but the writer's statements cannot change it: read it and leave it be.
        if (tables == 0 && others > 0) {
            if (auto p = ReadRows(raw, file, values)) return p;
            return Problem{false,
                           "keeps its values in a view, not a table, so it cannot be written", true,
                           true};
        }
    }

    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (sqlite3_db_readonly(raw, "main") == 1) {
        // Still worth reading: the player keeps the saved game for this session.
    } else {
        // WAL: a commit is one append to the log, and a torn append is ignored on reopening.
        Stmt mode;
        int step = Prepare(raw, "PRAGMA journal_mode=WAL", mode);
        if (step == SQLITE_OK) step = sqlite3_step(mode.get());
        if (step != SQLITE_ROW) return FromSqlite(raw, step, "switching to WAL");
        const auto* got = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
        if (!got || std::string_view(got) != "wal")
            Log::Info("preference store " + Quoted(file) +
                      ": WAL is not available here, using a rollback journal");
        // FULL: a flush reported done survives a power cut too, not only a crash.
        if (auto p = Exec(raw, "PRAGMA synchronous=FULL")) return p;
    }

    if (fresh) {
        const std::string create =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
            " WITHOUT ROWID;"
            "PRAGMA application_id=" +
            std::to_string(kApplicationId) +
            ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT;";
        if (auto p = Exec(raw, create.c_str())) {
            Exec(raw, "ROLLBACK");
            return p;
        }
    }

    if (auto p = ReadRows(raw, file, values)) return p;
    if (sqlite3_db_readonly(raw, "main") == 1) return Problem{false, "is read-only", true, true};
    return std::nullopt;
}

// Percent-encodes a path for an SQLite URI ("file:...?immutable=1").
std::string UriPath(const fs::path& file) {
    std::string out;
    for (const unsigned char ch : fs::absolute(file).string()) {
        if (ch == '%' || ch == '?' || ch == '#' || ch < 0x20 || ch >= 0x7f) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", ch);
            out += hex;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out;
}

// Reads a store that cannot be opened for writing (a read-only folder, a full disk, another
// process holding an exclusive lock), changing nothing: first as a plain reader, then as an
// immutable file, which needs no lock and no side files. True if the file is ours and read.
bool ReadOnlyLoad(const fs::path& file, Values& values) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    const std::string uri = "file:" + UriPath(file);
    for (const std::string& name : {uri + "?mode=ro", uri + "?immutable=1"}) {
        sqlite3* raw = nullptr;
        const int rc =
            sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        Db db(raw);
        if (rc != SQLITE_OK) continue;
        sqlite3_busy_timeout(raw, 200);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        long long appId = 0;
        if (QueryInt(raw, "PRAGMA application_id", appId) || appId != kApplicationId) continue;
        Values read;
        if (ReadRows(raw, file, read)) continue;
        values = std::move(read);
        return true;
    }
    return false;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path p = file;
    p += std::string(suffix);
    return p;
}

// Renames `file` (and its log, if any) to the first free `<file>.corrupt-<n>`, so nothing is
// lost and a person can still look at it. Returns the new name, or empty on failure.
fs::path MoveAside(const fs::path& file, std::string& error) {
    std::error_code ec;
    fs::path target;
    for (int n = 1;; ++n) {
        target = WithSuffix(file, ".corrupt-" + std::to_string(n));
        if (!fs::exists(target, ec) && !fs::exists(WithSuffix(target, "-wal"), ec)) break;
    }
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    // The log belongs to the old file: left here, SQLite would replay it into the new one.
    for (const char* side : {"-wal", "-journal"}) {
        if (fs::exists(WithSuffix(file, side), ec))
            fs::rename(WithSuffix(file, side), WithSuffix(target, side), ec);
    }
    fs::remove(WithSuffix(file, "-shm"), ec);
    return target;
}

bool Same(const PreferenceStore::Value& a, const PreferenceStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a))
        return FloatBits(*f) == FloatBits(std::get<float>(b));
    return a == b;
}

}  // namespace

// The one background thread that owns the database connection once the store is open.
class PreferenceStore::Writer {
  public:
    struct Flush {
        bool clearAll = false;
        Changes changes;
    };

    // Without `db` the writer starts with saving off and opens the file itself when it can.
    Writer(fs::path file, Db db) : file_(std::move(file)), db_(std::move(db)) {
        if (db_) {
            connected_ = PrepareAll();
            if (!connected_) {
                Log::Error("preference store " + Quoted(file_) + ": " + problem_ +
                           "; saving is off");
                Disconnect();
            }
        }
        failing_ = !connected_;  // already said when saving is off from the start
        if constexpr (kHasThreads) thread_ = std::thread([this] { Run(); });
    }

    bool Connected() const { return connected_; }

    // Writes everything still queued, then closes the file.
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            stopping_ = true;
        }
        if constexpr (!kHasThreads) {
            ReportUnsaved();
            return;
        }
        wake_.notify_one();
        thread_.join();
    }

    void Push(Flush flush) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(flush));
        }
        if constexpr (kHasThreads) {
            wake_.notify_one();
        } else {
            // No writer thread: the flush is written now, on the frame loop. The browser keeps
            // the file in memory, so this is a transaction in memory, not a wait for a disk.
            taken_.swap(queue_);
            WriteTaken();
        }
    }

    void WaitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

  private:
    // `newer` on top of `older`, into `older`: as if both had been applied in turn.
    static void Combine(Flush& older, Flush&& newer) {
        if (!newer.clearAll) {
            newer.changes.merge(older.changes);  // moves over only keys `newer` does not touch
            newer.clearAll = older.clearAll;
        }
        older = std::move(newer);
    }

    void Run() {
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (queue_.empty()) break;
                taken_.swap(queue_);
                busy_ = true;
            }
            WriteTaken();
            {
                std::lock_guard lock(mutex_);
                busy_ = false;
            }
            idle_.notify_all();
        }
        ReportUnsaved();
    }

    // The flushes taken from the queue, as one transaction.
    void WriteTaken() {
        // Flushes that queued up while the disk was busy go in one transaction: the file
        // steps from one flush's state straight to the latest one's. Combined off the lock,
        // so that Save() never waits for it.
        Flush batch = std::move(taken_.front());
        for (size_t i = 1; i < taken_.size(); ++i)
            Combine(batch, std::move(taken_[i]));
        taken_.clear();
        if (failed_) {
            Combine(*failed_, std::move(batch));
            batch = std::move(*failed_);
            failed_.reset();
        }
        if (!Apply(batch)) failed_ = std::move(batch);
    }

    void ReportUnsaved() {
        if (failed_)
            Log::Error("preference store " + Quoted(file_) + ": " +
                       std::to_string(failed_->changes.size()) + " change(s) could not be saved");
    }

    // Steps a prepared statement to completion and makes it ready for the next use.
    int Step(sqlite3_stmt* s) {
        if (!s) return SQLITE_MISUSE;
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc;
    }

    int Write(const std::string& key, const std::optional<Value>& value) {
        sqlite3_stmt* s = value ? upsert_.get() : erase_.get();
        if (!s) return SQLITE_MISUSE;
        sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (!value) return Step(s);
        if (const int* i = std::get_if<int>(&*value)) {
            sqlite3_bind_int(s, 2, static_cast<int>(Kind::Int));
            sqlite3_bind_int(s, 3, *i);
        } else if (const float* f = std::get_if<float>(&*value)) {
            sqlite3_bind_int(s, 2, static_cast<int>(Kind::Float));
            if (std::isnan(*f)) {
                sqlite3_bind_null(s, 3);
            } else {
                sqlite3_bind_double(s, 3, *f);
            }
        } else {
            const std::string& text = std::get<std::string>(*value);
            sqlite3_bind_int(s, 2, static_cast<int>(Kind::String));
            sqlite3_bind_text64(s, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        return Step(s);
    }

    // Prepares the writer's statements; false with problem_ set if the file cannot take them.
    bool PrepareAll() {
        sqlite3* raw = db_.get();
        const std::pair<Stmt*, const char*> statements[] = {
            {&begin_, "BEGIN IMMEDIATE"},
            {&commit_, "COMMIT"},
            {&clear_, "DELETE FROM prefs"},
            {&upsert_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"},
            {&erase_, "DELETE FROM prefs WHERE key = ?1"},
        };
        for (const auto& [stmt, sql] : statements) {
            if (Prepare(raw, sql, *stmt) != SQLITE_OK || !*stmt) {
                problem_ = std::string("it cannot be written (") + sqlite3_errmsg(raw) + ")";
                return false;
            }
        }
        return true;
    }

    void Disconnect() {
        for (Stmt* stmt : {&begin_, &commit_, &clear_, &upsert_, &erase_})
            stmt->reset();
        db_.reset();
    }

    // Opens the file for writing if saving is off; at most once a second while it fails, but
    // always once more for the last flush.
    bool Connect() {
        if (connected_) return true;
        const auto now = std::chrono::steady_clock::now();
        if (!stopping_ && now < nextConnect_) return false;
        nextConnect_ = now + std::chrono::seconds(1);
        Disconnect();
        Db db;
        Values read;  // what is in memory is newer than the file
        if (std::optional<Problem> problem = OpenStoreFile(file_, db, read)) {
            problem_ = problem->reason;
            return false;
        }
        db_ = std::move(db);
        if (!PrepareAll()) {
            Disconnect();
            return false;
        }
        connected_ = true;
        return true;
    }

    // One flush, one transaction: all of it reaches the file or none of it does.
    bool Apply(const Flush& flush) {
        if (!Connect()) return Failed(problem_);
        int rc = Step(begin_.get());
        if (rc == SQLITE_DONE && flush.clearAll) rc = Step(clear_.get());
        for (auto it = flush.changes.begin(); rc == SQLITE_DONE && it != flush.changes.end();
             ++it) {
            rc = Write(it->first, it->second);
            // A trigger that quietly drops the row: the value would never reach the file.
            if (rc == SQLITE_DONE && it->second && sqlite3_changes(db_.get()) == 0)
                return Failed("the file drops what is written to it ('" + it->first +
                              "' was not stored)");
        }
        if (rc == SQLITE_DONE) rc = Step(commit_.get());
        if (rc == SQLITE_DONE) {
            if (failing_) Log::Info("preference store " + Quoted(file_) + ": saving works again");
            failing_ = false;
            return true;
        }
        return Failed(sqlite3_errmsg(db_.get()));
    }

    bool Failed(const std::string& reason) {
        // Once per run of failures: a full disk would otherwise log every few seconds.
        if (!failing_)
            Log::Error("preference store " + Quoted(file_) + ": saving failed (" + reason +
                       "); the changes are kept for the next flush");
        failing_ = true;
        if (db_ && !sqlite3_get_autocommit(db_.get()))
            sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }

    fs::path file_;
    Db db_;
    Stmt begin_, commit_, clear_, upsert_, erase_;  // after db_: finalized before it closes
    std::mutex mutex_;
    std::condition_variable wake_;  // work queued, or stop
    std::condition_variable idle_;  // queue drained and nothing in flight
    std::vector<Flush> queue_;
    // The writer's own: the flushes being written, swapped with queue_ each round so both keep
    // their capacity and Save() does not allocate once they have grown; and the changes of a
    // failed flush, tried again with the next one so that none are dropped.
    std::vector<Flush> taken_;
    std::optional<Flush> failed_;
    bool busy_ = false;
    bool stop_ = false;
    std::atomic<bool> stopping_ = false;   // stop_, for the writer thread outside the lock
    std::atomic<bool> connected_ = false;  // the file is open for writing
    bool failing_ = false;                 // the last flush failed; the writer thread's alone
    std::string problem_;                  // why the file cannot be written now
    std::chrono::steady_clock::time_point nextConnect_;
    std::thread thread_;  // last: starts once everything above exists
};

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) {
    Open();
}

PreferenceStore::~PreferenceStore() {
    Save();
    writer_.reset();
    lock_.reset();  // after the last write
}

void PreferenceStore::Open() {
    if (file_.empty()) return;
    const std::string name = "preference store " + Quoted(file_);
    std::error_code ec;
    if (file_.has_parent_path()) {
        fs::create_directories(file_.parent_path(), ec);
        if (ec) {
            Log::Error(name + ": cannot create its directory (" + ec.message() +
                       "); settings are kept in memory only");
            return;
        }
    }
    // One process per save: another game on this file would flush its changes over ours and
    // leave a mix of the two. Taken before the file is even looked at, so that a second
    // process never moves aside or repairs a store the first one is writing. Where no lock
    // file can be made (a read-only folder), the store can hardly be written either; it goes
    // on without one.
    lock_ = std::make_unique<SaveLock>(WithSuffix(file_, ".lock"));
    if (lock_->state() == SaveLock::State::HeldElsewhere) {
        const long holder = lock_->holder();
        heldBy_ = holder;
        lock_.reset();
        const bool read = ReadOnlyLoad(file_, values_);
        Log::Error(name + " is in use by " +
                   (holder > 0 ? "process " + std::to_string(holder) : "another process") +
                   (read ? "; loaded its " + std::to_string(values_.size()) +
                               " saved value(s) and left the file untouched"
                         : "; left the file untouched") +
                   ". Saving is off for this session, so that the two games never mix");
        return;
    }
    // A second try opens the fresh file that replaces one moved aside.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Db db;
        std::optional<Problem> problem = OpenStoreFile(file_, db, values_);
        if (!problem) {
            writer_ = std::make_unique<Writer>(file_, std::move(db));
            return;
        }
        db.reset();
        if (!problem->keepValues) values_.clear();
        if (!problem->moveAside || attempt > 0) {
            // A file that reads but cannot be written now (a read-only folder, a full disk,
            // another process's lock) keeps the saved game for this session, and saving comes
            // back once the file can be written.
            if (!problem->staysOff && (problem->readable || ReadOnlyLoad(file_, values_))) {
                Log::Error(name + " " + problem->reason + "; loaded its " +
                           std::to_string(values_.size()) +
                           " saved value(s) and left the file untouched. Saving is off and is "
                           "tried again at each flush");
                writer_ = std::make_unique<Writer>(file_, Db{});
                return;
            }
            Log::Error(name + " " + problem->reason + "; settings are kept in memory only");
            return;
        }
        std::string error;
        const fs::path aside = MoveAside(file_, error);
        if (aside.empty()) {
            Log::Error(name + " " + problem->reason + " and cannot be moved aside (" + error +
                       "); settings are kept in memory only");
            return;
        }
        Log::Error(name + " " + problem->reason + "; moved it to " + Quoted(aside) +
                   " and starting with empty settings");
    }
}

const PreferenceStore::Value* PreferenceStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* v = Find(key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* v = Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}

void PreferenceStore::Set(std::string_view key, Value v) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        NoteChange();
        values_.emplace(std::string(key), v);
    } else if (Same(it->second, v)) {
        return;  // a game writing the same value every frame costs no flush
    } else {
        NoteChange();
        it->second = v;
    }
    auto c = changes_.find(key);
    if (c == changes_.end()) {
        changes_.emplace(std::string(key), std::move(v));
    } else {
        c->second = std::move(v);
    }
}

void PreferenceStore::SetInt(std::string_view key, int v) {
    Set(key, Value(v));
}
void PreferenceStore::SetFloat(std::string_view key, float v) {
    Set(key, Value(v));
}
void PreferenceStore::SetString(std::string_view key, std::string_view v) {
    Set(key, Value(std::string(v)));
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    NoteChange();
    values_.erase(it);
    auto c = changes_.find(key);
    if (clearAll_) {
        // The pending delete-all already removes it from the file.
        if (c != changes_.end()) changes_.erase(c);
    } else if (c == changes_.end()) {
        changes_.emplace(std::string(key), std::nullopt);
    } else {
        c->second.reset();
    }
}

void PreferenceStore::DeleteAll() {
    NoteChange();
    values_.clear();
    changes_.clear();
    clearAll_ = true;
}

bool PreferenceStore::HasPendingChanges() const {
    return clearAll_ || !changes_.empty();
}

void PreferenceStore::NoteChange() {
    // One clock reading per flush, not per write: a game writes its balance at every payment.
    if (!HasPendingChanges()) {
        pendingSince_ = clock_();
        pendingPlaySeconds_ = 0;
    }
}

void PreferenceStore::Save() {
    pendingPlaySeconds_ = 0;
    saveOnTick_ = false;
    if (!HasPendingChanges()) return;
    ++flushCount_;
    // Moving the map hands over every changed key at once: the frame pays no copy.
    if (writer_) writer_->Push({clearAll_, std::move(changes_)});
    changes_.clear();
    clearAll_ = false;
}

void PreferenceStore::Tick(float playSeconds) {
    if (!HasPendingChanges()) {
        saveOnTick_ = false;
        return;
    }
    if (playSeconds > 0) pendingPlaySeconds_ += playSeconds;
    if (saveOnTick_ || pendingPlaySeconds_ >= autoFlushPlaySeconds ||
        std::chrono::duration<double>(clock_() - pendingSince_).count() >= autoFlushSeconds)
        Save();
}

std::optional<long> PreferenceStore::heldBy() const {
    return heldBy_;
}

bool PreferenceStore::IsPersistent() const {
    return writer_ && writer_->Connected();
}

void PreferenceStore::WaitIdle() {
    if (writer_) writer_->WaitIdle();
}

}  // namespace isle
