#pragma once

#include <algorithm>
#include <concepts>
#include <functional>
#include <string>
#include <vector>

#include "engine/Types.h"

// Common helpers, declared by level: here the pure ones (the gold for a
// time, JSON values in the key-value store, device information, tables);
// the result-code prompts in net/ResultPrompts.h, the building costs in
// unit/BuildCosts.h and the widget helpers in views/kit/CommonWidgets.h.
namespace Common {

// Gold to finish that much time at once: one per minute begun.
long long getSpendByTime(double seconds);

// --- JSON objects in the key-value store ---
// The member named by the sub-key's text of the object under the store
// key; 0 when absent (or when the stored text is no JSON object).
engine::Json getJsonData(const std::string& storeKey, const std::string& subKey);
engine::Json getJsonData(const std::string& storeKey, long long subKey);
void setJsonData(const std::string& storeKey, const std::string& subKey, const engine::Json& value);
void setJsonData(const std::string& storeKey, long long subKey, const engine::Json& value);

// --- device information ---
// A phone's native side answers these; the desktop reads its own system
// (desktopDevice) and leaves empty what it has no source for, so nothing
// invented reaches the statistics. An empty screen text asks the
// director's backend for the window's size.
struct DeviceInfo {
    std::string version = "1.2.7";
    std::string model;
    std::string networkType;
    std::string sysVersion;
    long long totalMemory = 2048;  // megabytes; also the fallback when unknown
    std::string imei;
    std::string operatorName;
    std::string widthAndHeight;
};
// The running desktop's values: the system's name and version, the
// machine's model where the firmware names it, the total memory.
DeviceInfo desktopDevice();
void setDeviceInfo(const DeviceInfo& info);
std::string getVersion();
std::string getModel();
std::string getNetworkType();
std::string getSysVersion();
long long getSysTotalMemery();
std::string getImei();
std::string getOperatorName();
std::string getWidthAndHeight();

// Fetches a new app package for a forced update. Only a phone's native
// side can do this: on the desktop nothing happens unless a downloader is
// set (tests, or a platform layer that can), which then reports progress
// in percent through the callback (a number, numeric text, or null).
using ApkCallback = std::function<void(const engine::Json& percent)>;
using ApkDownloader = std::function<void(const std::string& url, ApkCallback callback)>;
void downloadApk(const std::string& url, ApkCallback callback);
void setApkDownloader(ApkDownloader downloader);

// --- tables (JSON objects and lists) ---
// A deep copy; anything that is no object or list gives an empty object.
engine::Json copyTab(const engine::Json& table);
// The number of entries: members of an object, items of a list; 0 otherwise.
size_t getTableLen(const engine::Json& table);
// Whether every entry of `a` has an equal value in `b`, nested objects and
// lists compared the same way; entries that only `b` has are not looked
// at. A nested table of `a` with entries has no match in a missing or
// plain value of `b`; an empty one matches anything. A plain `a` is
// compared as a value.
bool compareTab(const engine::Json& a, const engine::Json& b);
// The keys of an object in ascending order: keys that read as numbers come
// back as numbers in numeric order ("2" before "10"), other keys as texts
// in text order after them (a table should not mix the two; logged).
// Anything that is no object gives an empty list.
engine::Json sortById(const engine::Json& table);
// The keys of a keyed table (std::map, std::unordered_map) in ascending order.
template <typename Map>
requires(!std::same_as<Map, engine::Json>) && requires {
    typename Map::key_type;
    typename Map::mapped_type;
}
std::vector<typename Map::key_type> sortById(const Map& table) {
    std::vector<typename Map::key_type> keys;
    keys.reserve(table.size());
    for (const auto& entry : table) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace Common
