/*
 * Keeps string settings in the engine's UserDefault and encrypts the values of the two names that
 * isProtected accepts. On writing, set passes such a value through protect and stores the prefix
 * plus base64 text; on reading, get checks the prefix and hands the text to unprotect. Both
 * directions need deviceKey, which loads or makes one AES-256 key and caches it for the process. A
 * failure on the write side stores nothing, and a failure on the read side gives an empty string.
 */
#include "app/util/SecureStore.h"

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

constexpr const char* kPrefix = "enc1:";
constexpr size_t kKeySize = 32;
constexpr size_t kIvSize = 16;

using Key = std::array<unsigned char, kKeySize>;

// Empty means no key has been loaded yet. Failures are not cached, so the next call to deviceKey
// tries again.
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
            // Only a file shorter than 32 bytes counts as damaged. It is left in place and not
            // replaced, because a new key could not open values sealed under the old one.
            if (in.gcount() == static_cast<std::streamsize>(key.size())) {
                cachedKey() = key;
                return key;
            }
            engine::log("SecureStore: the device key file is damaged; protected values cannot be read");
            return std::nullopt;
        }
    }
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
        engine::log("SecureStore: no random source for the device key");
        return std::nullopt;
    }
    // Written under a temporary name and renamed at the end, so a run cut off during the write
    // leaves no short file at path, which later runs would refuse as damaged.
    const std::string tmp = path + ".tmp";
    {
        // Created owner-only before any byte is written.
        std::filesystem::remove(tmp);
        // The mask turns the usual creation mode 0666 into 0600. It belongs to the whole process,
        // so the old one is put back right after the open.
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
    cachedKey() = key;
    return key;
}

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

std::optional<std::string> crypt(bool encrypt, const Key& key, const unsigned char* iv, std::string_view in) {
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // CBC padding adds 1 to 16 bytes, so one extra block is enough room: 20 bytes in give 32 out,
    // in a buffer of 36.
    std::string out(in.size() + kIvSize, '\0');
    int n = 0, total = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                         reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size())) != 1)
        return std::nullopt;
    total = n;
    // Writes the padded last block when encrypting and checks the padding when decrypting, so a
    // wrong key or damaged data usually fails here. It overwrites n, which is why total was saved
    // first.
    if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + total, &n) != 1)
        return std::nullopt;
    out.resize(static_cast<size_t>(total + n));
    return out;
}

std::optional<std::string> protect(const std::string& plain) {
    auto key = deviceKey();
    if (!key) return std::nullopt;
    unsigned char iv[kIvSize];
    // A fresh IV for each call makes equal values encrypt differently. It goes in front of the
    // ciphertext because unprotect needs it again.
    if (RAND_bytes(iv, sizeof iv) != 1) return std::nullopt;
    auto ct = crypt(true, *key, iv, plain);
    if (!ct) return std::nullopt;
    return kPrefix + platform::AesHelper::base64Encode(std::string(reinterpret_cast<char*>(iv), kIvSize) + *ct);
}

std::optional<std::string> unprotect(std::string_view stored) {
    auto key = deviceKey();
    if (!key) return std::nullopt;
    // The caller must have checked for the prefix: it is cut off by length alone.
    auto raw = platform::AesHelper::base64Decode(stored.substr(std::string_view(kPrefix).size()));
    // The least valid size is the IV plus one block, since even an empty value encrypts to a full
    // block of padding.
    if (!raw || raw->size() < 2 * kIvSize) return std::nullopt;
    return crypt(false, *key, reinterpret_cast<const unsigned char*>(raw->data()),
                 std::string_view(*raw).substr(kIvSize));
}

}  // namespace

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
    // A protected name without the prefix holds clear text. It is sealed on this first read, and
    // the value is returned whether or not that worked.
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

// Forgets the cached key but leaves the key file, so the next use reads the file again.
void resetForTests() { cachedKey().reset(); }

}  // namespace SecureStore
