/*
 * Answers the requests for two reward events and for the notice text. Event data sits in fixed
 * tables; what a role has already claimed is kept in the role's body, while test-adjustable values
 * (notice mode, time left, world progress) live in a state object per World. The listing handlers
 * derive a state from both, and the claiming handlers check the same conditions again before they
 * credit and mark the claim. Building the TCP handlers replaces that state object, so the setters
 * must be called after installation to have an effect.
 */
#include "devserver/Notices.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>

#include "Impl.h"
#include "ResultCodes.h"
#include "Role.h"
#include "devserver/BagShop.h"
#include "devserver/Parts.h"

namespace devserver {

namespace {

using codes::kInvalid;
using codes::kNotMet;

// Members of the role body that record claims, as objects in which a key with the value 1 marks a
// claimed reward. Renaming either would make earlier claims look open again.
constexpr const char* kLvupState = "lvupActivity";
constexpr const char* kMonthState = "monthMissions";
// The reward type decides the destination in credit(): this one goes to the bag, the next one to
// the body's parts state.
constexpr int64_t kRewardItem = 1;
constexpr int64_t kRewardPart = 5;

struct Reward {
    int64_t type, id, count;
};

struct LvRow {
    int64_t lv, gold;
    std::vector<Reward> items;
};

// The level rows of the level-up event, in display order.
const std::vector<LvRow>& lvRows() {
    static const std::vector<LvRow> rows = {
        {5, 100, {{kRewardItem, 42, 5}, {kRewardItem, 43, 1}}},
        {10, 200, {{kRewardItem, 65, 10}, {kRewardItem, 45, 1}}},
        {15, 0, {{kRewardItem, 42, 10}, {kRewardItem, 43, 2}, {kRewardItem, 65, 10}, {kRewardItem, 102, 2}}},
        {20, 500, {{kRewardItem, 68, 5}}},
        {30, 1000, {}},
    };
    return rows;
}

// A mission is done when its progress reaches needNum. The position in the list, counted from 1,
// is what a claim names, so reordering rows would change the meaning of stored keys.
struct Mission {
    int64_t type, needNum;
    std::vector<Reward> gifts;
};

// The two missions of every monthly event: the world map, then the gold recharged.
const std::vector<Mission>& missions() {
    static const std::vector<Mission> list = {
        {1, 10, {{kRewardItem, 42, 20}, {kRewardItem, 43, 5}, {kRewardPart, 1, 1}}},
        {2, 300, {{kRewardItem, 102, 5}, {kRewardItem, 65, 20}, {kRewardItem, 68, 10}, {kRewardPart, 2, 1}}},
    };
    return list;
}

// Accepts the two closed ranges 52 to 56 and 86 to 88; 57 or 85 is refused by both monthly
// handlers.
bool monthlyEvent(int64_t atype) { return (atype >= 52 && atype <= 56) || (atype >= 86 && atype <= 88); }

// Settings for one World. Its mutex guards the three fields below, so they are read and written
// under it.
struct NoticeState {
    std::mutex mu;
    NoticeMode mode = NoticeMode::Text;
    // Seconds: 6 days and 5 hours, which is 518400 + 18000 = 536400. Nothing here counts it down;
    // it is reported as set.
    int64_t lvupTimeLeft = 6 * 86400 + 5 * 3600;
    std::map<std::pair<int64_t, int64_t>, int64_t> worldProgress;  // (role, atype) -> progress
};

// Made fresh with the game handlers, so a new server at an old address starts clean.
std::shared_ptr<NoticeState> stateOf(const World& world, bool fresh = false) {
    static std::mutex mu;
    // Keyed by address. The shared pointer lets a request that already holds the old state finish
    // with it after a fresh one has taken its place.
    static std::map<const World*, std::shared_ptr<NoticeState>> all;
    std::lock_guard lk(mu);
    auto& s = all[&world];
    if (!s || fresh) s = std::make_shared<NoticeState>();
    return s;
}

// Returns a reference into the body, so a write through it changes the role. A missing or
// non-object value is replaced by an empty object first.
Json& memberObject(Json& body, const char* key) {
    Json& s = body[key];
    if (!s.is_object()) s = Json::object();
    return s;
}

bool taken(const Json& record, const std::string& key) { return wholeValue(memberOf(record, key.c_str())) == 1; }

// Credits the items to the bag and the parts to the body; false (nothing
// credited to the bag) when the bag refuses.
bool credit(World& world, Role& role, const std::vector<Reward>& rewards) {
    // Counts are summed by id, so the bag is asked once for the whole reward and accepts or
    // refuses it as a unit.
    std::map<int64_t, int64_t> items;
    for (const Reward& r : rewards)
        if (r.type == kRewardItem) items[r.id] += r.count;
    // The bag goes first because it is the step that can refuse; parts are added after it, so a
    // refusal leaves the body untouched. A reward without items skips the bag altogether.
    if (!items.empty() && !changeBag(world, role.id, items)) return false;
    for (const Reward& r : rewards) {
        if (r.type != kRewardPart) continue;
        addPartsToBody(role.body, r.id, r.count);
        role.changed = true;
    }
    return true;
}

// The state passed in is 0 for a level not reached, 1 for claimable and 2 for claimed.
Json lvRowJson(const LvRow& row, int64_t state) {
    Json items = Json::array();
    for (const Reward& r : row.items) items.push_back({{"type", r.type}, {"id", r.id}, {"count", r.count}});
    return {{"lv", row.lv}, {"gold", row.gold}, {"rewarItemsVOs", items}, {"state", state}};
}

// Same rewards as in a level row but under other field names: baseId and num here, id and count
// there.
Json giftsJson(const std::vector<Reward>& rewards) {
    Json out = Json::array();
    for (const Reward& r : rewards) out.push_back({{"type", r.type}, {"baseId", r.id}, {"num", r.count}});
    return out;
}

// A type 1 mission uses the progress set for this role and event, or 3 when none was set, which is
// below the 10 needed. Other types use the role's vipExp, with negative values raised to 0,
// whatever the event.
int64_t missionProgress(NoticeState& s, const Role& role, int64_t atype, const Mission& m) {
    if (m.type != 1) return std::max<int64_t>(0, role.get("vipExp"));
    std::lock_guard lk(s.mu);
    auto it = s.worldProgress.find({role.id, atype});
    return it == s.worldProgress.end() ? 3 : it->second;
}

// The index counts from 1, so the first mission of event 52 is "52:1". Listing and claiming must
// build the key alike, or claimed rewards would show as open.
std::string missionKey(int64_t atype, size_t index) { return std::to_string(atype) + ":" + std::to_string(index); }

}  // namespace

void setNoticeMode(const World& world, NoticeMode mode) {
    auto s = stateOf(world);
    std::lock_guard lk(s->mu);
    s->mode = mode;
}

// Stored without a range check: 10 or more makes the world map mission claimable, and the listing
// caps what it shows.
void setMonthWorldProgress(World& world, int64_t playerId, int64_t atype, int64_t progress) {
    auto s = stateOf(world);
    std::lock_guard lk(s->mu);
    s->worldProgress[{playerId, atype}] = progress;
}

void setLvupTimeLeft(const World& world, int64_t seconds) {
    auto s = stateOf(world);
    std::lock_guard lk(s->mu);
    s->lvupTimeLeft = seconds;
}

// The returned handlers hold a reference to the world, which must outlive them. They look the
// state up anew on each request rather than keeping it.
std::map<std::pair<std::string, std::string>, TcpHandler> noticeHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    stateOf(world, true);

    h[{"LvupActivityAction", "OpenActivity"}] = [&world](const TcpRequest& req) {
        auto state = stateOf(world);
        return onRole(world, req, [&](Role& role) {
            const Json& record = memberOf(role.body, kLvupState);
            const int64_t lv = role.get("lv");
            Json rows = Json::array();
            for (const LvRow& row : lvRows()) {
                // A claim outranks the level. A role at level 12 that has claimed row 5 gets 2, 1,
                // 0, 0, 0 down the list.
                const int64_t s = taken(record, std::to_string(row.lv)) ? 2 : lv >= row.lv ? 1 : 0;
                rows.push_back(lvRowJson(row, s));
            }
            int64_t left = 0;
            {
                std::lock_guard lk(state->mu);
                left = state->lvupTimeLeft;
            }
            return Reply::ok({{"time", left}, {"activityVOs", rows}});
        });
    };

    h[{"LvupActivityAction", "getActivityLvUpReward"}] = [&world](const TcpRequest& req) {
        return onRole(world, req, [&](Role& role) {
            const auto lv = intField(req.data, "lv");
            // A missing or unreadable lv matches no row and so ends in kInvalid, as does a level
            // without a row.
            const auto row =
                std::find_if(lvRows().begin(), lvRows().end(), [&](const LvRow& r) { return lv && r.lv == *lv; });
            if (row == lvRows().end()) return Reply::withCode(kInvalid);
            const std::string key = std::to_string(row->lv);
            if (role.get("lv") < row->lv || taken(memberOf(role.body, kLvupState), key))
                return Reply::withCode(kNotMet);
            // The claim is recorded after the credit succeeds, so a refused bag leaves gold and
            // record as they were and the role can try again.
            if (!credit(world, role, row->items)) return Reply::withCode(kInvalid);
            if (row->gold > 0) role.add("gold", row->gold);
            memberObject(role.body, kLvupState)[key] = 1;
            role.changed = true;
            return Reply::ok({{"state", 1}, {"gold", role.get("gold")}});
        });
    };

    h[{"ActivityMonthCommanderAction", "open"}] = [&world](const TcpRequest& req) {
        auto state = stateOf(world);
        return onRole(world, req, [&](Role& role) {
            const auto atype = intField(req.data, "atype");
            if (!atype || !monthlyEvent(*atype)) return Reply::withCode(kInvalid);
            const Json& record = memberOf(role.body, kMonthState);
            Json list = Json::array();
            for (size_t i = 0; i < missions().size(); ++i) {
                const Mission& m = missions()[i];
                const int64_t now = missionProgress(*state, role, *atype, m);
                // As for levels, 2 is claimed, 1 claimable and 0 unfinished. The uncapped progress
                // is compared here, while nowNum is capped: 450 of 300 is shown as 300.
                const int64_t s = taken(record, missionKey(*atype, i + 1)) ? 2 : now >= m.needNum ? 1 : 0;
                list.push_back({{"type", m.type},
                                {"needNum", m.needNum},
                                {"nowNum", std::min(now, m.needNum)},
                                {"state", s},
                                {"gifts", giftsJson(m.gifts)}});
            }
            return Reply::ok({{"list", list}});
        });
    };

    h[{"ActivityMonthCommanderAction", "getReward"}] = [&world](const TcpRequest& req) {
        auto state = stateOf(world);
        return onRole(world, req, [&](Role& role) {
            const auto atype = intField(req.data, "atype");
            const auto index = intField(req.data, "type");
            // The range is checked before the cast to size_t below, where 0 or a negative index
            // would wrap to a huge position.
            if (!atype || !monthlyEvent(*atype) || !index || *index < 1 ||
                *index > static_cast<int64_t>(missions().size()))
                return Reply::withCode(kInvalid);
            const Mission& m = missions()[static_cast<size_t>(*index - 1)];
            const std::string key = missionKey(*atype, static_cast<size_t>(*index));
            // The same key and progress as in the listing decide the claim, so whatever is shown
            // with state 1 can be claimed here.
            if (taken(memberOf(role.body, kMonthState), key) || missionProgress(*state, role, *atype, m) < m.needNum)
                return Reply::withCode(kNotMet);
            if (!credit(world, role, m.gifts)) return Reply::withCode(kInvalid);
            memberObject(role.body, kMonthState)[key] = 1;
            role.changed = true;
            return Reply::ok({{"state", 1}});
        });
    };
    return h;
}

std::map<std::pair<std::string, std::string>, HttpHandler> noticeHttpHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, HttpHandler> h;
    h[{"notice.php", ""}] = [&world](const HttpRequest&) {
        auto state = stateOf(world);
        NoticeMode mode;
        {
            // The lock covers just the copy of the mode; the reply is built after it is released.
            std::lock_guard lk(state->mu);
            mode = state->mode;
        }
        if (mode == NoticeMode::NotFound) return HttpReply::status404();
        return HttpReply::text(mode == NoticeMode::Empty ? std::string() : world.notice());
    };
    return h;
}

// Installing resets the World's notice state through noticeHandlers(), so a mode or progress set
// earlier is lost.
void installNoticeHandlers(DevServer& server) {
    for (auto& [key, handler] : noticeHandlers(server.world())) server.setHandler(key.first, key.second, handler);
    for (auto& [key, handler] : noticeHttpHandlers(server.world()))
        server.setHttpHandler(key.first, key.second, handler);
}

}  // namespace devserver
