/*
 * Keeps typed values under string keys in one SQLite table, kv, with a type mark beside each
 * value. The setters go through store and the getters through load, then convert the stored type
 * to the one asked for, with the caller's default where that fails. open checks the file before
 * use, moves a damaged one aside and falls back to a database in memory, whose values do not
 * outlast it. mutex_ guards the connection and its three prepared statements; a null statement
 * makes the call that needs it fail quietly.
 */
#include "engine/UserDefault.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}

// Extended SQLite codes keep the primary code in the low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is
// 11, which is SQLITE_CORRUPT.
bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The casts are needed because isspace has undefined behaviour for a negative char.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::optional<std::int64_t> parseInteger(std::string_view s) {
    s = trim(s);
    // from_chars does not take a leading plus, so it is dropped here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be one number that fits: " 42 " gives 42, while "42px", "3.5" and a
    // value past int64 give nothing.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> parseDouble(std::string_view s) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also reads "inf" and "nan", which the last test refuses.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Takes the two words in either case, or a number: "TRUE" and "2" are true, "0.0" is false and
// "yes" gives nothing.
std::optional<bool> parseBool(std::string_view s) {
    s = trim(s);
    std::string lower;
    for (char c : s) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower == "true") return true;
    if (lower == "false") return false;
    if (auto d = parseDouble(s)) return *d != 0.0;
    return std::nullopt;
}

// A double cut toward zero when it fits an int64.
std::optional<std::int64_t> truncate(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    double t = std::trunc(d);
    // 2^63 is exact as a double; every double below it fits.
    if (t < -9223372036854775808.0 || t >= 9223372036854775808.0) return std::nullopt;
    // The cast is undefined for a double out of range, hence the test before it. -2.9 becomes -2.
    return static_cast<std::int64_t>(t);
}

}  // namespace

UserDefault& UserDefault::shared() {
    static UserDefault instance{Deferred{}};
    return instance;
}

UserDefault& UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& ud = shared();
    std::lock_guard<std::recursive_mutex> inner(ud.mutex_);
    // Opens on first use, so the writable path must be set before the first call. Both locks are
    // taken in the same order as in resetInstance, so the two can't deadlock on each other.
    if (!ud.opened_) {
        const std::string& dir = FileUtils::getInstance().getWritablePath();
        if (dir.empty()) log("UserDefault: no writable folder set; values are kept in memory only");
        // No separator is added, so the folder's path must end with one. An empty path_ makes open
        // use memory.
        ud.path_ = dir.empty() ? std::string() : dir + kFileName;
        ud.open();
        // Set whatever open returned, so opening is not tried again until resetInstance.
        ud.opened_ = true;
    }
    return ud;
}

void UserDefault::resetInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& ud = shared();
    std::lock_guard<std::recursive_mutex> inner(ud.mutex_);
    // The object itself stays, so references held by callers remain valid. Until the next
    // getInstance, store returns false and load returns nothing.
    ud.close();
    ud.path_.clear();
    ud.opened_ = false;
}

UserDefault::UserDefault(std::string path) : path_(std::move(path)) {
    opened_ = true;
    open();
}

UserDefault::~UserDefault() { close(); }

// Statements go before their connection. Finalizing a null statement does nothing and the pointers
// are cleared, so a second call is harmless.
void UserDefault::close() {
    for (sqlite3_stmt** s : {&getStmt_, &setStmt_, &delStmt_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

// damaged tells open whether the file's content is at fault. A failure such as a lock or a missing
// permission leaves it false, so that file is not moved aside.
bool UserDefault::openFile(const std::string& file, bool& damaged) {
    damaged = false;
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    auto fail = [&](int code, const char* what) {
        damaged = isDamage(code);
        // The message is read before close drops the connection it comes from. Even a failed open
        // can leave a handle, which close releases.
        logf("UserDefault: {} failed for {}: {}", what, file, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
        close();
        return false;
    };
    if (rc != SQLITE_OK) return fail(rc, "open");
    // Waits up to five seconds for another connection's lock before a call gives up as busy.
    sqlite3_busy_timeout(db_, 5000);

    // The integrity check reads every page: a file that is no database, or a
    // damaged one, shows here before anything is written to it.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(check);
        return fail(rc, "integrity check");
    }
    rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(check, 0);
        // Copied, because SQLite's text is gone once check is finalized.
        verdict = t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc, "integrity check");
    // A healthy file yields the single row "ok". Otherwise the rows describe faults, and the first
    // of them is logged.
    if (verdict != "ok") {
        logf("UserDefault: integrity check failed for {}: {}", file, verdict);
        damaged = true;
        close();
        return false;
    }

    // WAL with synchronous=FULL syncs the log at each commit, not just at checkpoints. A database
    // in memory keeps its own journal mode and reports no error.
    rc = sqlite3_exec(db_,
                      "PRAGMA journal_mode=WAL;"
                      "PRAGMA synchronous=FULL;"
                      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "set-up");

    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&getStmt_, "SELECT type, value FROM kv WHERE key = ?1"},
        {&setStmt_, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)"},
        {&delStmt_, "DELETE FROM kv WHERE key = ?1"},
    };
    for (auto& s : statements) {
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) {
            // A database of another shape is no store of ours: set it aside too.
            bool foreign = (rc & 0xff) == SQLITE_ERROR;
            fail(rc, "prepare");
            // fail has just rewritten damaged, so foreign must be added after it. A kv table that
            // lacks the value column gets past IF NOT EXISTS above and ends here with
            // SQLITE_ERROR.
            damaged = damaged || foreign;
            return false;
        }
    }
    return true;
}

bool UserDefault::open() {
    bool damaged = false;
    if (path_.empty()) return openFile(":memory:", damaged);
    if (openFile(path_, damaged)) return true;
    // Only damage leads to a move; after another kind of failure the file stays where it is and
    // the values go to memory.
    if (damaged) {
        moveAside();
        if (openFile(path_, damaged)) return true;
    }
    logf("UserDefault: cannot open {}; values are kept in memory only", path_);
    return openFile(":memory:", damaged);
}

// Must run with the connection closed, as it is after a failed openFile and in onError.
void UserDefault::moveAside() {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string aside;
    for (int n = 1;; ++n) {
        // Takes the first number free for both the file and its log: with ".corrupt-1" present,
        // ".corrupt-2" is tried. symlink_status makes a dangling link count as taken.
        aside = path_ + ".corrupt-" + std::to_string(n);
        if (!fs::exists(fs::symlink_status(aside, ec)) && !fs::exists(fs::symlink_status(aside + "-wal", ec))) break;
    }
    fs::rename(path_, aside, ec);
    if (ec) {
        logf("UserDefault: damaged store {} could not be moved aside: {}", path_, ec.message());
        return;
    }
    // The write-ahead log goes with its file; the shared-memory index is rebuilt.
    std::error_code ignored;
    // Under its old name the log would sit beside the fresh store as if it belonged to it.
    if (fs::exists(path_ + "-wal", ignored)) fs::rename(path_ + "-wal", aside + "-wal", ignored);
    fs::remove(path_ + "-shm", ignored);
    logf("UserDefault: damaged store {} moved aside to {}; starting a fresh store", path_, aside);
}

// Callers must be done with their statement, since close finalizes it on damage. The failed call
// is not repeated, and the fresh store starts without the old values.
void UserDefault::onError(int rc, const char* what) {
    logf("UserDefault: {} failed: {}", what, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    if (isDamage(rc) && !path_.empty()) {
        close();
        moveAside();
        bool damaged = false;
        if (!openFile(path_, damaged)) {
            logf("UserDefault: cannot open {}; values are kept in memory only", path_);
            openFile(":memory:", damaged);
        }
    }
}

bool UserDefault::store(const std::string& key, Type type, const Value& v) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!setStmt_) return false;
    sqlite3_stmt* s = setStmt_;
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, static_cast<int>(type));
    switch (type) {
        case Type::String:
            sqlite3_bind_text(s, 3, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
            break;
        case Type::Integer:
        case Type::Bool:
            sqlite3_bind_int64(s, 3, v.integer);
            break;
        case Type::Double:
            sqlite3_bind_double(s, 3, v.real);
            break;
    }
    int rc = sqlite3_step(s);
    // rc is kept from the step. The reset readies the statement for its next use, and clearing the
    // bindings lets go of the copied key and value.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) {
        onError(rc, "set");
        return false;
    }
    return true;
}

std::optional<UserDefault::Value> UserDefault::load(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!getStmt_) return std::nullopt;
    sqlite3_stmt* s = getStmt_;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s);
    std::optional<Value> out;
    if (rc == SQLITE_ROW) {
        Value v;
        // Read before the value itself, because SQLite leaves the reported type undefined after a
        // conversion.
        int stored = sqlite3_column_type(s, 1);
        int t = sqlite3_column_int(s, 0);
        if (t >= 0 && t <= 3) {
            v.type = static_cast<Type>(t);
        } else {
            // A type mark we never write: go by what SQLite holds.
            v.type = stored == SQLITE_INTEGER ? Type::Integer : stored == SQLITE_FLOAT ? Type::Double : Type::String;
        }
        switch (v.type) {
            case Type::String: {
                // The pointer is fetched before the size, the order SQLite advises. An empty
                // string may come back as a null pointer, and text then stays empty. Zero bytes
                // inside a string are kept.
                const void* p = sqlite3_column_blob(s, 1);
                int n = sqlite3_column_bytes(s, 1);
                if (p && n > 0) v.text.assign(static_cast<const char*>(p), static_cast<size_t>(n));
                break;
            }
            case Type::Integer:
            case Type::Bool:
                v.integer = sqlite3_column_int64(s, 1);
                break;
            case Type::Double:
                // SQLite keeps a NaN as NULL.
                v.real = stored == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN() : sqlite3_column_double(s, 1);
                break;
        }
        out = std::move(v);
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    // Comes after the reset, because onError may finalize s.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) onError(rc, "get");
    return out;
}

bool UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    Value v;
    v.text = value;
    return store(key, Type::String, v);
}

bool UserDefault::setIntegerForKey(const std::string& key, int value) { return setInt64ForKey(key, value); }

bool UserDefault::setInt64ForKey(const std::string& key, std::int64_t value) {
    Value v;
    v.integer = value;
    return store(key, Type::Integer, v);
}

bool UserDefault::setBoolForKey(const std::string& key, bool value) {
    Value v;
    v.integer = value ? 1 : 0;
    return store(key, Type::Bool, v);
}

// SQLite stores a NaN as NULL, which the value column permits; the type mark lets load turn it
// back into NaN.
bool UserDefault::setDoubleForKey(const std::string& key, double value) {
    Value v;
    v.real = value;
    return store(key, Type::Double, v);
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    auto v = load(key);
    if (!v) return defaultValue;
    switch (v->type) {
        case Type::String:
            return v->text;
        case Type::Integer:
            return std::to_string(v->integer);
        case Type::Bool:
            return v->integer ? "true" : "false";
        case Type::Double:
            return fmt::format("{}", v->real);
    }
    return defaultValue;
}

// Text that is not a whole number, such as "12px", gives the default, and so does a double that is
// NaN, infinite or beyond int64.
std::int64_t UserDefault::getInt64ForKey(const std::string& key, std::int64_t defaultValue) {
    auto v = load(key);
    if (!v) return defaultValue;
    switch (v->type) {
        case Type::String:
            return parseInteger(v->text).value_or(defaultValue);
        case Type::Integer:
            return v->integer;
        case Type::Bool:
            return v->integer ? 1 : 0;
        case Type::Double:
            return truncate(v->real).value_or(defaultValue);
    }
    return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    // Out-of-range values must not pass for the default's neighbours, so go through int64.
    auto v = load(key);
    if (!v) return defaultValue;
    std::optional<std::int64_t> wide;
    switch (v->type) {
        case Type::String:
            wide = parseInteger(v->text);
            break;
        case Type::Integer:
            wide = v->integer;
            break;
        case Type::Bool:
            wide = v->integer ? 1 : 0;
            break;
        case Type::Double:
            wide = truncate(v->real);
            break;
    }
    // Without this test 4294967301, which is 2^32 + 5, would typically be cut to 5; here it gives
    // the default.
    if (!wide || *wide < std::numeric_limits<int>::min() || *wide > std::numeric_limits<int>::max()) {
        return defaultValue;
    }
    return static_cast<int>(*wide);
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    auto v = load(key);
    if (!v) return defaultValue;
    switch (v->type) {
        case Type::String:
            return parseBool(v->text).value_or(defaultValue);
        case Type::Integer:
        case Type::Bool:
            return v->integer != 0;
        case Type::Double:
            // NaN compares unequal to 0 and would count as true, so it gives the default.
            return std::isnan(v->real) ? defaultValue : v->real != 0.0;
    }
    return defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    auto v = load(key);
    if (!v) return defaultValue;
    switch (v->type) {
        case Type::String:
            return parseDouble(v->text).value_or(defaultValue);
        case Type::Integer:
            // Past 2^53 a double can't hold each integer: 9007199254740993 comes back as
            // 9007199254740992.
            return static_cast<double>(v->integer);
        case Type::Bool:
            return v->integer ? 1.0 : 0.0;
        case Type::Double:
            return v->real;
    }
    return defaultValue;
}

// Deleting an absent key also ends in SQLITE_DONE, so the result is true; false means a closed
// store or an error.
bool UserDefault::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!delStmt_) return false;
    sqlite3_bind_text(delStmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(delStmt_);
    sqlite3_reset(delStmt_);
    sqlite3_clear_bindings(delStmt_);
    if (rc != SQLITE_DONE) {
        onError(rc, "delete");
        return false;
    }
    return true;
}

// Reads the whole value to find out, and is also false when the read fails.
bool UserDefault::hasKey(const std::string& key) { return load(key).has_value(); }

}  // namespace engine
