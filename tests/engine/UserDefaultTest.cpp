/*
 * Checks that a key-value store on disk keeps what was set, even when the writing process dies
 * without closing it. The crash tests fork a child that writes values derived from an index and
 * reports each one through a pipe; the parent then opens the same path and recomputes the values
 * to compare. The other tests cover defaults, the shared instance, exact bytes, reads across
 * types, and files that are damaged, empty or impossible to open. Most of them use a store of
 * their own under the fixture's temporary folder.
 */
#include "engine/UserDefault.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/FileUtils.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using engine::UserDefault;

namespace {

// Local stores live in a "store" subfolder, because the shared instance puts its own file directly
// in tempDir(). The two can therefore never be the same file within a test.
class UserDefaultTest : public EngineFixture {
protected:
    std::string storePath() const { return (tempDir() / "store" / UserDefault::kFileName).string(); }
    void SetUp() override {
        EngineFixture::SetUp();
        fs::create_directories(tempDir() / "store");
    }
};

// What a child process writes: value i of a run, of a type chosen by i.
void setValue(UserDefault& ud, const std::string& prefix, int i, bool& ok) {
    std::string key = prefix + std::to_string(i);
    // The type cycles with i, so any four neighbouring indexes cover all four setters. For example
    // i = 5 stores the integer 32 and i = 7 stores the double 7.25. hasValue() repeats these
    // formulas and has to change together with them.
    switch (i % 4) {
        case 0:
            ok = ud.setStringForKey(key, "value " + std::to_string(i));
            break;
        case 1:
            ok = ud.setIntegerForKey(key, i * 7 - 3);
            break;
        case 2:
            // Both booleans occur: i = 2 and 10 store true, i = 6 and 14 store false.
            ok = ud.setBoolForKey(key, i % 8 == 2);
            break;
        default:
            // A quarter is exact in binary, so hasValue() can compare the double with == and needs
            // no tolerance.
            ok = ud.setDoubleForKey(key, i + 0.25);
            break;
    }
}

::testing::AssertionResult hasValue(UserDefault& ud, const std::string& prefix, int i) {
    std::string key = prefix + std::to_string(i);
    // Presence is tested apart from the value, so a lost key is reported as missing and not as a
    // wrong value that is really a getter's default.
    if (!ud.hasKey(key)) return ::testing::AssertionFailure() << key << " missing";
    bool same = false;
    switch (i % 4) {
        case 0:
            same = ud.getStringForKey(key) == "value " + std::to_string(i);
            break;
        case 1:
            same = ud.getIntegerForKey(key) == i * 7 - 3;
            break;
        case 2:
            // The default passed is the opposite of the expected value. For i = 2 it is false
            // while true is expected, so a getter that falls back to its default cannot pass.
            same = ud.getBoolForKey(key, i % 8 != 2) == (i % 8 == 2);
            break;
        default:
            same = ud.getDoubleForKey(key) == i + 0.25;
            break;
    }
    if (!same) return ::testing::AssertionFailure() << key << " has the wrong value: " << ud.getStringForKey(key);
    return ::testing::AssertionSuccess();
}

// Runs a child that sets values on the store, reporting each one stored
// through a pipe. With selfKillAfter >= 0 it kills itself after that many;
// otherwise the parent kills it after `parentKillAfter` reports. Returns how
// many the child reported as set.
int runKilledWriter(const std::string& path, const std::string& prefix, int selfKillAfter, int parentKillAfter) {
    // A result of -1 means that the pipe or fork failed, or that the child ended other than by
    // SIGKILL. Callers compare the result with the count they expect, so -1 fails their assertion.
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::close(fds[0]);
        // The store is opened after the fork, inside the child. An SQLite connection must not be
        // carried across a fork.
        UserDefault ud(path);
        for (int i = 0; selfKillAfter < 0 || i < selfKillAfter; ++i) {
            bool ok = false;
            setValue(ud, prefix, i, ok);
            // _exit() skips destructors and exit handlers, so the child neither closes the store
            // in an orderly way nor runs the test framework's shutdown a second time.
            if (!ok) ::_exit(3);
            // The index is sent after the setter has returned true, so a report means the store
            // claimed to have the value. A write this small to a pipe is atomic, so the parent
            // never reads half an index.
            if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(2);
        }
        ::raise(SIGKILL);
        ::_exit(4);  // not reached
    }
    ::close(fds[1]);
    int reported = 0;
    int got = 0;
    // The read returns zero once the child is dead and no write end is left open. That is why the
    // parent closes its own copy of fds[1] first; with it open, this loop would wait forever.
    while (::read(fds[0], &got, sizeof got) == sizeof got) {
        if (got != reported) break;  // reports come in order
        ++reported;
        // The child keeps writing while the parent counts, so the signal can land in the middle of
        // a later write. The count returned is still exactly parentKillAfter.
        if (selfKillAfter < 0 && reported == parentKillAfter) {
            ::kill(pid, SIGKILL);
            break;
        }
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Waiting reaps the child and also makes sure it is gone before the caller opens the store.
    // Exit codes 2, 3 and 4 from the child all end up here as -1.
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) return -1;
    return reported;
}

TEST_F(UserDefaultTest, EveryValueSetBeforeSigkillSurvives) {
    // The runs share one store, so it grows from 1 to 41 to 441 values, and each reopening also
    // has to preserve what earlier killed writers left.
    const int counts[] = {1, 40, 400};
    for (size_t r = 0; r < std::size(counts); ++r) {
        std::string prefix = "run" + std::to_string(r) + "_";
        int reported = runKilledWriter(storePath(), prefix, counts[r], -1);
        ASSERT_EQ(reported, counts[r]) << "the child did not get through its writes";
        UserDefault ud(storePath());
        // This run and every earlier one.
        for (size_t past = 0; past <= r; ++past) {
            std::string p = "run" + std::to_string(past) + "_";
            for (int i = 0; i < counts[past]; ++i) ASSERT_TRUE(hasValue(ud, p, i)) << "after run " << r;
        }
        // Indexes start at 0, so the key numbered counts[r] was never set: after the first run
        // that is "run0_1". Finding it would mean the child wrote more than it was told to.
        EXPECT_FALSE(ud.hasKey(prefix + std::to_string(counts[r])));
    }
    // A store left open by a killed process must be recovered in place and not be mistaken for a
    // damaged one.
    EXPECT_FALSE(logContains("moved aside"));
}

TEST_F(UserDefaultTest, ValuesSurviveAWriterKilledAtAnyPoint) {
    const int stops[] = {3, 77, 250};
    for (size_t r = 0; r < std::size(stops); ++r) {
        std::string prefix = "cut" + std::to_string(r) + "_";
        int reported = runKilledWriter(storePath(), prefix, -1, stops[r]);
        ASSERT_EQ(reported, stops[r]);
        // The child may have stored more values than it reported before the signal reached it. The
        // reported ones are therefore checked as a minimum, and nothing is claimed about the next
        // key.
        UserDefault ud(storePath());
        for (int i = 0; i < reported; ++i) ASSERT_TRUE(hasValue(ud, prefix, i));
    }
}

TEST_F(UserDefaultTest, NeverWrittenKeysGiveTheDefaults) {
    auto& ud = UserDefault::getInstance();
    EXPECT_EQ(ud.getStringForKey("nope"), "");
    EXPECT_EQ(ud.getIntegerForKey("nope"), 0);
    EXPECT_FALSE(ud.getBoolForKey("nope"));
    EXPECT_EQ(ud.getDoubleForKey("nope"), 0.0);
    EXPECT_EQ(ud.getStringForKey("nope", "d"), "d");
    EXPECT_EQ(ud.getIntegerForKey("nope", 42), 42);
    EXPECT_TRUE(ud.getBoolForKey("nope", true));
    EXPECT_EQ(ud.getDoubleForKey("nope", 2.5), 2.5);
    // Asking with a default must not store that default, so the key is still absent after all the
    // reads above.
    EXPECT_FALSE(ud.hasKey("nope"));
}

TEST_F(UserDefaultTest, SharedStoreLivesInTheWritableFolder) {
    auto& ud = UserDefault::getInstance();
    // The folder and file name are joined without a separator, so getWritablePath() has to end in
    // one.
    EXPECT_EQ(ud.getFilePath(), engine::FileUtils::getInstance().getWritablePath() + "UserDefault.sqlite");
    ASSERT_TRUE(ud.setStringForKey("name", "tank"));
    ASSERT_TRUE(ud.setIntegerForKey("level", 7));
    EXPECT_TRUE(fs::exists(tempDir() / "UserDefault.sqlite"));
    ud.flush();
    // What was set before the reset has to be readable after it, both the string and the integer.
    UserDefault::resetInstance();
    auto& again = UserDefault::getInstance();
    EXPECT_EQ(&again, &ud);  // references stay valid
    EXPECT_EQ(again.getStringForKey("name"), "tank");
    EXPECT_EQ(again.getIntegerForKey("level"), 7);
    ASSERT_TRUE(again.deleteValueForKey("name"));
    EXPECT_FALSE(again.hasKey("name"));
    EXPECT_TRUE(again.deleteValueForKey("name"));  // deleting nothing is fine
    EXPECT_EQ(again.getStringForKey("name", "gone"), "gone");
}

TEST_F(UserDefaultTest, KeysAndStringsAreKeptExactly) {
    UserDefault ud(storePath());
    // The explicit length 10 keeps the zero byte and the six characters after it; without it the
    // string would end at "nul". The other entries try emptiness, outer blanks, quoting, bytes
    // above 127 and a large size.
    const std::string values[] = {"",
                                  " spaced ",
                                  std::string("nul\0inside", 10),
                                  "quote ' and \" ;--",
                                  "\xE5\x9D\xA6\xE5\x85\x8B",
                                  std::string(100000, 'x')};
    int n = 0;
    for (const auto& v : values) {
        // The counter keeps keys distinct, while the first 20 bytes of the value put the same
        // awkward characters into the key, the zero byte included.
        std::string key = "k" + std::to_string(n++) + v.substr(0, 20);
        ASSERT_TRUE(ud.setStringForKey(key, v));
        // The default is a non-empty text, so a stored empty string can be told from a key that
        // was not found.
        EXPECT_EQ(ud.getStringForKey(key, "default"), v);
    }
    ASSERT_TRUE(ud.setStringForKey("", "empty key"));
    EXPECT_EQ(ud.getStringForKey(""), "empty key");
    // Overwriting changes the type too.
    ASSERT_TRUE(ud.setStringForKey("t", "abc"));
    ASSERT_TRUE(ud.setIntegerForKey("t", 5));
    EXPECT_EQ(ud.getStringForKey("t"), "5");
}

TEST_F(UserDefaultTest, TypeConversions) {
    UserDefault ud(storePath());
    enum Kind { Str, Int, Int64, Bool, Dbl };
    struct Case {
        const char* what;
        Kind kind;
        std::string s;
        // The kind decides which of s, i and d is stored; the others are fillers. A Bool row takes
        // its value from i.
        std::int64_t i;
        double d;
        // Expected reads, with defaults "D", 99, false, -1.5.
        std::string asString;
        // 99 marks a read that fell back. Doubles are cut towards zero, so -3.9 reads as -3, but
        // the string "1.5" is refused. Values beyond int, such as 5000000000, fall back instead of
        // wrapping.
        int asInt;
        // Numbers and numeric strings are true unless zero, and the words true and false count in
        // either case. Since the default here is false, a refused string looks the same as a false
        // one; the checks after the loop separate them.
        bool asBool;
        // A string must be a number as a whole, apart from blanks around it: " +8 " gives 8, while
        // "12abc" gives the default -1.5.
        double asDouble;
    } cases[] = {
        {"int", Int, "", 42, 0, "42", 42, true, 42.0},
        {"negative int", Int, "", -17, 0, "-17", -17, true, -17.0},
        {"zero", Int, "", 0, 0, "0", 0, false, 0.0},
        {"wide int", Int64, "", 5000000000LL, 0, "5000000000", 99, true, 5e9},
        {"true", Bool, "", 1, 0, "true", 1, true, 1.0},
        {"false", Bool, "", 0, 0, "false", 0, false, 0.0},
        {"double", Dbl, "", 0, 2.75, "2.75", 2, true, 2.75},
        {"negative double", Dbl, "", 0, -3.9, "-3.9", -3, true, -3.9},
        {"huge double", Dbl, "", 0, 1e300, "1e+300", 99, true, 1e300},
        {"numeric string", Str, "123", 0, 0, "123", 123, true, 123.0},
        {"padded numeric string", Str, " +8 ", 0, 0, " +8 ", 8, true, 8.0},
        {"decimal string", Str, "1.5", 0, 0, "1.5", 99, true, 1.5},
        {"non-numeric string", Str, "abc", 0, 0, "abc", 99, false, -1.5},
        {"number then junk", Str, "12abc", 0, 0, "12abc", 99, false, -1.5},
        {"empty string", Str, "", 0, 0, "", 99, false, -1.5},
        {"out of range string", Str, "99999999999", 0, 0, "99999999999", 99, true, 99999999999.0},
        {"string true", Str, "TRUE", 0, 0, "TRUE", 99, true, -1.5},
        {"string false", Str, "false", 0, 0, "false", 99, false, -1.5},
        {"string zero", Str, "0", 0, 0, "0", 0, false, 0.0},
        {"string nan", Str, "nan", 0, 0, "nan", 99, false, -1.5},
    };
    for (const auto& c : cases) {
        std::string key = std::string("key ") + c.what;
        switch (c.kind) {
            case Str:
                ASSERT_TRUE(ud.setStringForKey(key, c.s));
                break;
            case Int:
                ASSERT_TRUE(ud.setIntegerForKey(key, static_cast<int>(c.i)));
                break;
            case Int64:
                ASSERT_TRUE(ud.setInt64ForKey(key, c.i));
                break;
            case Bool:
                ASSERT_TRUE(ud.setBoolForKey(key, c.i != 0));
                break;
            case Dbl:
                ASSERT_TRUE(ud.setDoubleForKey(key, c.d));
                break;
        }
        EXPECT_EQ(ud.getStringForKey(key, "D"), c.asString) << c.what;
        EXPECT_EQ(ud.getIntegerForKey(key, 99), c.asInt) << c.what;
        EXPECT_EQ(ud.getBoolForKey(key, false), c.asBool) << c.what;
        EXPECT_DOUBLE_EQ(ud.getDoubleForKey(key, -1.5), c.asDouble) << c.what;
    }
    EXPECT_EQ(ud.getInt64ForKey("key wide int"), 5000000000LL);
    // A string that is no boolean gives the default, whichever it is.
    EXPECT_TRUE(ud.getBoolForKey("key non-numeric string", true));
    // With true as the default, a false result proves that the text was parsed.
    EXPECT_FALSE(ud.getBoolForKey("key string false", true));
    EXPECT_FLOAT_EQ(ud.getFloatForKey("key double"), 2.75f);
    // Not-a-number survives as such and reads as no integer.
    ASSERT_TRUE(ud.setDoubleForKey("nan", std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(std::isnan(ud.getDoubleForKey("nan")));
    EXPECT_EQ(ud.getIntegerForKey("nan", 99), 99);
    // Limits of int.
    ASSERT_TRUE(ud.setIntegerForKey("max", std::numeric_limits<int>::max()));
    EXPECT_EQ(ud.getIntegerForKey("max"), std::numeric_limits<int>::max());
    ASSERT_TRUE(ud.setIntegerForKey("min", std::numeric_limits<int>::min()));
    EXPECT_EQ(ud.getIntegerForKey("min"), std::numeric_limits<int>::min());
}

void writeBytes(const std::string& path, const std::string& bytes, std::streamoff at = -1) {
    // Opening for both reading and writing keeps the existing content but fails when there is no
    // file, hence the second open, which creates one. With the default offset, writing starts at
    // the beginning and bytes beyond the new ones stay.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!f) f.open(path, std::ios::out | std::ios::binary);
    if (at >= 0) f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(UserDefaultTest, DamagedFileIsMovedAsideAndAFreshStoreBegins) {
    const std::string path = storePath();
    auto filledStore = [&] {
        fs::remove(path);
        UserDefault ud(path);
        // The values alone take 80000 bytes, so the overwrite of bytes 8192 to 20479 in a later
        // case falls well inside the file.
        for (int i = 0; i < 400; ++i) ud.setStringForKey("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    };  // closing checkpoints the log into the file
    struct Case {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"not a database", [&] { writeBytes(path, std::string(3000, 'G') + "this is not a database"); }},
        {"short garbage", [&] { writeBytes(path, "x"); }},
        {"pages overwritten",
         [&] {
             filledStore();
             writeBytes(path, std::string(4096 * 3, '\xAB'), 4096 * 2);
         }},
        {"header damaged",
         [&] {
             filledStore();
             // One character of the format marker changes, from 3 to 9, and the rest of the
             // database stays intact.
             writeBytes(path, "SQLite format 9", 0);
         }},
        {"cut short",
         [&] {
             filledStore();
             // The extra 100 bytes make the cut fall inside a page and not on a page boundary.
             fs::resize_file(path, fs::file_size(path) / 2 + 100);
         }},
    };
    int n = 0;
    // All cases use the same path and the moved files stay, so the suffix has to count up from
    // .corrupt-1 to .corrupt-5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        // The bytes are read before any store opens the path, so the moved file can be compared
        // with them exactly.
        auto before = engine::FileUtils::readFile(path);
        ASSERT_TRUE(before.has_value());
        clearLog();
        ++n;
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        {
            UserDefault ud(path);
            EXPECT_TRUE(logContains(aside)) << "no log line names " << aside;
            EXPECT_EQ(engine::FileUtils::readFile(aside), before) << "the damaged file is kept as it was";
            // The fresh store works and keeps what is set.
            EXPECT_FALSE(ud.hasKey("key1"));
            ASSERT_TRUE(ud.setStringForKey("fresh", c.what));
        }
        // The first store is closed by its scope before this one opens. A healthy replacement must
        // not be moved aside again, so the next number must not exist.
        UserDefault reopened(path);
        EXPECT_EQ(reopened.getStringForKey("fresh"), c.what);
        EXPECT_FALSE(fs::exists(path + ".corrupt-" + std::to_string(n + 1)));
    }
}

TEST_F(UserDefaultTest, AnEmptyFileIsAFreshStoreNotADamagedOne) {
    // Writing nothing still creates the file, with a length of zero, which SQLite accepts as an
    // empty database.
    writeBytes(storePath(), "");
    UserDefault ud(storePath());
    EXPECT_TRUE(ud.setBoolForKey("ok", true));
    EXPECT_TRUE(ud.getBoolForKey("ok"));
    EXPECT_FALSE(fs::exists(storePath() + ".corrupt-1"));
    EXPECT_FALSE(logContains("moved aside"));
}

TEST_F(UserDefaultTest, AnUnopenableFolderFallsBackToMemory) {
    // The store's path is a folder: no database can live there.
    fs::create_directories(tempDir() / "dir.sqlite");
    UserDefault ud((tempDir() / "dir.sqlite").string());
    EXPECT_TRUE(logContains("kept in memory"));
    // In memory the setters still report success and values read back, so callers need no special
    // handling.
    EXPECT_TRUE(ud.setIntegerForKey("n", 3));
    EXPECT_EQ(ud.getIntegerForKey("n"), 3);
    EXPECT_TRUE(fs::is_directory(tempDir() / "dir.sqlite"));
}

}  // namespace
