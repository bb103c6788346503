#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/util/JsonRecord.h"
#include "engine/Types.h"

// One of the player's marches as the server sends it (list reply, speed-up
// and recall replies, pushes), keyed by `troopId`. The client counts its time
// down, or its gathered amount up, between server updates.

// The march states (`type`).
namespace MarchState {
inline constexpr int64_t kMarching = 1;      // to a target
inline constexpr int64_t kGathering = 2;     // at a resource point
inline constexpr int64_t kReturning = 3;     // home
inline constexpr int64_t kStandingBy = 4;    // at an ally's base
inline constexpr int64_t kDefending = 5;     // an ally's base, as its garrison
inline constexpr int64_t kToGarrison = 6;    // marching to a garrison
inline constexpr int64_t kFromGarrison = 7;  // returning from a garrison
inline constexpr int64_t kStrongpoint = 8;   // holding a territory strongpoint

inline bool valid(int64_t type) { return type >= kMarching && type <= kStrongpoint; }
// The states whose button is a speed-up paid in gold (time counted down).
inline bool countsTime(int64_t type) {
    return type == kMarching || type == kReturning || type == kToGarrison || type == kFromGarrison;
}
}  // namespace MarchState

// One unit stack of a march: `id` 0 is an empty slot.
struct MarchArmVO {
    int64_t id = 0;
    int64_t index = 0;  // slot 1..6
    int64_t count = 0;
    engine::Json extra = engine::Json::object();
    template <class S, class V>
    static void fields(S& s, V& v) {
        v("id", s.id);
        v("index", s.index);
        v("count", s.count);
    }
};

// What one countdown step draws.
struct MarchStep {
    std::string text;
    double percent = 100;
    bool finished = true;
};

struct WorldTroopInfo {
    int64_t troopId = 0;
    int64_t type = 0;
    double time = 0;     // left of the current leg (states 1, 3, 6, 7)
    double allTime = 0;  // the whole leg
    double nowRes = 0;   // gathered so far (state 2)
    double maxRes = 0;   // the load
    double resGather = 0;
    int64_t resType = 0;  // target cell kind: 1..5 resources, 6..11 rebel camps
    int64_t resLv = 0;
    std::string atkPlayer;
    int64_t atklv = 0;
    int64_t x = 0;
    int64_t y = 0;
    int64_t sId = 0;  // the strongpoint held in state 8
    std::vector<MarchArmVO> arms;
    engine::Json extra = engine::Json::object();

    template <class S, class V>
    static void fields(S& s, V& v) {
        v("troopId", s.troopId);
        v("type", s.type);
        v("time", s.time);
        v("allTime", s.allTime);
        v("nowRes", s.nowRes);
        v("maxRes", s.maxRes);
        v("resGather", s.resGather);
        v("resType", s.resType);
        v("resLv", s.resLv);
        v("atkPlayer", s.atkPlayer);
        v("atklv", s.atklv);
        v("x", s.x);
        v("y", s.y);
        v("sId", s.sId);
        v("arms", s.arms);
    }

    static WorldTroopInfo fromJson(const engine::Json& j) { return JsonRecord::read<WorldTroopInfo>(j); }
    engine::Json toJson() const { return JsonRecord::write(*this); }
    // Copies every field present in the change onto the record; absent
    // fields keep their values.
    void merge(const engine::Json& change);

    // One countdown step after `elapsed` seconds, rounded to the nearest
    // whole second: the time counted down (states 1, 3, 6, 7) or the gathered
    // amount up (state 2), on the record itself. Elapsed 0 only draws.
    MarchStep step(double elapsed);
    // The row's text and bar for the values held, changing nothing.
    MarchStep look() const;
    // Progress of the leg or of the gathering, 0..100; a total of 0 counts as done.
    double percent() const;
    // Seconds of gathering left: ceil((maxRes - nowRes) / resGather); 0 when
    // full or when nothing is gathered per second.
    double gatherSecondsLeft() const;
    // The speed-up's price: one gold per started minute of `time`.
    long long speedUpPrice() const;
    bool gatheringFull() const { return nowRes >= maxRes; }
};

// The row name: the strongpoint's kind and name (state 8); otherwise the
// target player with its level, or the target kind with its level, then the
// cell "(x,y)".
std::string getName(const WorldTroopInfo& march);
// The text key of a target kind (`resType`); absent outside 1..11.
std::optional<std::string> resourceNameKey(int64_t resType);
// The text key naming a state in the detail window ("march_state" and the state).
std::string marchStateKey(int64_t type);

// The fields of a reply or push body that are there, each under its record
// name: pairs of (record name, body name).
engine::Json renamedFields(const engine::Json& body, std::initializer_list<std::pair<const char*, const char*>> fields);

// The request behind a state's button.
struct MarchRequest {
    const char* action = "";
    const char* method = "";
};
// Absent for a state outside 1..8.
std::optional<MarchRequest> requestOf(int64_t type);

// A reply read into the change it passes on (to TroopsView::serverSetTask),
// with the player-record fields it sets.
struct MarchChange {
    engine::Json data = engine::Json::object();
    std::optional<int64_t> repairCount;
    bool remove = false;
    engine::Json playerFields = engine::Json::object();  // record key -> value
};
// The reply of the request of that method, as the list and the bar read it.
MarchChange readReply(const std::string& method, const engine::Json& reply);

// The marches held by a list, keyed by troopId. Rows keep only the id and
// look the record up here, so a dropped march leaves nothing dangling.
class MarchBook {
public:
    // A fresh list reply: records without a troopId are left out (logged).
    void reset(const engine::Json& list);
    WorldTroopInfo* find(int64_t troopId);
    const WorldTroopInfo* find(int64_t troopId) const;
    bool remove(int64_t troopId);
    void clear() { marches_.clear(); }
    size_t size() const { return marches_.size(); }
    bool empty() const { return marches_.empty(); }
    const std::map<int64_t, WorldTroopInfo>& all() const { return marches_; }

private:
    std::map<int64_t, WorldTroopInfo> marches_;
};
