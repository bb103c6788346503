#pragma once

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/data/Tank.h"
#include "engine/Types.h"

namespace engine {
class ImageView;
class Node;
class Text;
class Widget;
}  // namespace engine

// Common helpers. The result-code prompts: every reply code other than 1 that
// reaches the player is shown through showCodeInfo, as the result-code table
// gPrompt_1 says; modules may attach a function to a code that runs once the
// player has confirmed that code's one-button dialog. Beside them: the costs
// and times the client shows before it asks the server, JSON values in the
// key-value store, device information, the back key, widget and table
// helpers.
class Common {
public:
    using CodeFunc = std::function<void()>;

    // Loads the module: the code functions start empty.
    static void load();

    // Makes the function the code's function, replacing any earlier one.
    static void registerCodeFunc(int code, CodeFunc fn);
    // Shows the prompt of the code: a toast (type 0), a one-button dialog that
    // runs the code's function after OK (type 1), the notice that offers the
    // recharge window (type 2), the march-queue dialog (type 3), a plain
    // one-button dialog (any other type), or "error code:" with the number when
    // the table has no row for the code. Returns at once.
    static void showCodeInfo(int code);

    // Whether a function is registered for the code.
    static bool hasCodeFunc(int code);

    // --- costs and times shown before asking the server (the server decides) ---
    // Seconds that level `level` of the building takes: max(1, ceil(L^2.7 x
    // timecoe x (0.01 L + 0.3) / (1 + buildAdd)) - 3), as gBuilding::upgradeTime
    // reckons it. 0 (logged) for a building without a row.
    static long long getBuildingUpTime(long long level, long long templateId);
    // Gold to finish that much time at once: one per minute begun.
    static long long getSpendByTime(double seconds);
    // Gold to make up what the player lacks: per started 20,000 iron ore, oil
    // or lead and per started 4,000 titanium or crystal of the shortfall.
    static long long getSpendByRes(double fe, double oil, double lead, double titanium, double crystal);
    // Gold to build the next level at once: its time and its missing iron
    // ore, oil and lead. 0 (logged) when the level has no cost row.
    static long long getGoldNeedForBuild(long long templateId, long long buildLv);

    // --- JSON objects in the key-value store ---
    // The member named by the sub-key's text of the object under the store
    // key; 0 when absent (or when the stored text is no JSON object).
    static engine::Json getJsonData(const std::string& storeKey, const std::string& subKey);
    static engine::Json getJsonData(const std::string& storeKey, long long subKey);
    static void setJsonData(const std::string& storeKey, const std::string& subKey, const engine::Json& value);
    static void setJsonData(const std::string& storeKey, long long subKey, const engine::Json& value);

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
    static DeviceInfo desktopDevice();
    static void setDeviceInfo(const DeviceInfo& info);
    static std::string getVersion();
    static std::string getModel();
    static std::string getNetworkType();
    static std::string getSysVersion();
    static long long getSysTotalMemery();
    static std::string getImei();
    static std::string getOperatorName();
    static std::string getWidthAndHeight();

    // Fetches a new app package for a forced update. Only a phone's native
    // side can do this: on the desktop nothing happens unless a downloader is
    // set (tests, or a platform layer that can), which then reports progress
    // in percent through the callback (a number, numeric text, or null).
    using ApkCallback = std::function<void(const engine::Json& percent)>;
    using ApkDownloader = std::function<void(const std::string& url, ApkCallback callback)>;
    static void downloadApk(const std::string& url, ApkCallback callback);
    static void setApkDownloader(ApkDownloader downloader);

    // The back key of the scene asks SDKPlatform::exit; the listener goes with the scene.
    static void initBackKey(const std::shared_ptr<engine::Node>& scene);

    // --- widgets ---
    // The one way to enable or disable a button: bright, enabled and
    // touchable together. A button being disabled first gets its grey
    // disabled look (showShader::buttonToGray), so it looks off wherever it is
    // turned off; keepLook leaves its colours (a chosen tab).
    static void setButtonEnabled(const std::shared_ptr<engine::Widget>& button, bool flag, bool keepLook = false);
    // The same as setButtonEnabled.
    static void setBtnTouchEnable(const std::shared_ptr<engine::Widget>& button, bool flag);
    // Loads the picture; a nine-slice image's cap insets become the whole picture.
    static void changePic(const std::shared_ptr<engine::ImageView>& image, const std::string& path);
    // Centres the node on the design screen (320, 568).
    static void layerCenter(const std::shared_ptr<engine::Node>& node);
    // The unit's name colour ("TankTitleColor" and its `color`); none outside 1 to 8.
    static std::optional<engine::Color3B> getUnitTitleColor(const Tank::Row& row);
    static void setUnitTitleColor(const std::shared_ptr<engine::Text>& text, const Tank::Row& row);

    // --- tables (JSON objects and lists) ---
    // A deep copy; anything that is no object or list gives an empty object.
    static engine::Json copyTab(const engine::Json& table);
    // The number of entries: members of an object, items of a list; 0 otherwise.
    static size_t getTableLen(const engine::Json& table);
    // Whether every entry of `a` has an equal value in `b`, nested objects and
    // lists compared the same way; entries that only `b` has are not looked
    // at. A nested table of `a` with entries has no match in a missing or
    // plain value of `b`; an empty one matches anything. A plain `a` is
    // compared as a value.
    static bool compareTab(const engine::Json& a, const engine::Json& b);
    // The keys of an object in ascending order: keys that read as numbers come
    // back as numbers in numeric order ("2" before "10"), other keys as texts
    // in text order after them (a table should not mix the two; logged).
    // Anything that is no object gives an empty list.
    static engine::Json sortById(const engine::Json& table);
    // The keys of a keyed table (std::map, std::unordered_map) in ascending order.
    template <typename Map>
    requires(!std::same_as<Map, engine::Json>) && requires {
        typename Map::key_type;
        typename Map::mapped_type;
    }
    static std::vector<typename Map::key_type> sortById(const Map& table) {
        std::vector<typename Map::key_type> keys;
        keys.reserve(table.size());
        for (const auto& entry : table) keys.push_back(entry.first);
        std::sort(keys.begin(), keys.end());
        return keys;
    }
};
