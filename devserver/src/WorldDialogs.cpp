/*
 * Answers the requests behind the world map's dialogs: spying on a cell, travel time, searching
 * around a point, the world task and a role's favourites. worldDialogHandlers pairs each action
 * and method name with a function, and installWorldDialogHandlers registers them on the server. A
 * handler first finds the role of the request, then checks the fields, then reads the World and,
 * where something changes, patches it. One State, whose mutex is held for the whole call, is
 * shared by the handlers, so they run one at a time. pushTaskWorldToAll stands apart: it stores a
 * new world task for the connected roles and pushes it to them.
 */
#include "devserver/WorldDialogs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "Impl.h"
#include "ResultCodes.h"
#include "Role.h"
#include "TimeText.h"
#include "devserver/Marches.h"
#include "devserver/WorldMap.h"

namespace devserver {

namespace {

using namespace codes;

// The key in a role's body that holds its list of favourites.
constexpr const char* kFavourites = "worldCollectVOs";
constexpr int64_t kAvatars = 6;  // the client's avatar list

std::string textOf(const Json& obj, const char* key) {
    const Json& v = memberOf(obj, key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

// Infinite and NaN values read as 0, so the clamping and rounding done with the result work on a
// finite number.
double numberOf(const Json& obj, const char* key) {
    const Json& v = memberOf(obj, key);
    return v.is_number() && std::isfinite(v.get<double>()) ? v.get<double>() : 0;
}

// An unreadable field and a real 0 look the same here. The cell tests below build on that: no
// resType counts as 0, and no playerId means no owner.
int64_t intOf(const Json& obj, const char* key) { return intField(obj, key).value_or(0); }

bool onMap(int64_t x, int64_t y) { return x >= 0 && y >= 0 && x < kWorldSize && y < kWorldSize; }

// A whole number of the request, as a number (a float without fraction too) or as decimal text.
std::optional<int64_t> wholeOf(const Json& obj, const char* key) {
    const Json& v = memberOf(obj, key);
    return v.is_number_float() ? wholeValue(v) : intField(obj, key);
}

// Server (x, y) of the request on the map.
std::optional<std::pair<int64_t, int64_t>> cellOf(const Json& data) {
    const auto x = wholeOf(data, "x"), y = wholeOf(data, "y");
    // Coordinates run from 0 to kWorldSize - 1. One bad coordinate makes the whole cell unusable.
    if (!x || !y || !onMap(*x, *y)) return std::nullopt;
    return std::make_pair(*x, *y);
}

// The three tests exclude each other: resType 0 with an owner is a base, 1 to 5 a point, 6 to 11 a
// camp. Empty ground, with resType 0 and no owner, matches none of them.
bool isBase(const Json& cell) { return intOf(cell, "resType") == 0 && intOf(cell, "playerId") != 0; }
bool isPoint(const Json& cell) { return intOf(cell, "resType") >= 1 && intOf(cell, "resType") <= 5; }
bool isCamp(const Json& cell) { return intOf(cell, "resType") >= 6 && intOf(cell, "resType") <= 11; }

// What the server keeps between requests beside the World; every handler of
// the module holds `mu`, so a role's read-change-write steps do not interleave.
struct State {
    // Taken before any World call; the World then takes its own lock inside each call.
    std::mutex mu;
    // Counts within this State, so record numbers start again at 1 when the handlers are built
    // anew.
    int64_t nextRecord = 1;
    // Per role: the last search's centre and the batch it was given.
    std::map<int64_t, std::pair<std::pair<int64_t, int64_t>, size_t>> searches;
};

// ---- spyonWorld -----------------------------------------------------------------

std::string utcNow() { return timeText("%Y-%m-%d %H:%M:%S", true); }

// A role's resources above its protected amount.
Json robOfRole(const Json& info) {
    // Pairs the name used in the reply with the name of the role's field; "fe" and "taitan" differ
    // from "ferrum" and "titanium".
    static constexpr std::array<std::pair<const char*, const char*>, 5> kRob = {
        {{"fe", "ferrum"}, {"oil", "oil"}, {"lead", "lead"}, {"taitan", "titanium"}, {"crystal", "crystal"}}};
    const int64_t kept = std::max<int64_t>(0, intOf(info, "protect"));
    Json rob = Json::object();
    // The same protected amount is taken off each resource separately. With protect 1000, oil 2500
    // leaves 1500 and lead 400 leaves 0.
    for (const auto& [key, field] : kRob) rob[key] = std::max<int64_t>(0, intOf(info, field) - kept);
    return rob;
}

// A stranger's base holds amounts that grow with its level.
Json robOfStranger(int64_t lv) {
    return {{"fe", lv * 3000}, {"oil", lv * 2500}, {"lead", lv * 2000}, {"taitan", lv * 1000}, {"crystal", lv * 1500}};
}

// The role's defence line-up [{baseId, num, position}] as found troops.
Json armiesOfRole(const Json& body) {
    Json out = Json::array();
    const Json& line = memberOf(body, "defTroops");
    if (!line.is_array()) return out;
    for (const Json& e : line) {
        const auto id = intField(e, "baseId"), n = intField(e, "num"), p = intField(e, "position");
        // Entries with an unreadable field or a position outside 1 to 6 are left out; a negative
        // count is shown as 0.
        if (id && n && p && *p >= 1 && *p <= 6)
            out.push_back({{"id", *id}, {"index", *p}, {"count", std::max<int64_t>(0, *n)}});
    }
    return out;
}

// Three stacks made up from a number and a level, the same at every spy.
Json madeUpArmies(int64_t salt, int64_t lv) {
    Json out = Json::array();
    for (int64_t i = 0; i < 3; ++i) {
        // Nothing random goes in, so repeated spying shows the same troops. Salt 7 at level 3
        // gives ids 3, 4 and 5 with counts 60, 45 and 30. Level 0 counts as 1, so no stack is
        // empty.
        out.push_back(
            {{"id", 1 + (salt + i) % 5}, {"index", i + 1}, {"count", std::max<int64_t>(1, lv) * (20 - 5 * i)}});
    }
    return out;
}

// All refusals come before the payment, so a refused request costs nothing and uses up no record
// number.
Reply spyonWorld(World& world, State& state, const TcpRequest& req) {
    // Without a role the default Role stands in, and its id is compared with 0 to detect that. The
    // other handlers start the same way.
    const int64_t role = roleOf(world, req).value_or(Role{}).id;
    if (role == 0) return Reply::withCode(kNoSession);
    const auto at = cellOf(req.data);
    const auto type = wholeOf(req.data, "type");
    if (!at || !type || (*type != 1 && *type != 2)) return Reply::withCode(kInvalid);
    const Json cell = worldCell(world, at->first, at->second);
    const bool base = isBase(cell);
    // The type sent must fit what is on the cell now: 2 for a base, 1 for a point or camp. Empty
    // ground is refused for both.
    if (!(base ? *type == 2 : *type == 1 && (isPoint(cell) || isCamp(cell)))) return Reply::withCode(kInvalid);

    const Json info = world.playerInfo(role).value_or(Json::object());
    const int64_t holder = intOf(cell, "playerId");
    const int64_t guild = intOf(info, "guildId");
    // The role is not 0 here, so a cell without an owner cannot match.
    if (holder == role) return Reply::withCode(kSpyOwn);
    // Guild 0 means no guild; without that test two roles without a guild would count as allies.
    if (guild != 0 && intOf(cell, "guildId") == guild) return Reply::withCode(kSpyAlly);
    if (numberOf(cell, "protectTime") > 0) return Reply::withCode(kProtected);

    // A base keeps its level in "playerlv", points and camps in "lv". A negative level is raised
    // to 0, which also keeps the power in spyPrice defined.
    const int64_t level = std::max<int64_t>(0, intOf(cell, base ? "playerlv" : "lv"));
    // Whole crystal, never less than the price shown; the margin keeps 135 from becoming 136.
    const auto price = static_cast<int64_t>(std::ceil(spyPrice(*type, level) - 1e-9));
    const int64_t crystal = intOf(info, "crystal");
    if (crystal < price) return Reply::withCode(kNoResources);
    // Past this line nothing refuses the request. The patch touches crystal alone, and the shared
    // lock keeps another handler of this table from spending the same crystal in between.
    world.patchPlayerInfo(role, {{"crystal", crystal - price}});

    const int64_t recordId = state.nextRecord++;
    const std::string name = textOf(cell, "playerName");
    // Every kind of target gets the same set of fields. Those that depend on the kind start at
    // zero or empty and are filled in by the branches below.
    Json reply{{"crystal", crystal - price},
               {"recordId", recordId},
               {"type", *type},
               {"spyAdd", base ? 0 : intOf(cell, "resType")},
               {"point", std::to_string(at->first) + "," + std::to_string(at->second)},
               {"playerName", name},
               {"guildName", textOf(cell, "guildName")},
               {"terrainId", intOf(cell, "terrainId5")},
               {"time", utcNow()},
               {"defend", name},
               {"robVO", {{"fe", 0}, {"oil", 0}, {"lead", 0}, {"taitan", 0}, {"crystal", 0}}},
               {"yield", 0},
               {"nowGather", 0},
               {"spylv", isCamp(cell) ? level : 0},
               {"armies", Json::array()},
               {"canAtk", 1},
               {"x", at->first},
               {"y", at->second}};
    if (base) {
        // A holder with a body in the World shows its real resources and line-up. For others the
        // figures are made up from the level and the holder's id.
        const auto owner = world.interfaceOf(holder);
        if (owner) {
            reply["robVO"] = robOfRole(memberOf(*owner, "playerInfoVO"));
            reply["armies"] = armiesOfRole(*owner);
        } else {
            reply["robVO"] = robOfStranger(level);
            reply["armies"] = madeUpArmies(holder, level);
        }
    } else if (isPoint(cell)) {
        // One hour of gathering, as 2 x 3600 = 7200: a level 3 point gives 6 a second and so
        // yields 21600.
        reply["yield"] = 7200 * level;  // the marches gather 2 x lv a second
        reply["nowGather"] = std::max<int64_t>(0, intOf(cell, "nowGather"));
    } else {
        // The resType is the salt, so camps of one kind show the same troop ids at each level:
        // resType 6 gives 2, 3 and 4. The level changes just the counts.
        reply["armies"] = madeUpArmies(intOf(cell, "resType"), level);
    }
    return Reply::ok(std::move(reply));
}

// ---- getMoveTime ----------------------------------------------------------------

Reply getMoveTime(World& world, State&, const TcpRequest& req) {
    const int64_t role = roleOf(world, req).value_or(Role{}).id;
    if (role == 0) return Reply::withCode(kNoSession);
    const auto at = cellOf(req.data);
    if (!at) return Reply::withCode(kInvalid);
    return Reply::ok({{"time", marchLegSeconds(world, role, at->first, at->second)}});
}

// ---- searchWorld ----------------------------------------------------------------

Json hitOf(const World& world, const Json& cell) {
    const int64_t player = intOf(cell, "playerId");
    int64_t icon = 0;
    if (isBase(cell)) {
        const auto owner = world.playerInfo(player);
        // Holders the World does not know get an icon from 1 to 6 that stays the same for the same
        // id: player 14 gets 1 + 14 % 6 = 3.
        icon = owner ? intOf(*owner, "icon") : 1 + player % kAvatars;
    }
    return {{"x", intOf(cell, "x")},
            {"y", intOf(cell, "y")},
            {"playerId", player},
            {"icon", icon},
            {"combat", isBase(cell) ? intOf(cell, "combat") : 0},
            {"pName", textOf(cell, "playerName")},
            {"lv", intOf(cell, isBase(cell) ? "playerlv" : "lv")},
            {"resType", intOf(cell, "resType")}};
}

// Batch `batch` of the list, from the first again once it runs out.
Json batchOf(const std::vector<Json>& hits, size_t batch) {
    Json out = Json::array();
    // Without this return the batch count would be 0 and the modulo below would divide by zero.
    if (hits.empty()) return out;
    // Rounds up so that a partly filled last batch counts. If a batch held 5, then 12 hits would
    // make 3 batches, and batch 4 would wrap to 4 % 3 = 1, the hits 5 to 9.
    const size_t batches = (hits.size() + kSearchBatch - 1) / kSearchBatch;
    const size_t from = (batch % batches) * kSearchBatch;
    for (size_t i = from; i < std::min(hits.size(), from + kSearchBatch); ++i) out.push_back(hits[i]);
    return out;
}

// Finds the bases, points and camps around a place, nearest first, and returns one batch of each.
// Asking again for the same place moves on to the next batch.
Reply searchWorld(World& world, State& state, const TcpRequest& req) {
    const int64_t role = roleOf(world, req).value_or(Role{}).id;
    if (role == 0) return Reply::withCode(kNoSession);
    const auto mapX = wholeOf(req.data, "x"), mapY = wholeOf(req.data, "y");
    if (!mapX || !mapY) return Reply::withCode(kInvalid);
    // The request counts map coordinates from 1, the server from 0. A centre outside the map is
    // moved to the nearest edge rather than refused: 0 and 1 both become 0.
    const int64_t cx = std::clamp<int64_t>(*mapX - 1, 0, kWorldSize - 1);
    const int64_t cy = std::clamp<int64_t>(*mapY - 1, 0, kWorldSize - 1);

    Json cells = worldCellsIn(world, cx - kSearchRadius, cy - kSearchRadius, cx + kSearchRadius, cy + kSearchRadius);
    const auto far = [cx, cy](const Json& c) {
        const int64_t dx = intOf(c, "x") - cx, dy = intOf(c, "y") - cy;
        // The squared distance sorts in the same order as the distance itself and stays a whole
        // number.
        return dx * dx + dy * dy;
    };
    // Nearest first; the cells come row by row, so a stable sort keeps ties in that order.
    std::vector<Json> sorted(cells.begin(), cells.end());
    std::stable_sort(sorted.begin(), sorted.end(), [&far](const Json& a, const Json& b) { return far(a) < far(b); });
    std::vector<Json> players, points, camps;
    for (const Json& c : sorted) {
        // The searcher's own base is left out of the results.
        if (isBase(c) && intOf(c, "playerId") != role) players.push_back(hitOf(world, c));
        if (isPoint(c)) points.push_back(hitOf(world, c));
        if (isCamp(c)) camps.push_back(hitOf(world, c));
    }

    size_t batch = 0;
    auto [it, fresh] = state.searches.try_emplace(role, std::make_pair(std::make_pair(cx, cy), size_t{0}));
    // The first search, or one with a new centre, starts at batch 0; the same centre again takes
    // the next. The comparison uses the clamped centre, so two requests beyond the same edge can
    // count as the same place.
    if (!fresh) batch = it->second.first == std::make_pair(cx, cy) ? it->second.second + 1 : 0;
    it->second = {{cx, cy}, batch};
    // The three lists share one batch number but wrap by their own length. With three batches of
    // bases and one of camps, the third search shows the last bases and the same camps again.
    return Reply::ok({{"pSearchWorldInfoVOs", batchOf(players, batch)},
                      {"rSearchWorldInfoVOs", batchOf(points, batch)},
                      {"fSearchWorldInfoVOs", batchOf(camps, batch)}});
}

// ---- showTaskWorldInfo ----------------------------------------------------------

Reply showTaskWorldInfo(World& world, State&, const TcpRequest& req) {
    const int64_t role = roleOf(world, req).value_or(Role{}).id;
    if (role == 0) return Reply::withCode(kNoSession);
    const auto id = wholeOf(req.data, "id");
    if (!id) return Reply::withCode(kInvalid);
    // A named copy, because task below is a reference into it and must not outlive it.
    const Json body = world.interfaceOf(role).value_or(Json::object());
    const Json& task = memberOf(body, "taskWorldVO");
    const int64_t running = intOf(task, "taskId");
    // An id other than the running task's gets the same answer as no task at all.
    if (running == 0 || *id != running) return Reply::withCode(kGone);
    const int64_t max = intOf(task, "max") > 0 ? intOf(task, "max") : kWorldTaskGoal;
    // "pro" in the stored task is the overall progress from 0 to 1. With max 200 and pro 0.25, num
    // is 50.
    const auto num = static_cast<int64_t>(std::llround(std::clamp(numberOf(task, "pro"), 0.0, 1.0) * max));
    // Capped at num, so the share sent below cannot exceed 1. That "pro" is the role's part of
    // what is done, not the overall progress: 10 of 50 gives 0.2.
    const int64_t own = std::clamp<int64_t>(intOf(task, "playerover"), 0, num);
    return Reply::ok({{"id", running},
                      {"num", num},
                      {"max", max},
                      {"pro", num > 0 ? static_cast<double>(own) / static_cast<double>(num) : 0.0},
                      {"playerover", own}});
}

// ---- favourites -----------------------------------------------------------------

Json favouritesOf(const World& world, int64_t role) {
    // Returns a copy, so the handlers below can change it freely and must patch it back to keep
    // the result. A body without a list gives an empty one.
    const Json body = world.interfaceOf(role).value_or(Json::object());
    const Json& list = memberOf(body, kFavourites);
    return list.is_array() ? list : Json::array();
}

Reply listFavourites(World& world, State&, const TcpRequest& req) {
    const int64_t role = roleOf(world, req).value_or(Role{}).id;
    if (role == 0) return Reply::withCode(kNoSession);
    return Reply::ok(favouritesOf(world, role));
}

std::optional<int64_t> tagOf(const Json& data, const char* key) {
    const auto v = wholeOf(data, key);
    // Only 0 and 1 are accepted; any other value makes addFavourite refuse the request.
    return v && (*v == 0 || *v == 1) ? v : std::nullopt;
}

Reply addFavourite(World& world, State&, const TcpRequest& req) {
    const int64_t role = roleOf(world, req).value_or(Role{}).id;
    if (role == 0) return Reply::withCode(kNoSession);
    const auto at = cellOf(req.data);
    const Json& name = memberOf(req.data, "name");
    const auto res = tagOf(req.data, "resType"), army = tagOf(req.data, "armyType"),
               friends = tagOf(req.data, "friendType");
    if (!at || !name.is_string() || !res || !army || !friends) return Reply::withCode(kInvalid);
    Json list = favouritesOf(world, role);
    int64_t next = 1;
    // One above the highest id in the list: 1, 2 and 5 give 6, and an empty list gives 1. Gaps are
    // not filled, but the highest id comes up again after its entry was deleted.
    for (const Json& f : list) next = std::max(next, intOf(f, "id") + 1);
    Json entry{{"id", next},      {"name", name},      {"x", at->first},        {"y", at->second},
               {"resType", *res}, {"armyType", *army}, {"friendType", *friends}};
    list.push_back(entry);
    // The patch replaces this one key of the body, so the complete list has to be sent.
    world.patchInterface(role, {{kFavourites, list}});
    return Reply::ok({{"state", 1}, {"worldCollectVO", entry}});
}

// Keeps empty pieces and returns at least one: "a##b" gives "a", "" and "b". The pieces are views
// into s, so its text must outlive them.
std::vector<std::string_view> split(std::string_view s, char by) {
    std::vector<std::string_view> out;
    size_t from = 0;
    for (size_t at = s.find(by); at != std::string_view::npos; at = s.find(by, from)) {
        out.push_back(s.substr(from, at - from));
        from = at + 1;
    }
    out.push_back(s.substr(from));
    return out;
}

struct Edit {
    int64_t id;
    // An owned copy, since the parsed text is a temporary that is gone once parseEdits has
    // returned its edits.
    std::string name;
    // In the order of the text: resource, army, friend.
    std::array<int64_t, 3> tags;
};

// "id#name#res#army#friend_" per favourite; none for a malformed string.
std::optional<std::vector<Edit>> parseEdits(std::string_view s) {
    std::vector<Edit> out;
    // An empty text is valid and means no edits, which differs from the nullopt for a malformed
    // one.
    if (s.empty()) return out;
    if (s.back() != '_') return std::nullopt;
    // The closing "_" is cut off so that split does not report an empty last piece.
    // "3#Mine#1#0#0_5#Hill#0#1#0_" gives two edits.
    s.remove_suffix(1);
    for (std::string_view piece : split(s, '_')) {
        const auto fields = split(piece, '#');
        // Names are not escaped. A "#" in a name makes six fields, and a "_" cuts the piece short;
        // either way the whole text is refused.
        if (fields.size() != 5) return std::nullopt;
        Edit e{0, std::string(fields[1]), {}};
        const auto id = intText(std::string(fields[0]));
        if (!id) return std::nullopt;
        e.id = *id;
        for (size_t i = 0; i < 3; ++i) {
            if (fields[2 + i] != "0" && fields[2 + i] != "1") return std::nullopt;
            e.tags[i] = fields[2 + i] == "1" ? 1 : 0;
        }
        out.push_back(std::move(e));
    }
    return out;
}

Reply editFavourites(World& world, State&, const TcpRequest& req) {
    const int64_t role = roleOf(world, req).value_or(Role{}).id;
    if (role == 0) return Reply::withCode(kNoSession);
    const Json& text = memberOf(req.data, "editStr");
    const auto edits = text.is_string() ? parseEdits(text.get<std::string>()) : std::nullopt;
    if (!edits) return Reply::withCode(kInvalid);
    // The edits go into this copy and are stored after the last one has succeeded, so a bad id
    // anywhere leaves all favourites as they were.
    Json list = favouritesOf(world, role);
    std::set<int64_t> seen;
    for (const Edit& e : *edits) {
        // insert reports false for an id already seen, so a text that edits one favourite twice is
        // refused instead of letting the later edit win.
        if (!seen.insert(e.id).second) return Reply::withCode(kInvalid);
        auto it = std::find_if(list.begin(), list.end(), [&e](const Json& f) { return intOf(f, "id") == e.id; });
        if (it == list.end()) return Reply::withCode(kGone);
        (*it)["name"] = e.name;
        (*it)["resType"] = e.tags[0];
        (*it)["armyType"] = e.tags[1];
        (*it)["friendType"] = e.tags[2];
    }
    world.patchInterface(role, {{kFavourites, list}});
    return Reply::ok({{"state", 1}});
}

Reply deleteFavourite(World& world, State&, const TcpRequest& req) {
    const int64_t role = roleOf(world, req).value_or(Role{}).id;
    if (role == 0) return Reply::withCode(kNoSession);
    const auto id = wholeOf(req.data, "id");
    if (!id) return Reply::withCode(kInvalid);
    Json list = favouritesOf(world, role);
    auto it = std::find_if(list.begin(), list.end(), [&id](const Json& f) { return intOf(f, "id") == *id; });
    if (it == list.end()) return Reply::withCode(kGone);
    // The remaining favourites keep their ids and their order.
    list.erase(it);
    world.patchInterface(role, {{kFavourites, list}});
    return Reply::ok({{"state", 1}});
}

}  // namespace

double spyPrice(int64_t type, int64_t level) {
    // Not rounded here; spyonWorld rounds up when it charges. A level 1 point costs 135 and a
    // level 1 base 270. A level 10 base comes to about 5387.2, so 5388 is taken. Level 0 is free.
    return std::pow(static_cast<double>(level), 1.3) * 135.0 * static_cast<double>(type);
}

std::map<std::pair<std::string, std::string>, TcpHandler> worldDialogHandlers(World& world) {
    using Handler = Reply (*)(World&, State&, const TcpRequest&);
    static const std::array<std::pair<std::pair<const char*, const char*>, Handler>, 8> kHandlers = {{
        {{"WorldAction", "spyonWorld"}, &spyonWorld},
        {{"WorldAction", "getMoveTime"}, &getMoveTime},
        {{"WorldAction", "searchWorld"}, &searchWorld},
        {{"TaskAction", "showTaskWorldInfo"}, &showTaskWorldInfo},
        {{"WorldAction", "collectWorldInfo"}, &listFavourites},
        {{"WorldAction", "addCollectWorldInfo"}, &addFavourite},
        {{"WorldAction", "editWorldCollect"}, &editFavourites},
        {{"WorldAction", "deleteWorldCollect"}, &deleteFavourite},
    }};
    // Shared ownership keeps the State alive as long as any handler that captured it. Each call of
    // worldDialogHandlers makes a new one with its own lock, record numbers and search positions.
    auto state = std::make_shared<State>();
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    for (const auto& [key, fn] : kHandlers) {
        // The World is captured by reference and must outlive the handlers, while the State is
        // held by its shared pointer.
        h[{key.first, key.second}] = [&world, state, fn](const TcpRequest& req) {
            // Held until the handler returns, which makes its separate World reads and writes one
            // step as seen by the other handlers of this table.
            std::lock_guard lk(state->mu);
            return fn(world, *state, req);
        };
    }
    return h;
}

void installWorldDialogHandlers(DevServer& server) {
    for (auto& [key, handler] : worldDialogHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

// The result tells whether the push name belongs here, not whether anything was sent: a task that
// is not a record is logged and dropped, yet still gives true.
bool pushTaskWorldToAll(DevServer& server, std::string_view name, const Json& task) {
    constexpr std::string_view kTaskPush = "notifyTaskWorld";
    if (name != kTaskPush) return false;
    if (!task.is_object()) {
        server.log(std::string(kTaskPush) + ": the world task must be a record, not " + task.dump());
        return true;
    }
    World& world = server.world();
    for (int link : server.connections(Side::Game)) {
        const int64_t role = world.link(link).playerId;
        // Connections without a role have nobody to store the task for and get no push.
        if (role <= 0) continue;
        // Stored before the push, so a client that reacts with showTaskWorldInfo already finds the
        // new task. A role without a body still gets the push.
        if (auto body = world.interfaceOf(role)) {
            (*body)["taskWorldVO"] = task;
            world.setInterface(role, *body);
        }
        server.pushTo(link, std::string(kTaskPush), task);
    }
    return true;
}

}  // namespace devserver
