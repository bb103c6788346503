/*
 * Holds the service addresses as globals that already have usable built-in entrance values at
 * start-up, so load overwrites only what it could read and a failed load leaves them as they were.
 */
#include "app/IPConfig.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Types.h"

std::string g_EntranceIp = IPConfig::kDefaultEntrance;
std::string g_EntranceHttp = IPConfig::kDefaultEntrance;

std::string g_UpdateUrl;
std::string gPayUrlPath;
std::string g_Gonggao;
int gExchange_btn = 1;

namespace IPConfig {

bool load(const std::string& file) {
    auto text = engine::FileUtils::getInstance().getStringFromFile(file);
    if (!text) {
        engine::logf("IPConfig: {} not found; the built-in entrance URLs stay", file);
        return false;
    }
    // With exceptions turned off, broken text comes back as a discarded value, which the next line
    // tests.
    engine::Json j = engine::Json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::logf("IPConfig: {} is not a JSON object; the built-in entrance URLs stay", file);
        return false;
    }
    bool both = true;
    auto take = [&](const char* key, std::string& into) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) {
            engine::logf("IPConfig: {} has no usable \"{}\"; the built-in one stays", file, key);
            both = false;
            return;
        }
        into = it->get<std::string>();
    };
    // Two separate statements, so a bad first setting does not keep the second from being read.
    take("g_EntranceIp", g_EntranceIp);
    take("g_EntranceHttp", g_EntranceHttp);
    return both;
}

void reset() {
    g_EntranceIp = kDefaultEntrance;
    g_EntranceHttp = kDefaultEntrance;
}

}  // namespace IPConfig
