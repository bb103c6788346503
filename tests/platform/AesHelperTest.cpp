/*
 * Checks a helper that turns text into base64 of AES-256-CBC with PKCS#7 padding and back, against
 * fixed vectors, against the openssl command and against damaged input. Failure has two forms:
 * encrypting gives an empty string, decrypting gives an empty optional, so a decrypted empty text
 * is still a result. Key and IV come from setKey or from loadSettings, which reads a JSON file and
 * lets environment variables override it value by value. The tests therefore clear those variables
 * around each run and put back whatever else they change.
 */
#include "platform/AesHelper.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"

using platform::AesHelper;

namespace {

// A key for these tests only; the application's key is a setting.
constexpr const char* kTestKey = "0123456789abcdef0123456789abcdef";
// 16 characters used as 16 raw bytes, one AES block; the key's 32 characters are its 32 bytes in
// the same way, not hex digits to be decoded.
constexpr const char* kTestIv = "fedcba9876543210";

class AesHelperTest : public EngineFixture {
protected:
    // Variables set in the caller's shell would win over the files that the tests write, so they
    // are removed first.
    void SetUp() override {
        EngineFixture::SetUp();
        unsetenv("TANK_AES_KEY");
        unsetenv("TANK_AES_IV");
        ASSERT_TRUE(aes_.setKey(kTestKey, kTestIv));
    }
    // Clears what a test has set itself, so that the order of the tests does not matter.
    void TearDown() override {
        unsetenv("TANK_AES_KEY");
        unsetenv("TANK_AES_IV");
        EngineFixture::TearDown();
    }
    std::string writeFile(const std::string& name, const std::string& contents) {
        auto path = tempDir() / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed out. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }
    // Looks for the whole key in each log line gathered so far, and prints the line that holds it.
    void expectNoKeyInLog(const std::string& key) {
        for (const auto& line : logLines()) EXPECT_EQ(line.find(key), std::string::npos) << line;
    }
    AesHelper aes_;
};

}  // namespace

TEST_F(AesHelperTest, RoundTrips) {
    // The text with nul bytes is built with its length, 14, because a plain literal would stop at
    // the first nul.
    const std::string cases[] = {
        "plain ascii text",
        "\xe4\xb8\xad\xe6\x96\x87\xe8\xae\xa2\xe5\x8d\x95 {\"order_amt\":600}",  // 中文订单
        "",
        "0123456789abcdef",                  // one whole block
        "0123456789abcdef0123456789abcdef",  // two whole blocks
        std::string("with\0nul\0bytes", 14),
        std::string(10000, 'x'),
    };
    for (const auto& plain : cases) {
        std::string encrypted = aes_.aesEncrypt(plain);
        // Holds for the empty text too, which becomes one block of padding; an empty result would
        // mean failure.
        ASSERT_FALSE(encrypted.empty());
        // PKCS#7 always pads: a whole number of blocks, at least one more than the text fills.
        auto raw = AesHelper::base64Decode(encrypted);
        ASSERT_TRUE(raw.has_value());
        // An empty text gives 16 bytes, 16 give 32, and 10000 give 626 x 16 = 10016.
        EXPECT_EQ(raw->size(), (plain.size() / 16 + 1) * 16);
        auto back = aes_.aesUncrypt(encrypted);
        ASSERT_TRUE(back.has_value()) << plain;
        EXPECT_EQ(*back, plain);
    }
}

TEST_F(AesHelperTest, MatchesKnownVectors) {
    // Computed once with: printf '<plain>' | openssl enc -aes-256-cbc -K <hex key> -iv <hex iv> -base64 -A
    struct Vector {
        std::string plain;
        std::string cipher;
    };
    // The first text has 34 bytes, so it fills three blocks; their 48 bytes make 64 base64
    // characters with no "=" at the end.
    const Vector vectors[] = {
        {"{\"order_amt\":600,\"product_id\":\"7\"}",
         "D/7RVbPWqNFja39LTxyDmN78p8A0s6pDWqtwHuM9caW7RPGF84GBAQVLOmBYFyC5"},
        {"", "BJiXSBVu/WANms7iJn3Mww=="},
        {"\xe4\xb8\xad\xe6\x96\x87", "0w08lNXrvKvpabluXb+l6Q=="},
        {"0123456789abcdef", "9E7Ti56IJCxF5VJXx8nSST3ybvJT3meXJ3GJaofiI4I="},
    };
    for (const auto& v : vectors) {
        // Exact comparison works because the IV is fixed: the same text under the same key gives
        // the same output each time.
        EXPECT_EQ(aes_.aesEncrypt(v.plain), v.cipher);
        // An empty optional equals no string, so a failed decryption fails here as well, even for
        // the vector whose text is empty.
        EXPECT_EQ(aes_.aesUncrypt(v.cipher), v.plain);
    }
}

TEST_F(AesHelperTest, AgreesWithTheOpensslCommandLine) {
    // A machine without the command skips the test instead of failing it; the redirection keeps
    // the probe silent.
    if (std::system("openssl version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl command";
    const std::string plain = "{\"server_id\":3,\"text\":\"\xe6\xb5\x8b\xe8\xaf\x95 + & =\"}";
    const std::string in = writeFile("plain.txt", plain);
    const std::string out = (tempDir() / "cipher.txt").string();
    // Hex of the test key and IV, as the command line takes them.
    auto hex = [](const std::string& s) {
        std::string h;
        // Unsigned, so bytes above 127 do not turn negative and each gives exactly two digits: 64
        // for the key, 32 for the IV.
        for (unsigned char c : s) h += fmt::format("{:02x}", c);
        return h;
    };
    // -A keeps the base64 on one line, the form the helper produces; by default openssl would
    // break it up. The quotes keep a path with spaces in one piece.
    const std::string cmd = fmt::format("openssl enc -aes-256-cbc -K {} -iv {} -base64 -A -in '{}' -out '{}'",
                                        hex(kTestKey), hex(kTestIv), in, out);
    // Stops here on failure, since there would be no output to compare with.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream f(out);
    std::string expected((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r')) expected.pop_back();
    EXPECT_EQ(aes_.aesEncrypt(plain), expected);
    EXPECT_EQ(aes_.aesUncrypt(expected), plain);
}

TEST_F(AesHelperTest, RejectsWhatDoesNotDecrypt) {
    // Several entries are one valid cipher text with a single flaw added, so it is that flaw that
    // gets them rejected. The empty input is valid base64 but holds no block.
    const std::string cases[] = {
        "",                          // nothing at all
        "not base64!",               // characters outside the alphabet
        "BJiXSBVu/WANms7iJn3Mww",    // padding missing
        "BJiXSBVu/WANms7iJn3Mww=",   // length not a multiple of 4
        "BJiXSBVu/WANms7i=n3Mww==",  // "=" inside
        "BJiXSBVu/WANms7iJn3Mww==\n",
        "QUJD",                      // decodes, but 3 bytes are no whole block
        "OjV4a9BPDmBGGN/mP6EK+g==",  // a block whose last byte is 0: no valid padding
        "2mz0ljhtJ21xwlwZ4UdrWA==",  // ends in 01 02: no valid padding
    };
    for (const auto& c : cases) EXPECT_FALSE(aes_.aesUncrypt(c).has_value()) << c;

    // The right cipher text under another key.
    AesHelper other;
    // The cipher text says nothing about the key it was made with, so a wrong key shows only once
    // it has been decrypted. All values are fixed, so the result is the same on each run.
    ASSERT_TRUE(other.setKey("ffffffffffffffffffffffffffffffff", kTestIv));
    EXPECT_FALSE(other.aesUncrypt("D/7RVbPWqNFja39LTxyDmN78p8A0s6pDWqtwHuM9caW7RPGF84GBAQVLOmBYFyC5").has_value());
}

TEST_F(AesHelperTest, WithoutAKeyEverythingFailsCleanly) {
    AesHelper none;
    EXPECT_FALSE(none.hasKey());
    // Drops earlier lines, so the message found below must come from the two calls after this.
    clearLog();
    EXPECT_EQ(none.aesEncrypt("text"), "");
    EXPECT_FALSE(none.aesUncrypt("BJiXSBVu/WANms7iJn3Mww==").has_value());
    EXPECT_TRUE(logContains("no cipher key"));

    // A wrong length in either value refuses the pair, and the good half is not kept.
    EXPECT_FALSE(none.setKey("short", kTestIv));
    EXPECT_FALSE(none.setKey(kTestKey, "short"));
    EXPECT_FALSE(none.hasKey());
}

TEST_F(AesHelperTest, LoadsTheSettingFile) {
    AesHelper a;
    const std::string path =
        writeFile("crypto.json", nlohmann::json{{"aes_key", kTestKey}, {"aes_iv", kTestIv}}.dump());
    ASSERT_TRUE(a.loadSettings(path));
    // This one block depends on both key and IV, so a match shows that both were read from the
    // file.
    EXPECT_EQ(a.aesEncrypt(""), "BJiXSBVu/WANms7iJn3Mww==");
    expectNoKeyInLog(kTestKey);
}

TEST_F(AesHelperTest, BadSettingsLeaveNoKey) {
    struct Case {
        const char* name;
        std::string contents;
    };
    const Case cases[] = {
        {"not json", "{aes_key:"},
        {"not an object", "[1,2]"},
        {"key too short", R"({"aes_key":"0123456789abcdef","aes_iv":"fedcba9876543210"})"},
        {"iv too long", R"({"aes_key":"0123456789abcdef0123456789abcdef","aes_iv":"fedcba9876543210x"})"},
        {"no iv", R"({"aes_key":"0123456789abcdef0123456789abcdef"})"},
        {"key not text", R"({"aes_key":12,"aes_iv":"fedcba9876543210"})"},
    };
    for (const auto& c : cases) {
        AesHelper a;
        // Starts with a working key, to show that a failed load takes it away instead of leaving
        // the old one in use.
        ASSERT_TRUE(a.setKey(kTestKey, kTestIv));
        EXPECT_FALSE(a.loadSettings(writeFile("bad.json", c.contents))) << c.name;
        EXPECT_FALSE(a.hasKey()) << c.name;
        EXPECT_EQ(a.aesEncrypt("x"), "") << c.name;
    }
    AesHelper missing;
    EXPECT_FALSE(missing.loadSettings((tempDir() / "absent.json").string()));
    // Some of the bad files contain this key in full, so the messages about them must not quote
    // it.
    expectNoKeyInLog("0123456789abcdef0123456789abcdef");
}

TEST_F(AesHelperTest, EnvironmentOverridesTheFile) {
    const std::string path = writeFile(
        "crypto.json", nlohmann::json{{"aes_key", std::string(32, 'k')}, {"aes_iv", std::string(16, 'i')}}.dump());
    // Only the key is set here, so the IV still has to come from the file.
    setenv("TANK_AES_KEY", kTestKey, 1);
    AesHelper a;
    ASSERT_TRUE(a.loadSettings(path));
    AesHelper expected;
    ASSERT_TRUE(expected.setKey(kTestKey, std::string(16, 'i')));
    // The expected helper mixes the key from the environment with the IV from the file, which
    // shows that each value is overridden by itself.
    EXPECT_EQ(a.aesEncrypt("x"), expected.aesEncrypt("x"));

    // Both from the environment, no file at all.
    setenv("TANK_AES_IV", kTestIv, 1);
    AesHelper envOnly;
    // With both variables set an empty path is accepted, as nothing is needed from a file.
    ASSERT_TRUE(envOnly.loadSettings(""));
    EXPECT_EQ(envOnly.aesEncrypt(""), "BJiXSBVu/WANms7iJn3Mww==");
    expectNoKeyInLog(kTestKey);
}

// The key is no file of the tree: the programs share one outside it.
TEST_F(AesHelperTest, TheSharedSettingLivesOutsideTheTree) {
    EXPECT_FALSE(std::filesystem::exists(TANK_SOURCE_DIR "/bundle/config/crypto.json"));
    struct Env {
        const char* name;
        const char* old;
    };
    // A null value stands for a variable that was not set, which is restored by removing it rather
    // than by making it empty.
    Env saved[] = {{"TANK_AES_SETTINGS", nullptr}, {"XDG_CONFIG_HOME", nullptr}, {"HOME", nullptr}};
    std::string keep[3];
    for (int i = 0; i < 3; ++i) {
        if (const char* v = std::getenv(saved[i].name)) {
            // Copied, because the pointer from getenv may no longer hold once setenv changes the
            // variable. The array does not grow, so the pointer into the copy stays good.
            keep[i] = v;
            saved[i].old = keep[i].c_str();
        }
    }
    setenv("HOME", "/home/someone", 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("TANK_AES_SETTINGS");
    // With the other two unset the path is built from HOME; the directory need not exist, as only
    // the name is worked out.
    EXPECT_EQ(AesHelper::defaultSettingsPath(), "/home/someone/.config/tank/pay-cipher.json");
    setenv("XDG_CONFIG_HOME", "/xdg", 1);
    // XDG_CONFIG_HOME goes before HOME, which is still set, and takes the place of its .config
    // directory.
    EXPECT_EQ(AesHelper::defaultSettingsPath(), "/xdg/tank/pay-cipher.json");
    const std::string own =
        writeFile("pay-cipher.json", nlohmann::json{{"aes_key", kTestKey}, {"aes_iv", kTestIv}}.dump());
    setenv("TANK_AES_SETTINGS", own.c_str(), 1);
    // The most specific variable wins over both and is taken as the whole path, with nothing
    // added.
    EXPECT_EQ(AesHelper::defaultSettingsPath(), own);
    AesHelper a;
    ASSERT_TRUE(a.loadSettings(AesHelper::defaultSettingsPath()));
    EXPECT_EQ(a.aesEncrypt(""), "BJiXSBVu/WANms7iJn3Mww==");
    for (const auto& e : saved) {
        if (e.old) {
            setenv(e.name, e.old, 1);
        } else {
            unsetenv(e.name);
        }
    }
}

// Uses no fixture, because both functions are static and need neither key nor engine.
TEST(AesBase64, IsStrictStandardBase64) {
    EXPECT_EQ(AesHelper::base64Encode(""), "");
    // One byte fills two characters and two "=", two bytes three and one, three bytes four and
    // none.
    EXPECT_EQ(AesHelper::base64Encode("f"), "Zg==");
    EXPECT_EQ(AesHelper::base64Encode("fo"), "Zm8=");
    EXPECT_EQ(AesHelper::base64Encode("foo"), "Zm9v");
    // The bits split into 62, 63 and 60, which are "+", "/" and "8"; the first two are where the
    // standard and URL-safe alphabets differ.
    EXPECT_EQ(AesHelper::base64Encode("\xfb\xff"), "+/8=");
    EXPECT_EQ(AesHelper::base64Decode("Zg=="), "f");
    EXPECT_EQ(AesHelper::base64Decode("Zm8="), "fo");
    EXPECT_EQ(AesHelper::base64Decode("+/8="), "\xfb\xff");
    // Empty input is a valid result and not a failure, although decryption rejects it.
    EXPECT_EQ(AesHelper::base64Decode(""), "");
    EXPECT_FALSE(AesHelper::base64Decode("Zg").has_value());
    // One character carries 6 bits, too few for a byte, so three "=" cannot be right.
    EXPECT_FALSE(AesHelper::base64Decode("Z===").has_value());
    EXPECT_FALSE(AesHelper::base64Decode("====").has_value());
    EXPECT_FALSE(AesHelper::base64Decode("Zm-v").has_value());  // the URL-safe alphabet is not standard
    // White space is not skipped, so the caller has to trim text read from a file.
    EXPECT_FALSE(AesHelper::base64Decode(" Zm9v").has_value());
}
