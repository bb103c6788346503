#include "app/util/Common.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

// ---- gold for time, store, device ---------------------------------------------

namespace {

// The device values: the running system's until replaced.
Common::DeviceInfo& device() {
    static Common::DeviceInfo d = Common::desktopDevice();
    return d;
}

long long ceilWhole(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<long long>(std::ceil(std::clamp(v, -9.0e18, 9.0e18)));
}

engine::Json storedObject(const std::string& storeKey) {
    const std::string text = engine::UserDefault::getInstance().getStringForKey(storeKey, "");
    engine::Json j = engine::Json::parse(text, nullptr, false);
    return j.is_object() ? j : engine::Json::object();
}

}  // namespace

long long Common::getSpendByTime(double seconds) { return seconds > 0 ? ceilWhole(seconds / 60) : 0; }

engine::Json Common::getJsonData(const std::string& storeKey, const std::string& subKey) {
    const engine::Json obj = storedObject(storeKey);
    auto it = obj.find(subKey);
    return it == obj.end() ? engine::Json(0) : *it;
}

engine::Json Common::getJsonData(const std::string& storeKey, long long subKey) {
    return getJsonData(storeKey, std::to_string(subKey));
}

void Common::setJsonData(const std::string& storeKey, const std::string& subKey, const engine::Json& value) {
    engine::Json obj = storedObject(storeKey);
    obj[subKey] = value;
    engine::UserDefault::getInstance().setStringForKey(storeKey, JsonRecord::dump(obj));
}

void Common::setJsonData(const std::string& storeKey, long long subKey, const engine::Json& value) {
    setJsonData(storeKey, std::to_string(subKey), value);
}

void Common::setDeviceInfo(const DeviceInfo& info) { device() = info; }
std::string Common::getVersion() { return device().version; }
std::string Common::getModel() { return device().model; }
std::string Common::getNetworkType() { return device().networkType; }
std::string Common::getSysVersion() { return device().sysVersion; }
long long Common::getSysTotalMemery() { return device().totalMemory; }
std::string Common::getImei() { return device().imei; }
std::string Common::getOperatorName() { return device().operatorName; }
std::string Common::getWidthAndHeight() {
    if (!device().widthAndHeight.empty()) return device().widthAndHeight;
    const engine::Size s = engine::Director::getInstance().getBackend().screenSize();
    if (s.width <= 0 || s.height <= 0) return {};
    return std::to_string(static_cast<long long>(s.width)) + "X" + std::to_string(static_cast<long long>(s.height));
}

// ---- tables ------------------------------------------------------------------

namespace {

bool isTable(const engine::Json& j) { return j.is_object() || j.is_array(); }

// The entry of `b` under the key of an entry of `a`: a member name in an
// object, a position in a list. Null when `b` has no such entry.
const engine::Json* entryOf(const engine::Json& b, const engine::Json::const_iterator& ofA, const engine::Json& a,
                            size_t position) {
    if (a.is_object()) {
        if (!b.is_object()) return nullptr;
        auto it = b.find(ofA.key());
        return it == b.end() ? nullptr : &*it;
    }
    if (!b.is_array() || position >= b.size()) return nullptr;
    return &b[position];
}

}  // namespace

engine::Json Common::copyTab(const engine::Json& table) { return isTable(table) ? table : engine::Json::object(); }

size_t Common::getTableLen(const engine::Json& table) { return isTable(table) ? table.size() : 0; }

bool Common::compareTab(const engine::Json& a, const engine::Json& b) {
    if (!isTable(a)) return a == b;
    size_t position = 0;
    for (auto it = a.begin(); it != a.end(); ++it, ++position) {
        const engine::Json* other = entryOf(b, it, a, position);
        if (isTable(*it)) {
            if (it->empty()) continue;
            if (!other || !isTable(*other) || !compareTab(*it, *other)) return false;
        } else if (!other || *it != *other) {
            return false;
        }
    }
    return true;
}

engine::Json Common::sortById(const engine::Json& table) {
    engine::Json out = engine::Json::array();
    if (!table.is_object()) return out;
    struct NumericKey {
        double value;
        const std::string* text;
        engine::Json number;
    };
    std::vector<NumericKey> numbers;
    std::vector<const std::string*> texts;
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (auto n = StringTemp::toNumber(it.key())) {
            numbers.push_back({n->get<double>(), &it.key(), *n});
        } else {
            texts.push_back(&it.key());
        }
    }
    if (!numbers.empty() && !texts.empty()) {
        engine::log("Common: sortById: the table mixes number and text keys; numbers first");
    }
    // Equal numbers written differently ("1", "1.0") keep a fixed order by their text.
    std::sort(numbers.begin(), numbers.end(), [](const NumericKey& l, const NumericKey& r) {
        return l.value != r.value ? l.value < r.value : *l.text < *r.text;
    });
    for (auto& n : numbers) out.push_back(std::move(n.number));
    for (const std::string* t : texts) out.push_back(*t);  // an object's members are already in text order
    return out;
}

namespace {
Common::ApkDownloader& apkDownloader() {
    static Common::ApkDownloader d;
    return d;
}
}  // namespace

void Common::downloadApk(const std::string& url, ApkCallback callback) {
    if (auto& d = apkDownloader()) {
        d(url, std::move(callback));
        return;
    }
    engine::log("Common: downloadApk: no package download on this platform");
}

void Common::setApkDownloader(ApkDownloader downloader) { apkDownloader() = std::move(downloader); }
