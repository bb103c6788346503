#pragma once

#include <string>

// The one accessor of the stored credentials ("password", which in
// channel-SDK mode holds the SDK token, and "sessionKey"). Their values are
// kept in the key-value store encrypted and authenticated (AES-256-GCM, a
// fresh nonce per value) with a random key of this device, created on first
// use in the writable folder, readable by its owner only. Other keys pass through as plain text,
// so a reply's bulk copy can go through here key by key.
namespace SecureStore {

inline constexpr const char* kKeyFile = "device.key";

// Whether the key is one kept protected.
bool isProtected(const std::string& key);
// Stores the value (protected keys encrypted). False when nothing was stored.
bool set(const std::string& key, const std::string& value);
// The plain value; empty when absent. A protected value that cannot be read
// back (a lost key file, damage) counts as absent and is logged. A value
// stored in the clear before protection existed is read as it is and stored
// protected from then on.
std::string get(const std::string& key);

// Forgets the key held in memory (tests: the next use reads the file again).
void resetForTests();

}  // namespace SecureStore
