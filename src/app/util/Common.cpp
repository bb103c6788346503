/*
 * Gathers helpers that screens share: result-code prompts, gold and time estimates, JSON values in
 * the key-value store, device values, widget settings and JSON table operations. The registered
 * code functions, the device values and the package downloader are the only state held here, each
 * in a function-local static reached through its accessor. Estimates build on each other: the
 * price of a building level combines its upgrade time with the resources the player lacks. Store
 * writes read the whole object, change one member and write it back.
 */
#include "app/util/Common.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Prompt_1.h"
#include "app/data/gBuilding.h"
#include "app/data/gBuilding_Consumption.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/SDKPlatform.h"
#include "app/util/ScreenHooks.h"
#include "app/util/StringTemp.h"
#include "app/util/showShader.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ImageView.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/UserDefault.h"
#include "engine/Widget.h"

namespace {

// The code functions (_code_funcs): at most one a code.
std::map<int, Common::CodeFunc>& codeFuncs() {
    // Built on first use, so a function can be registered however early the caller runs.
    static std::map<int, Common::CodeFunc> funcs;
    return funcs;
}

}  // namespace

// Drops whatever was registered before, so it has to run ahead of the modules' registerCodeFunc
// calls.
void Common::load() { codeFuncs().clear(); }

void Common::registerCodeFunc(int code, CodeFunc fn) { codeFuncs()[code] = std::move(fn); }

// An entry holding an empty function counts as none, so registering an empty function switches a
// code's function off.
bool Common::hasCodeFunc(int code) {
    auto it = codeFuncs().find(code);
    return it != codeFuncs().end() && it->second;
}

void Common::showCodeInfo(int code) {
    const std::string ok = StringRes::text("ok");
    auto dialogs = ScreenHooks::dialogs();
    auto row = gPrompt_1.find(code);
    if (row == gPrompt_1.end()) {
        dialogs->notice("", "error code:" + std::to_string(code), ok, {}, ScreenHooks::kDialogZOrder);
        return;
    }
    // A row without a word still shows its prompt, with empty text.
    const std::string word = row->second.word.value_or("");
    switch (row->second.type) {
        case 0:
            dialogs->toast(word);
            break;
        case 1:
            dialogs->notice(
                "", word, ok,
                [code] {
                    // The function registered when OK is tapped, not when the dialog opened.
                    auto it = codeFuncs().find(code);
                    if (it == codeFuncs().end() || !it->second) return;
                    // Runs a copy, because the function may register another one for the same
                    // code, which would destroy the stored function while it is still running.
                    auto fn = it->second;
                    fn();
                },
                ScreenHooks::kDialogZOrder);
            break;
        case 2:
            dialogs->question(
                StringRes::text("notice"), word, ok, StringRes::text("cancel"),
                [] { ScreenHooks::dialogs()->recharge(); }, {}, ScreenHooks::kDialogZOrder);
            break;
        case 3:
            dialogs->moreQueues();
            break;
        default:
            dialogs->notice("", word, ok, {}, ScreenHooks::kDialogZOrder);
            break;
    }
}

// ---- costs, store, device, widgets ------------------------------------------

namespace {

// The device values: the running system's until replaced.
Common::DeviceInfo& device() {
    // The desktop's values are read once, at the first access; setDeviceInfo then replaces the
    // whole record, so fields left empty there are not filled in from the desktop.
    static Common::DeviceInfo d = Common::desktopDevice();
    return d;
}

long long ceilWhole(double v) {
    if (!std::isfinite(v)) return 0;
    // The clamp keeps the value within long long before the cast, as converting a larger double is
    // undefined.
    return static_cast<long long>(std::ceil(std::clamp(v, -9.0e18, 9.0e18)));
}

engine::Json storedObject(const std::string& storeKey) {
    const std::string text = engine::UserDefault::getInstance().getStringForKey(storeKey, "");
    // With exceptions turned off, text that doesn't parse, the empty default included, gives a
    // discarded value that is no object, so the caller gets an empty object.
    engine::Json j = engine::Json::parse(text, nullptr, false);
    return j.is_object() ? j : engine::Json::object();
}

}  // namespace

long long Common::getBuildingUpTime(long long level, long long templateId) {
    // Without a player or its additions the time is reckoned with no building bonus.
    double buildAdd = 0;
    if (PlayerData::hasInstance() && PlayerData::getInstanse()->PlayerAddition) {
        buildAdd = PlayerData::getInstanse()->PlayerAddition->buildAdd;
    }
    // The table takes int arguments, so both values are checked before the casts; one out of range
    // is treated like a building without a row.
    const bool inRange = templateId > 0 && templateId < 1000 && level >= std::numeric_limits<int>::min() &&
                         level <= std::numeric_limits<int>::max();
    const auto seconds = inRange
                             ? gBuilding::upgradeTime(static_cast<int>(level), static_cast<int>(templateId), buildAdd)
                             : std::nullopt;
    if (!seconds) {
        engine::logf("Common: building {} has no row in the building table", templateId);
        return 0;
    }
    return *seconds;
}

// 60 seconds cost 1 gold and 61 cost 2; zero, negative and NaN times cost nothing.
long long Common::getSpendByTime(double seconds) { return seconds > 0 ? ceilWhole(seconds / 60) : 0; }

long long Common::getSpendByRes(double fe, double oil, double lead, double titanium, double crystal) {
    const BasicData b = PlayerData::hasInstance() ? PlayerData::getInstanse()->basic() : BasicData{};
    long long gold = 0;
    // Each resource is rounded up by itself, so shortfalls are not pooled: needing 45,000 iron ore
    // with 20,000 held lacks 25,000, or 1.25 steps, and costs 2 gold; lacking a single unit each
    // of iron ore and oil also costs 2.
    auto add = [&gold](double need, double have, double per) {
        if (need > 0 && need > have) gold += ceilWhole((need - have) / per);
    };
    add(fe, static_cast<double>(b.ferrum), 20000);
    add(oil, static_cast<double>(b.oil), 20000);
    add(lead, static_cast<double>(b.lead), 20000);
    add(titanium, static_cast<double>(b.titanium), 4000);
    add(crystal, static_cast<double>(b.crystal), 4000);
    return gold;
}

long long Common::getGoldNeedForBuild(long long templateId, long long buildLv) {
    // Both the cost row and the time are those of the level being built, one above the current: a
    // building at level 4 is priced by row 5.
    const long long L = buildLv + 1;
    const auto* cost = templateId > 0 && templateId < 1000 && L > 0 && L < 100000
                           ? gBuilding_Consumption::get(static_cast<int>(templateId), static_cast<int>(L))
                           : nullptr;
    if (!cost) {
        engine::logf("Common: building {} has no cost row for level {}", templateId, L);
        return 0;
    }
    // The two parts are rounded separately and then added. Titanium and crystal are passed as 0,
    // which adds nothing to the price.
    return getSpendByTime(static_cast<double>(getBuildingUpTime(L, templateId))) +
           getSpendByRes(cost->fe, cost->oil, cost->lead, 0, 0);
}

engine::Json Common::getJsonData(const std::string& storeKey, const std::string& subKey) {
    const engine::Json obj = storedObject(storeKey);
    auto it = obj.find(subKey);
    // A missing member and a stored 0 look the same to the caller.
    return it == obj.end() ? engine::Json(0) : *it;
}

engine::Json Common::getJsonData(const std::string& storeKey, long long subKey) {
    return getJsonData(storeKey, std::to_string(subKey));
}

void Common::setJsonData(const std::string& storeKey, const std::string& subKey, const engine::Json& value) {
    // The other members under the store key are kept, because the whole object is read before it
    // is written back. Stored text that is no JSON object is replaced by a new object holding just
    // this member.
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
    // A backend without a usable size gives an empty text rather than "0X0"; otherwise fractions
    // are cut off, so 640 by 1136 reads "640X1136".
    if (s.width <= 0 || s.height <= 0) return {};
    return std::to_string(static_cast<long long>(s.width)) + "X" + std::to_string(static_cast<long long>(s.height));
}

void Common::initBackKey(const std::shared_ptr<engine::Node>& scene) {
    if (!scene) return;
    engine::Director::getInstance().getEvents().addEventListener(
        engine::kEventKeyBack, [](const engine::Event&) { SDKPlatform::exit(); }, scene);
}

void Common::setButtonEnabled(const std::shared_ptr<engine::Widget>& button, bool flag, bool keepLook) {
    if (!button) return;
    if (!flag && !keepLook) {
        // Only a real Button gets the grey look; other widgets skip this and still have the three
        // flags set below.
        if (auto b = engine::nodeCast<engine::Button>(button)) showShader::buttonToGray(b);
    }
    button->setBright(flag);
    button->setEnabled(flag);
    button->setTouchEnabled(flag);
}

void Common::setBtnTouchEnable(const std::shared_ptr<engine::Widget>& button, bool flag) {
    setButtonEnabled(button, flag);
}

void Common::changePic(const std::shared_ptr<engine::ImageView>& image, const std::string& path) {
    if (!image) return;
    image->loadTexture(path);
    if (image->isScale9Enabled()) {
        // Read after loading, so that the insets follow the new picture's size and not the
        // previous one's.
        const engine::Size s = image->getVirtualRendererSize();
        image->setCapInsets(engine::Rect(0, 0, s.width, s.height));
    }
}

void Common::layerCenter(const std::shared_ptr<engine::Node>& node) {
    if (!node) return;
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition({320, 568});
}

std::optional<engine::Color3B> Common::getUnitTitleColor(const Tank::Row& row) {
    return CommonColor::tankTitleColor(row.color);
}

void Common::setUnitTitleColor(const std::shared_ptr<engine::Text>& text, const Tank::Row& row) {
    if (!text) return;
    // A unit without a title colour leaves the text in the colour it had.
    if (auto c = getUnitTitleColor(row)) text->setTextColor(engine::Color4B(c->r, c->g, c->b, 255));
}

// ---- tables ------------------------------------------------------------------

namespace {

bool isTable(const engine::Json& j) { return j.is_object() || j.is_array(); }

// The entry of `b` under the key of an entry of `a`: a member name in an
// object, a position in a list. Null when `b` has no such entry.
const engine::Json* entryOf(const engine::Json& b, const engine::Json::const_iterator& ofA, const engine::Json& a,
                            size_t position) {
    // The kind of `a` decides how to look: an object finds nothing in a list, nor a list in an
    // object. The pointer returned points into `b` and lasts only as long as `b` is unchanged.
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

// The comparison runs one way: {"x":1} matches {"x":1,"y":2}, but not the other way round. An
// empty `a` therefore matches any `b`, even a plain value.
bool Common::compareTab(const engine::Json& a, const engine::Json& b) {
    if (!isTable(a)) return a == b;
    size_t position = 0;
    for (auto it = a.begin(); it != a.end(); ++it, ++position) {
        const engine::Json* other = entryOf(b, it, a, position);
        if (isTable(*it)) {
            // Skipped before `other` is looked at, so an empty nested table passes even where `b`
            // has no such entry.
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
    // Holds the key as a double for comparing, as its original text for ties, and as the parsed
    // number for the result. The text points into `table`, which stays unchanged throughout.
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
    // Moving is fine here since `numbers` is not read again. Keys "10", "2" and "b" come out as 2,
    // 10, "b".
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
    // An empty function tests false, which is the state until setApkDownloader is called; the
    // callback is then dropped without being called, so a caller must not wait for it.
    if (auto& d = apkDownloader()) {
        d(url, std::move(callback));
        return;
    }
    engine::log("Common: downloadApk: no package download on this platform");
}

// Passing an empty function turns downloading off again.
void Common::setApkDownloader(ApkDownloader downloader) { apkDownloader() = std::move(downloader); }
