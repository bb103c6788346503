/*
 * Turns a plain text into Base64 cipher text and back with OpenSSL's EVP calls, under a key and IV
 * held in the object. loadSettings gathers both values and hands them to setKey, which alone puts
 * a key in place; until then aesEncrypt and aesUncrypt stop at their first check. Encryption runs
 * the cipher and then base64Encode; decryption runs base64Decode, a length check and then the
 * cipher, whose last step checks the padding. Both only read the key and make their own cipher
 * context, so no call leaves state for the next one.
 */
#include "platform/AesHelper.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Log.h"

namespace platform {

namespace {

// Lets the unique_ptr free the OpenSSL context on every return path, the failing ones included.
struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// Leaves out "=", so padding within the text is refused by the decoder's loop.
bool isBase64Char(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// A missing name and a value that is not a string both count as not set, so an environment
// variable can still supply it.
std::optional<std::string> readSetting(const nlohmann::json& j, const char* name) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

AesHelper& AesHelper::getInstance() {
    static AesHelper helper;
    return helper;
}

std::string AesHelper::defaultSettingsPath() {
    if (const char* env = std::getenv("TANK_AES_SETTINGS"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/tank/pay-cipher.json";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/tank/pay-cipher.json";
    return std::string();
}

// The old key goes first, so every failing return leaves the helper without one. A file that is
// missing or not valid JSON is logged but does not end the load: the two environment variables
// together are enough.
bool AesHelper::loadSettings(const std::string& path) {
    clearKey();
    std::optional<std::string> key;
    std::optional<std::string> iv;
    if (!path.empty()) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            engine::logf("aes: no cipher setting at {}", path);
        } else {
            std::stringstream ss;
            ss << in.rdbuf();
            // The last argument turns exceptions off: bad JSON gives a discarded value, tested
            // below.
            auto j = nlohmann::json::parse(ss.str(), nullptr, false);
            if (j.is_discarded() || !j.is_object()) {
                engine::logf("aes: the cipher setting {} is not a JSON object", path);
            } else {
                key = readSetting(j, "aes_key");
                iv = readSetting(j, "aes_iv");
            }
        }
    }
    // An empty variable counts as unset and leaves the file's value standing.
    if (const char* env = std::getenv("TANK_AES_KEY"); env && *env) key = env;
    if (const char* env = std::getenv("TANK_AES_IV"); env && *env) iv = env;
    if (!key || !iv) {
        engine::log("aes: no cipher key set; encryption is unavailable");
        return false;
    }
    if (!setKey(*key, *iv)) {
        engine::logf("aes: the cipher setting needs a key of {} and an IV of {} bytes; encryption is unavailable",
                     kKeySize, kIvSize);
        OPENSSL_cleanse(key->data(), key->size());
        OPENSSL_cleanse(iv->data(), iv->size());
        return false;
    }
    OPENSSL_cleanse(key->data(), key->size());
    OPENSSL_cleanse(iv->data(), iv->size());
    return true;
}

// Sizes are counted in bytes, so a character outside ASCII takes more than one of the 32 or 16.
bool AesHelper::setKey(std::string_view key, std::string_view iv) {
    clearKey();
    if (key.size() != kKeySize || iv.size() != kIvSize) return false;
    std::memcpy(key_, key.data(), kKeySize);
    std::memcpy(iv_, iv.data(), kIvSize);
    hasKey_ = true;
    return true;
}

void AesHelper::clearKey() {
    // OPENSSL_cleanse, unlike a plain memset, is not dropped by the optimizer when the memory is
    // not read again.
    OPENSSL_cleanse(key_, sizeof key_);
    OPENSSL_cleanse(iv_, sizeof iv_);
    hasKey_ = false;
}

std::string AesHelper::base64Encode(std::string_view bytes) {
    // Four characters for each group of three bytes begun: 16 bytes give 4 * (18 / 3) = 24.
    // EVP_EncodeBlock also writes a closing zero, which falls on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

std::optional<std::string> AesHelper::base64Decode(std::string_view text) {
    // EVP_DecodeBlock accepts padding anywhere and surrounding blanks; the
    // shape is checked here so that only canonical standard Base64 passes.
    if (text.size() % 4 != 0) return std::nullopt;
    size_t pad = 0;
    if (!text.empty() && text.back() == '=') {
        ++pad;
        // Index size - 2 exists, as a text that is not empty has at least 4 characters here. A
        // third "=" is not counted and fails in the loop below.
        if (text[text.size() - 2] == '=') ++pad;
    }
    for (size_t i = 0; i < text.size() - pad; ++i) {
        if (!isBase64Char(static_cast<unsigned char>(text[i]))) return std::nullopt;
    }
    if (text.empty()) return std::string();
    std::string out(3 * text.size() / 4, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0 || static_cast<size_t>(n) < pad) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes: 24 characters ending in "==" give 18, and
    // taking off 2 leaves the 16 real ones.
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

std::string AesHelper::aesEncrypt(std::string_view plain) const {
    if (!hasKey_) {
        engine::log("aes: cannot encrypt: no cipher key set");
        return {};
    }
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key_, iv_) != 1) {
        engine::log("aes: cannot encrypt: cipher set-up failed");
        return {};
    }
    // Padding adds 1 to 16 bytes, so one extra block is enough room: 5 bytes become 16, and 16
    // become 32. kIvSize serves as the block size, which is also 16 for AES.
    std::string out(plain.size() + kIvSize, '\0');
    int len = 0;
    int total = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_EncryptUpdate(ctx.get(), dst, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1) {
        engine::log("aes: cannot encrypt: cipher failed");
        return {};
    }
    total = len;
    // Writes the last, padded block behind what the update wrote; len is overwritten, hence the
    // separate total.
    if (EVP_EncryptFinal_ex(ctx.get(), dst + total, &len) != 1) {
        engine::log("aes: cannot encrypt: cipher failed");
        return {};
    }
    total += len;
    out.resize(static_cast<size_t>(total));
    return base64Encode(out);
}

std::optional<std::string> AesHelper::aesUncrypt(std::string_view base64) const {
    if (!hasKey_) {
        engine::log("aes: cannot decrypt: no cipher key set");
        return std::nullopt;
    }
    auto cipher = base64Decode(base64);
    if (!cipher) {
        engine::log("aes: cannot decrypt: the text is not Base64");
        return std::nullopt;
    }
    // An empty text passes base64Decode and 0 is a multiple of 16, so emptiness needs its own
    // test; padded cipher text has at least one block.
    if (cipher->empty() || cipher->size() % kIvSize != 0) {
        engine::log("aes: cannot decrypt: the cipher text has a wrong length");
        return std::nullopt;
    }
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key_, iv_) != 1) {
        engine::log("aes: cannot decrypt: cipher set-up failed");
        return std::nullopt;
    }
    std::string out(cipher->size() + kIvSize, '\0');
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    int len = 0;
    if (EVP_DecryptUpdate(ctx.get(), dst, &len, reinterpret_cast<const unsigned char*>(cipher->data()),
                          static_cast<int>(cipher->size())) != 1) {
        engine::log("aes: cannot decrypt: cipher failed");
        return std::nullopt;
    }
    int total = len;
    // The update holds back the last block, since it may be padding. For 16 cipher bytes made from
    // a 5-byte text it writes 0 bytes, and this call checks the padding and writes the 5.
    if (EVP_DecryptFinal_ex(ctx.get(), dst + total, &len) != 1) {
        engine::log("aes: cannot decrypt: wrong key or padding");
        return std::nullopt;
    }
    total += len;
    out.resize(static_cast<size_t>(total));
    return out;
}

}  // namespace platform
