/*
 * Holds the client's activity data and the notices drawn from it. A push body goes from the
 * registered handler to onPush, which waits on the scheduler, writes the list into the PlayerData
 * singleton and then calls the listeners. The red-dot functions work on the hints record in that
 * same singleton and find nothing while no player exists, whereas the read marks live in
 * UserDefault and need no player. The sort and removal helpers touch only the list they are given.
 */
#include "app/unit/ActivityState.h"

#include <algorithm>
#include <map>

#include "app/net/Connect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace ActivityState {

namespace {

std::map<uint64_t, Listener>& listeners() {
    static std::map<uint64_t, Listener> m;
    return m;
}
uint64_t gNextListener = 1;

// A missing player or a non-list field yields the static empty array, so the loops in stateOf and
// newCount simply run zero times and give 0.
const Json& statesList() {
    static const Json none = Json::array();
    if (!PlayerData::hasInstance()) return none;
    const Json& list = JsonRecord::field(PlayerData::getInstanse()->getGametipsVO, "activityStateVOs");
    return list.is_array() ? list : none;
}

}  // namespace

void registerPush() {
    Connect::registerCore(kOwner, kPush, [](const Json& data, int) { onPush(data); });
}

void onPush(const Json& body) {
    const Json& list = JsonRecord::field(body, "activityVOs");
    if (!list.is_array()) {
        engine::log("ActivityState: notifyActivity without a list of activityVOs; ignored");
        return;
    }
    // The lambda captures its own copy of the list, because the body belongs to the caller and
    // need not exist any more when the timer fires.
    engine::Director::getInstance().getScheduler().scheduleGlobalOnce(
        [list](float) {
            // The player is looked up again here since it can disappear during the delay; the
            // listeners are then not called either.
            if (!PlayerData::hasInstance()) return;
            PlayerData::getInstanse()->openActivityTypes = list;
            // A copy: a listener may unlisten while it runs.
            const auto now = listeners();
            for (const auto& [id, fn] : now) {
                // The loop walks the copy, so an erase cannot break its iterator, and the lookup
                // by id skips a listener that an earlier one removed in this round. One added
                // during the round is first called by the next push.
                if (listeners().count(id) && fn) fn();
            }
        },
        kPushDelay);
}

uint64_t listen(Listener fn) {
    // Ids count up from 1 and are not handed out again, so a late unlisten with an old id cannot
    // remove a newer listener.
    const uint64_t id = gNextListener++;
    listeners()[id] = std::move(fn);
    return id;
}

void unlisten(uint64_t id) { listeners().erase(id); }

Json readMarks(const std::string& key) {
    const std::string text = engine::UserDefault::getInstance().getStringForKey(key, "");
    if (text.size() > kMarksMaxBytes) {
        engine::logf("ActivityState: the read marks {} are {} bytes, above {}; read as none", key, text.size(),
                     kMarksMaxBytes);
        return Json::object();
    }
    // With exceptions turned off, bad text parses to a discarded value, which is no object and so
    // takes the branch below. Empty text, the normal case before the first mark, goes the same way
    // without a log line.
    Json parsed = Json::parse(text, nullptr, false);
    if (!parsed.is_object()) {
        if (!text.empty()) engine::logf("ActivityState: the read marks {} are no JSON object; read as none", key);
        return Json::object();
    }
    return parsed;
}

bool isSeen(const std::string& key, int64_t id) {
    const Json marks = readMarks(key);
    return JsonRecord::getInt(marks, std::to_string(id)) != 0;
}

// The whole object is read, changed and rewritten, which keeps the marks of other ids. If
// readMarks gave {} for unusable text, this write replaces that text with the single new mark.
void markSeen(const std::string& key, int64_t id) {
    Json marks = readMarks(key);
    marks[std::to_string(id)] = 1;
    engine::UserDefault::getInstance().setStringForKey(key, JsonRecord::dump(marks));
}

int64_t stateOf(int64_t id) {
    for (const Json& e : statesList()) {
        if (JsonRecord::getInt(e, "id") == id) return JsonRecord::getInt(e, "state");
    }
    return 0;
}

int newCount() {
    int n = 0;
    for (const Json& e : statesList()) n += JsonRecord::getInt(e, "state") == 1 ? 1 : 0;
    return n;
}

void markOpened(int64_t id) {
    if (!PlayerData::hasInstance()) return;
    Json& tips = PlayerData::getInstanse()->getGametipsVO;
    // The contains test must come before the index, because operator[] on a mutable object would
    // insert the missing key as null.
    if (!tips.is_object() || !tips.contains("activityStateVOs") || !tips["activityStateVOs"].is_array()) return;
    for (Json& e : tips["activityStateVOs"]) {
        if (e.is_object() && JsonRecord::getInt(e, "id") == id) e["state"] = 2;
    }
}

void sortByOrder(Json& list, const std::function<int64_t(int64_t id)>& orderOf) {
    if (!list.is_array()) {
        list = Json::array();
        return;
    }
    // Sorting (order, index) pairs calls orderOf once per entry instead of at each comparison, and
    // moves every record just once. Orders 3, 1, 3 become (3,0), (1,1), (3,2) and sort to indexes
    // 1, 0, 2; only the order is compared, so ties keep their places.
    std::vector<Json> entries(list.begin(), list.end());
    std::vector<std::pair<int64_t, size_t>> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) keys.emplace_back(orderOf(JsonRecord::getInt(entries[i], "type")), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Json sorted = Json::array();
    for (const auto& [order, i] : keys) sorted.push_back(std::move(entries[i]));
    list = std::move(sorted);
}

bool removeFirst(Json& list, int64_t type) {
    if (!list.is_array()) return false;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (JsonRecord::getInt(*it, "type") == type) {
            // The erase invalidates the iterator, so the function returns at once instead of
            // continuing the loop.
            list.erase(it);
            return true;
        }
    }
    return false;
}

}  // namespace ActivityState
