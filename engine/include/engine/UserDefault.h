#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The engine's key-value store: one SQLite file, "UserDefault.sqlite" in the
// writable folder. Every set is on disk when it returns (WAL, synchronous=FULL).
// Values keep their type; reading one as another type converts where it makes
// sense and gives the default otherwise. Nothing here throws.
//
// A damaged file (not a database, or failing the integrity check) is renamed
// to "<file>.corrupt-<n>" with a log line naming it, and a fresh store begins.
class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.sqlite";

    // The store in FileUtils' writable folder, opened on first use.
    static UserDefault& getInstance();
    // Closes the shared store; the next getInstance() opens it again, in the
    // writable folder of that moment (tests, or after the folder changed).
    // References taken before stay valid.
    static void resetInstance();

    // A store on a file of its own. An empty path keeps it in memory.
    explicit UserDefault(std::string path);
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    // Setters return false when the value could not be stored (logged).
    bool setStringForKey(const std::string& key, const std::string& value);
    bool setIntegerForKey(const std::string& key, int value);
    bool setInt64ForKey(const std::string& key, std::int64_t value);
    bool setBoolForKey(const std::string& key, bool value);
    bool setDoubleForKey(const std::string& key, double value);
    bool setFloatForKey(const std::string& key, float value) { return setDoubleForKey(key, value); }

    // Integers read as their decimal text, booleans as "true"/"false", doubles
    // in their shortest exact form.
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    // Strings holding a whole number (surrounding blanks allowed) convert;
    // anything else, or a value out of range, gives the default. Doubles are
    // cut toward zero, booleans give 1 or 0.
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    std::int64_t getInt64ForKey(const std::string& key, std::int64_t defaultValue = 0);
    // Numbers are true when not zero; strings "true"/"false" (any case) and
    // numeric strings convert.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) {
        return static_cast<float>(getDoubleForKey(key, defaultValue));
    }

    bool deleteValueForKey(const std::string& key);
    bool hasKey(const std::string& key);
    // Every set is already durable; kept for callers that flush.
    void flush() {}

    // The file in use; empty for an in-memory store.
    const std::string& getFilePath() const { return path_; }

private:
    struct Deferred {};
    explicit UserDefault(Deferred) {}
    static UserDefault& shared();
    bool opened_ = false;

    enum class Type : int { String = 0, Integer = 1, Bool = 2, Double = 3 };
    struct Value {
        Type type = Type::String;
        std::string text;
        std::int64_t integer = 0;
        double real = 0.0;
    };

    bool open();
    bool openFile(const std::string& file, bool& damaged);
    void close();
    void moveAside();
    // Handles a failed statement: logs, and starts afresh when the file is damaged.
    void onError(int rc, const char* what);
    bool store(const std::string& key, Type type, const Value& v);
    std::optional<Value> load(const std::string& key);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* getStmt_ = nullptr;
    sqlite3_stmt* setStmt_ = nullptr;
    sqlite3_stmt* delStmt_ = nullptr;
    std::recursive_mutex mutex_;
};

}  // namespace engine
