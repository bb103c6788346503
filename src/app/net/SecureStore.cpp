/*
 * Keeps named strings in UserDefault and seals the password and session key with AES-256-GCM under
 * a random key held in a file in the writable directory. set goes through protect and seal, get
 * through unprotect and open; both paths take the key from deviceKey, which caches it for the
 * process. A sealed value is stored as the prefix followed by the base64 of IV, ciphertext and
 * tag. If the key file is lost or replaced, values sealed earlier no longer open and get returns
 * an empty string for them.
 */
#include "app/net/SecureStore.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "platform/AesHelper.h"

namespace SecureStore {

namespace {

// Tells sealed values from clear text in get. If it changed, values already stored would be taken
// for clear text and sealed a second time.
constexpr const char* kPrefix = "gcm1:";
constexpr size_t kKeySize = 32;
constexpr size_t kIvSize = 12;
constexpr size_t kTagSize = 16;

using Key = std::array<unsigned char, kKeySize>;

// Stays empty until deviceKey succeeds; a failure is not remembered, so the next call tries again.
std::optional<Key>& cachedKey() {
    static std::optional<Key> key;
    return key;
}

std::string keyPath() {
    return (std::filesystem::path(engine::FileUtils::getInstance().getWritablePath()) / kKeyFile).string();
}

// The device key: read from the key file, or made and written (0600) on first use.
std::optional<Key> deviceKey() {
    if (cachedKey()) return cachedKey();
    const std::string path = keyPath();
    Key key{};
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            in.read(reinterpret_cast<char*>(key.data()), key.size());
            if (in.gcount() == static_cast<std::streamsize>(key.size())) {
                cachedKey() = key;
                return key;
            }
            // The short file is left in place and no new key is made, so protected values can be
            // neither read nor written while it is there.
            engine::log("SecureStore: the device key file is damaged; protected values cannot be read");
            return std::nullopt;
        }
    }
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
        engine::log("SecureStore: no random source for the device key");
        return std::nullopt;
    }
    // The key is written under a temporary name and renamed at the end, so a write cut short
    // leaves no partial key under the real name.
    const std::string tmp = path + ".tmp";
    {
        // Created owner-only before any byte is written.
        std::filesystem::remove(tmp);
        // The mask turns the usual 0666 of a new file into 0600. It applies to the whole process,
        // so the old one is put back right after the file is opened.
        const mode_t old = ::umask(077);
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        ::umask(old);
        out.write(reinterpret_cast<const char*>(key.data()), key.size());
        if (!out) {
            engine::log("SecureStore: cannot write the device key file");
            return std::nullopt;
        }
    }
    std::error_code ec;
    std::filesystem::permissions(tmp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        engine::log("SecureStore: cannot place the device key file");
        return std::nullopt;
    }
    // Cached only once the file is in place; otherwise values could be sealed under a key that the
    // next run cannot find.
    cachedKey() = key;
    return key;
}

// Lets unique_ptr free the OpenSSL context on each early return.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// AES-256-GCM: the tag makes a value sealed under another key (or damaged)
// fail to open instead of giving garbage.
std::optional<std::string> seal(const Key& key, const unsigned char* iv, std::string_view plain) {
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    // The order matters: first the cipher, then the IV length, and only then the key and IV, which
    // are read by that length.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kIvSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), iv) != 1)
        return std::nullopt;
    // GCM does not pad, so the ciphertext is as long as the text and only the tag needs extra
    // room: 10 bytes of text give 26.
    std::string out(plain.size() + kTagSize, '\0');
    int n = 0, total = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_EncryptUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1)
        return std::nullopt;
    total = n;
    if (EVP_EncryptFinal_ex(ctx.get(), o + total, &n) != 1) return std::nullopt;
    total += n;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, o + total) != 1) return std::nullopt;
    out.resize(static_cast<size_t>(total) + kTagSize);
    return out;
}

std::optional<std::string> open(const Key& key, const unsigned char* iv, std::string_view sealed) {
    if (sealed.size() < kTagSize) return std::nullopt;
    const std::string_view body = sealed.substr(0, sealed.size() - kTagSize);
    // A copy, because the control call below takes a pointer to non-const data.
    std::string tag(sealed.substr(body.size()));
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kIvSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), iv) != 1)
        return std::nullopt;
    // The spare byte keeps the buffer from being empty when the sealed text was empty; the resize
    // at the end cuts it off.
    std::string out(body.size() + 1, '\0');
    int n = 0, total = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_DecryptUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(body.data()),
                          static_cast<int>(body.size())) != 1)
        return std::nullopt;
    total = n;
    // The tag has to be set before the final call, which checks it. Until that call succeeds the
    // bytes in out are unverified and must not be returned.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1) return std::nullopt;
    if (EVP_DecryptFinal_ex(ctx.get(), o + total, &n) != 1) return std::nullopt;
    out.resize(static_cast<size_t>(total + n));
    return out;
}

std::optional<std::string> protect(const std::string& plain) {
    auto key = deviceKey();
    if (!key) return std::nullopt;
    unsigned char iv[kIvSize];
    // Each value gets a fresh IV, because GCM loses its protection when an IV repeats under the
    // same key, and all values here share one key.
    if (RAND_bytes(iv, sizeof iv) != 1) return std::nullopt;
    auto ct = seal(*key, iv, plain);
    if (!ct) return std::nullopt;
    return kPrefix + platform::AesHelper::base64Encode(std::string(reinterpret_cast<char*>(iv), kIvSize) + *ct);
}

std::optional<std::string> unprotect(std::string_view stored) {
    auto key = deviceKey();
    if (!key) return std::nullopt;
    // The caller must have checked the prefix: substr cuts five characters unseen and throws when
    // the text is shorter than that.
    auto raw = platform::AesHelper::base64Decode(stored.substr(std::string_view(kPrefix).size()));
    // An empty text seals to 12 bytes of IV and 16 of tag, so 28 bytes is the least a valid value
    // can have.
    if (!raw || raw->size() < kIvSize + kTagSize) return std::nullopt;
    return open(*key, reinterpret_cast<const unsigned char*>(raw->data()), std::string_view(*raw).substr(kIvSize));
}

}  // namespace

// A name added here is sealed from its next set on, and a clear value already stored under it is
// sealed by the first get.
bool isProtected(const std::string& key) { return key == "password" || key == "sessionKey"; }

bool set(const std::string& key, const std::string& value) {
    auto& store = engine::UserDefault::getInstance();
    if (!isProtected(key)) return store.setStringForKey(key, value);
    auto sealed = protect(value);
    if (!sealed) {
        // Never fall back to the clear text.
        engine::log("SecureStore: could not protect \"" + key + "\"; not stored");
        return false;
    }
    return store.setStringForKey(key, *sealed);
}

std::string get(const std::string& key) {
    auto& store = engine::UserDefault::getInstance();
    const std::string stored = store.getStringForKey(key, "");
    if (!isProtected(key) || stored.empty()) return stored;
    // A protected name whose value lacks the prefix holds clear text: it is sealed in place now
    // and returned as read, even when the sealing fails.
    if (stored.rfind(kPrefix, 0) != 0) {
        set(key, stored);
        return stored;
    }
    auto plain = unprotect(stored);
    if (!plain) {
        engine::log("SecureStore: the stored \"" + key + "\" cannot be read back; treated as absent");
        return {};
    }
    return *plain;
}

// Drops only the cached copy; the next use reads the key file again.
void resetForTests() { cachedKey().reset(); }

}  // namespace SecureStore
