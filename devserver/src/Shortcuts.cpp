/*
 * Sums up a role's running work for the client, and stores and pushes notices to the role's game
 * links. The summary starts from the stored body: for a building listed there above level 0, the
 * matching queue or research handler is asked through ask, and its answer is cut down to one job
 * with an id and a remaining time. shortcutHandlers answers with that summary alone or sets it
 * inside the full interface reply. The push functions write to the world first and send
 * afterwards, so a later read of the body agrees with what the links were told.
 */
#include "devserver/Shortcuts.h"

#include <array>
#include <optional>
#include <vector>

#include "Impl.h"
#include "Role.h"
#include "ResultCodes.h"
#include "devserver/City.h"

namespace devserver {

namespace {

constexpr int64_t kWorkshop = 8;
constexpr int64_t kScienceCentre = 5;
constexpr int64_t kRefit = 11;
// The order here is the order of the entries under "tf".
constexpr std::array<int64_t, 3> kFactories = {2, 3, kRefit};
constexpr int64_t kResearching = 1;

int64_t num(const Json& obj, const char* key) { return obj.is_object() ? intField(obj, key).value_or(0) : 0; }

double seconds(const Json& obj, const char* key) {
    if (!obj.is_object()) return 0;
    const auto it = obj.find(key);
    return it != obj.end() && it->is_number() ? it->get<double>() : 0;
}

// Returns a reference into obj, or to one shared null when the key is absent. The owner of obj
// must outlive the result, so don't keep the result of a call made on a temporary.
const Json& member(const Json& obj, const char* key) {
    static const Json none;
    if (!obj.is_object()) return none;
    const auto it = obj.find(key);
    return it == obj.end() ? none : *it;
}

// A base building's level in the body; 0 when the role has none.
int64_t levelOf(const Json& body, int64_t templateId) {
    const Json& list = member(body, "middleInterfaceVOs");
    if (!list.is_array()) return 0;
    for (const Json& b : list) {
        if (num(b, "templateId") == templateId) return num(b, "buildLv");
    }
    return 0;
}

// The body of the answer another handler gives on the same link; null when it refuses.
Json ask(const AskHandler& handler, const TcpRequest& on, const char* action, const char* method, Json data) {
    if (!handler) return Json();
    // The copy keeps the connection of the incoming request, so the other handler answers for the
    // same link; only the action, method and payload are replaced.
    TcpRequest req = on;
    req.action = action;
    req.method = method;
    // The text is made before data is moved into the request; the other way round it would be
    // dumped from a moved-from value.
    req.json = data.dump();
    req.data = std::move(data);
    const Reply reply = handler(req);
    if (reply.frames.empty() || reply.frames.front().code != 1) return Json();
    return reply.frames.front().body;
}

Json job(int64_t baseId, double remainTime) { return {{"baseId", baseId}, {"remainTime", remainTime}}; }

// The first job of a production queue's answer ({list: [...]}): the running one.
Json runningJob(const Json& queue) {
    const Json& list = member(queue, "list");
    if (list.is_array()) {
        for (const Json& j : list) {
            // The head of the queue is enough: for jobs 5 with 40 seconds and 6 with 90 seconds
            // the result is baseId 5 and remainTime 40. Entries that are not objects are skipped.
            if (j.is_object()) return job(num(j, "baseId"), seconds(j, "remainTime"));
        }
    }
    // An empty queue and a refused request both end here, as baseId 0 with no time left.
    return job(0, 0);
}

Json runningResearch(const Json& answer) {
    // {techs: {techs: [...]}}, the list as getTechnologyList answers it.
    const Json* list = &member(answer, "techs");
    // Steps down one level only if "techs" is itself an object, so a plain list directly under
    // "techs" is read too.
    if (list->is_object()) list = &member(*list, "techs");
    if (list->is_array()) {
        for (const Json& tech : *list) {
            if (num(tech, "state") == kResearching) {
                return {{"type", num(tech, "type")}, {"remainTime", seconds(tech, "remainTime")}};
            }
        }
    }
    return {{"type", 0}, {"remainTime", 0}};
}

// Asks the queue of one factory. The templateId is added because the entries end up in one list,
// where the job alone would not tell the factories apart.
Json factoryJob(int64_t factory, const AskHandler& handler, const TcpRequest& on) {
    const char* action = factory == kRefit ? "ReformFactoryAction" : "TankFactoryAction";
    Json entry = runningJob(ask(handler, on, action, "getProduceQueue", {{"buildId", factory}}));
    entry["templateId"] = factory;
    return entry;
}

// A missing key means that the role lacks the building, while a key holding a zero job means that
// the building stands but no job was reported. Callers rely on levels in the body passed in, not
// on what the handlers change meanwhile.
Json shortcutRecord(const Json& body, const AskHandler& handler, const TcpRequest& on) {
    Json record = Json::object();
    if (levelOf(body, kWorkshop) > 0) {
        record["df"] = runningJob(ask(handler, on, "DeviceFactoryAction", "getProduceQueue", {{"buildId", kWorkshop}}));
    }
    if (levelOf(body, kScienceCentre) > 0) {
        record["tc"] = runningResearch(ask(handler, on, "TechnologyAction", "getTechnologyList", Json()));
    }
    Json factories = Json::array();
    for (int64_t factory : kFactories) {
        if (levelOf(body, factory) > 0) factories.push_back(factoryJob(factory, handler, on));
    }
    if (!factories.empty()) record["tf"] = std::move(factories);
    // Troops out: the marches the world keeps, or a stored entry.
    if (const Json& marches = member(body, "worldTroops"); marches.is_array() && !marches.empty()) {
        record["ts"] = {{"troops", marches.size()}};
    } else if (const Json& out = member(member(body, "shortcutInfo"), "ts"); !out.is_null()) {
        record["ts"] = out;
    }
    return record;
}

// One player can hold several links at once, so the pushes go to a list, empty when the player is
// offline.
std::vector<int> linksOf(DevServer& server, int64_t playerId) {
    std::vector<int> out;
    for (int id : server.connections(Side::Game)) {
        if (server.world().link(id).playerId == playerId) out.push_back(id);
    }
    return out;
}

// Stores the body's part, then pushes to the role's links.
bool storeAndPush(DevServer& server, int64_t playerId, const char* key, const Json& part, const std::string& name,
                  const Json& push) {
    // False has two meanings: the role has no stored body and nothing was written, or the part was
    // stored but no link was there to receive the push.
    if (!server.world().interfaceOf(playerId)) return false;
    server.world().patchInterface(playerId, {{key, part}});
    const auto links = linksOf(server, playerId);
    for (int id : links) server.pushTo(id, name, push);
    return !links.empty();
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> shortcutHandlers(World& world, AskHandler handler) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    // The world is held by reference and must outlive the returned map; the ask handler is copied
    // into each closure.
    h[{"InterfaceAction", "getShortcutInfo"}] = [&world, handler](const TcpRequest& req) {
        auto role = roleOf(world, req);
        if (!role) return Reply::withCode(codes::kNoSession);
        return Reply::ok(shortcutRecord(role->body, handler, req));
    };
    h[{"InterfaceAction", "loadInterface"}] = [&world, handler](const TcpRequest& req) {
        auto role = roleOf(world, req);
        if (!role) return Reply::withCode(codes::kNoSession);
        Json shortcuts = shortcutRecord(role->body, handler, req);
        // Asking for the jobs settles finished ones into the body (units made, levels reached).
        role = roleOf(world, req);
        if (!role) return Reply::withCode(codes::kNoSession);
        Json reply = loadInterfaceReply(role->body);
        // Set after the reply is built, so the fresh record replaces any entry of that name.
        reply["shortcutInfo"] = std::move(shortcuts);
        return Reply::ok(std::move(reply));
    };
    return h;
}

bool pushProductionStop(DevServer& server, int64_t playerId, int64_t deBuffId, int64_t seconds) {
    const auto body = server.world().interfaceOf(playerId);
    if (!body) return false;
    // Works on a copy of the stored tips, so the other hints survive and only the two debuff
    // fields change.
    Json tips = member(*body, "getGametipsVO");
    if (!tips.is_object()) tips = Json::object();
    tips["deBuffId"] = deBuffId;
    tips["deBuffTime"] = seconds;
    // Stored before the links are served, so a handler that reads the body below finds the new
    // debuff.
    server.world().patchInterface(playerId, {{"getGametipsVO", tips}});
    const auto links = linksOf(server, playerId);
    for (int id : links) {
        // The whole record as the link would get it, job fields included.
        TcpRequest req;
        req.connection = id;
        req.action = "InterfaceAction";
        req.method = "getGametips";
        req.json = "null";
        const auto answer = server.defaultHandler(req.action, req.method);
        const Reply reply = answer ? answer(req) : Reply::none();
        const bool answered = !reply.frames.empty() && reply.frames.front().code == 1;
        // If the handler is absent or refuses, the link still gets the tips just stored.
        server.pushTo(id, "notifyGameTips", answered ? reply.frames.front().body : tips);
    }
    return !links.empty();
}

// The whole list is stored, but the push carries only the new march: with two marches stored, a
// third makes a list of three and a push of one.
bool pushIncomingMarch(DevServer& server, int64_t playerId, const Json& march) {
    const auto body = server.world().interfaceOf(playerId);
    if (!body) return false;
    Json marches = member(*body, "atkWorldInfoVOs");
    if (!marches.is_array()) marches = Json::array();
    marches.push_back(march);
    return storeAndPush(server, playerId, "atkWorldInfoVOs", marches, "notifyAtkWorld", march);
}

bool pushGarrisons(DevServer& server, int64_t playerId, const Json& garrisons) {
    // The list replaces the stored one outright, and input that is not an array clears it.
    const Json list = garrisons.is_array() ? garrisons : Json::array();
    return storeAndPush(server, playerId, "garrisonTroopVOs", list, "notifyGarrisonInfo", {{"garrisonTroopVOs", list}});
}

}  // namespace devserver
