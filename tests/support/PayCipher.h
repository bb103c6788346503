#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

// A pay-order cipher setting of the test's own, with a fresh random key and
// IV, written into the folder given; returns the file's path.
inline std::string writePayCipher(const std::filesystem::path& dir) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 gen(seed());
    std::uniform_int_distribution<size_t> pick(0, sizeof(kChars) - 2);
    auto random = [&](size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s += kChars[pick(gen)];
        return s;
    };
    const auto path = dir / "pay-cipher.json";
    std::ofstream(path, std::ios::binary) << nlohmann::json{{"aes_key", random(32)}, {"aes_iv", random(16)}}.dump();
    return path.string();
}
