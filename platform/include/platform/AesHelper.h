#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The cipher of the pay-order messages: AES-256-CBC with PKCS#7 padding, the
// cipher text in standard Base64 (with "=" padding, no line breaks).
//
// Key and IV are a setting, never part of the code: the JSON file given to
// loadSettings ({"aes_key": 32 characters, "aes_iv": 16 characters}), each
// value overridable by the environment variables TANK_AES_KEY and TANK_AES_IV.
// The file lives outside the source tree (defaultSettingsPath); scripts/setup
// writes it once with fresh random values, and the client and the local test
// server both read it. Until a valid setting is loaded, encryption
// gives an empty text and decryption nothing, each with a log line. Key
// material is never logged.
class AesHelper {
public:
    static constexpr size_t kKeySize = 32;
    static constexpr size_t kIvSize = 16;

    static AesHelper& getInstance();
    // The cipher setting shared by the programs of this user: TANK_AES_SETTINGS
    // when set, else tank/pay-cipher.json in $XDG_CONFIG_HOME (~/.config).
    static std::string defaultSettingsPath();

    AesHelper() = default;

    // Reads the setting file (an empty path: the environment alone), applies
    // the environment overrides and checks the sizes. On failure the helper
    // has no key afterwards. Returns whether a key is in place.
    bool loadSettings(const std::string& path);
    // Sets key and IV directly (tests, tools); false, and no key, when a size is wrong.
    bool setKey(std::string_view key, std::string_view iv);
    void clearKey();
    bool hasKey() const { return hasKey_; }

    // Base64 of the cipher text; empty when there is no key or the cipher fails
    // (the cipher text of any input, the empty one included, is never empty).
    std::string aesEncrypt(std::string_view plain) const;
    // The plain text, or nothing for bad Base64, a wrong length, a wrong
    // padding or a missing key.
    std::optional<std::string> aesUncrypt(std::string_view base64) const;

    static std::string base64Encode(std::string_view bytes);
    // Strict standard Base64: length a multiple of 4, "=" only at the end.
    static std::optional<std::string> base64Decode(std::string_view text);

private:
    unsigned char key_[kKeySize] = {0};
    unsigned char iv_[kIvSize] = {0};
    bool hasKey_ = false;
};

}  // namespace platform
