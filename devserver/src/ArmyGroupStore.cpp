// The army group's store, technologies with their donations, the daily
// welfare and the activity ranking, decided here from the asker's army group
// and role record: prices against the asker's contribution, limits and locks
// by the army group's level, donation costs by the asker's count of each
// resource, taken from the role before anything is granted.
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Impl.h"
#include "ResultCodes.h"
#include "Rewards.h"
#include "Role.h"
#include "devserver/ArmyGroups.h"

namespace devserver {

namespace {

using namespace codes;

// Technology ids run from 1 to this; techsOf creates exactly these and donate refuses others.
constexpr int kTechs = 17;
constexpr int64_t kTechMaxLv = 10;
// Counted per player and per resource, with resource and gold donations sharing the count.
constexpr int64_t kDonationMax = 20;
constexpr int64_t kActiveTotal = 12000;
// Cost of the next donation by how many of that resource the player has given: the first costs
// 50000, the sixth and later ones 60000000. kStepGold runs in step with it.
constexpr int64_t kStepRes[6] = {50000, 400000, 2400000, 12000000, 36000000, 60000000};
constexpr int64_t kStepGold[6] = {5, 10, 15, 20, 25, 30};

// The donation resources by type 1 to 5: the role's field, the reply's total and count names.
struct Resource {
    const char* field;
    const char* total;
    const char* count;
};
// Indexed by type - 1. The counts in State::donations use the same order, so entries must not be
// moved on their own.
constexpr Resource kResources[5] = {{"crystal", "crystal", "crycount"},
                                    {"ferrum", "fe", "fecount"},
                                    {"oil", "oil", "oilcount"},
                                    {"lead", "lead", "leadcount"},
                                    {"titanium", "titan", "titancount"}};

struct Tech {
    // exp is the progress within the current level, not a lifetime sum; donate subtracts the
    // threshold at each level gained.
    int64_t lv = 1;
    int64_t exp = 0;
};

// Points needed to leave a level: 20 at level 1, 100 at level 9.
int64_t expMaxOf(int64_t lv) { return 10 + 10 * lv; }

// Today's welfare of one member, in the order titanium, crystal, iron ore, oil, lead.
struct Welfare {
    std::array<int64_t, 5> got{};
    std::array<int64_t, 5> claimable{};
};

// Shared by the handlers of one armyGroupStoreHandlers call and kept in memory, so a new call
// starts from empty maps. Entries appear on first use, and mu must be held for any access.
struct State {
    std::mutex mu;
    std::map<std::pair<int64_t, std::string>, int64_t> exchanged;  // (player, "id_tab") -> count
    std::map<int64_t, std::map<int, Tech>> techs;                  // army group -> technologies
    std::map<int64_t, std::array<int64_t, 5>> donations;           // player -> count by resource
    std::map<int64_t, Welfare> welfare;
    std::map<int64_t, int64_t> dayActive;
};

const Json& storeRows() {
    // Static, so the returned reference stays valid when the table is missing.
    static const Json empty = Json::object();
    const Json* t = bundleTable("guildstore.json");
    return t && t->is_object() ? *t : empty;
}

std::optional<int64_t> wholeId(const std::string& s) {
    // Nine digits at most keeps stoll from overflowing, and the digit test rules out signs and
    // spaces.
    if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(s);
}

int64_t rowInt(const Json& row, const char* key) { return intField(row, key).value_or(0); }

// A missing table or row gives level 1; a row without the field gives 0 through rowInt. Both leave
// the technology open from the start.
int64_t unlockLv(int tech) {
    const Json* t = bundleTable("guildtech.json");
    if (!t || !t->is_object()) return 1;
    const Json& row = memberOf(*t, std::to_string(tech).c_str());
    return row.is_object() ? rowInt(row, "unlocklv") : 1;
}

std::map<int, Tech>& techsOf(State& st, int64_t guild) {
    // try_emplace leaves an existing entry alone, so the starting levels are set once per army
    // group and later donations survive.
    auto [it, fresh] = st.techs.try_emplace(guild);
    if (fresh) {
        for (int id = 1; id <= kTechs; ++id) it->second[id] = Tech{};
        // A few started, one already at its top, so every look of a row shows.
        it->second[1] = {3, 12};
        it->second[2] = {kTechMaxLv, 0};
        it->second[3] = {2, 25};
    }
    return it->second;
}

Welfare& welfareOf(State& st, const ArmyGroupSeat& seat, int64_t player) {
    auto [it, fresh] = st.welfare.try_emplace(player);
    if (fresh) {
        // The tier is fixed at the member's first request and does not follow later activity. An
        // activity of 340 gives 340 / 2400 + 1 = 1, 9600 gives 5, and the full 12000 would give 6,
        // hence the clamp.
        const int64_t lv = std::clamp<int64_t>(*seat.active / 2400 + 1, 1, 5);
        it->second.claimable = {1000 * lv, 1500 * lv, 20000 * lv, 12000 * lv, 8000 * lv};
    }
    return it->second;
}

int64_t dayActiveOf(State& st, int64_t player) {
    auto [it, fresh] = st.dayActive.try_emplace(player, 0);
    // Gives each player a repeatable starting value from 0 to 89; player 930003 gets 34410111 % 90
    // = 51.
    if (fresh) it->second = (player * 37) % 90;
    return it->second;
}

Json shopList(State& st, const ArmyGroupSeat& seat, int64_t player, int tab) {
    Json list = Json::array();
    const std::string suffix = "_" + std::to_string(tab);
    for (const auto& [key, row] : storeRows().items()) {
        // Table keys read "id_tab", so "12_0" is row 12 of tab 0. The length test skips a key that
        // is nothing but the suffix.
        if (key.size() <= suffix.size() || key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const auto id = wholeId(key.substr(0, key.size() - suffix.size()));
        if (!id) continue;
        // Looking up the count inserts a zero for a row the player has not bought yet.
        Json vo{{"templateId", *id}, {"excount", st.exchanged[{player, key}]}};
        // Tab 0 alone has a level lock; exchange applies the same test.
        if (tab == 0) vo["unlock"] = seat.guildLv >= rowInt(row, "unlocklv");
        list.push_back(std::move(vo));
    }
    return list;
}

Reply openShop(State& st, Role& role, ArmyGroupSeat& seat) {
    // Tab 0 is the shop and tab 1 the gem shop, as in the two exchange methods.
    return Reply::ok({{"contr", *seat.contr},
                      {"shopVOs", shopList(st, seat, role.id, 0)},
                      {"gemVOs", shopList(st, seat, role.id, 1)}});
}

// The row's goods to the role: type 1 an item, 2 a part, 3 units.
void creditRow(World& world, Role& role, int64_t templateId, const Json& row) {
    static const Goods kinds[] = {Goods::Item, Goods::Part, Goods::Unit};
    const int64_t type = rowInt(row, "type");
    if (type < 1 || type > 3) return;
    // The table's type counts from 1 and the array from 0. A missing or zero count still gives one
    // piece.
    creditGoods(world, role, kinds[type - 1], templateId, std::max<int64_t>(1, rowInt(row, "count")));
}

// Checks the row, level lock, limit and price in turn and changes nothing until they have passed.
// Contribution is then spent through the seat's pointer, so it leaves the army group's own member
// entry.
Reply exchange(World& world, State& st, const TcpRequest& req, Role& role, ArmyGroupSeat& seat, int tab) {
    const auto shopId = intField(req.data, "shopId");
    if (!shopId || *shopId <= 0) return Reply::withCode(kInvalid);
    const std::string key = std::to_string(*shopId) + "_" + std::to_string(tab);
    const Json& row = memberOf(storeRows(), key.c_str());
    if (!row.is_object()) return Reply::withCode(kInvalid);
    if (tab == 0 && seat.guildLv < rowInt(row, "unlocklv")) return Reply::withCode(kNotMet);
    // A reference into the map, so the increment below is what the next request and shopList see.
    int64_t& count = st.exchanged[{role.id, key}];
    // A row without excount reads as 0 and cannot be bought.
    if (count >= rowInt(row, "excount")) return Reply::withCode(kNotMet);
    const int64_t price = rowInt(row, "contr");
    if (*seat.contr < price) return Reply::withCode(kNotMet);
    *seat.contr -= price;
    ++count;
    creditRow(world, role, *shopId, row);
    return Reply::ok({{"state", 1}, {"exCount", count}, {"contr", *seat.contr}});
}

Json techList(State& st, const ArmyGroupSeat& seat, int64_t player) {
    Json list = Json::array();
    for (const auto& [id, t] : techsOf(st, seat.guildId)) {
        list.push_back({{"id", id},
                        {"lv", t.lv},
                        {"exp", t.exp},
                        {"expMax", expMaxOf(t.lv)},
                        {"maxLv", kTechMaxLv},
                        {"unlock", seat.guildLv >= unlockLv(id)}});
    }
    // A first access creates five zero counts.
    const auto& n = st.donations[player];
    return {{"guildTechVOs", list},
            {"guildDonationVO",
             {{"crystalcount", n[0]},
              {"fecount", n[1]},
              {"oilcount", n[2]},
              {"leadcount", n[3]},
              {"titancount", n[4]},
              {"donationMax", kDonationMax}}}};
}

// Type picks one of five resources; donaType 1 pays with that resource and 2 with gold. Either way
// the step, from 1 to 6, sets both price and gain. The third gold donation costs 15 gold and adds
// 3 * 2 = 6 to experience, contribution and activity; the third resource donation costs 2400000
// and adds 3.
Reply donate(State& st, const TcpRequest& req, Role& role, ArmyGroupSeat& seat) {
    const auto type = intField(req.data, "type");
    const auto how = intField(req.data, "donaType");
    const auto id = intField(req.data, "id");
    if (!type || *type < 1 || *type > 5 || !how || (*how != 1 && *how != 2) || !id || *id < 1 || *id > kTechs)
        return Reply::withCode(kInvalid);
    auto& techs = techsOf(st, seat.guildId);
    Tech& tech = techs[static_cast<int>(*id)];
    // A technology at its top takes no more donations, so nothing is paid for experience that
    // would be dropped.
    if (seat.guildLv < unlockLv(static_cast<int>(*id)) || tech.lv >= kTechMaxLv) return Reply::withCode(kNotMet);
    auto& counts = st.donations[role.id];
    int64_t& n = counts[*type - 1];
    if (n >= kDonationMax) return Reply::withCode(kNotMet);
    // Uses the count before this donation, so the first is step 1; from the sixth on the step
    // stays at 6, the last index of both price tables.
    const int64_t step = std::min<int64_t>(n + 1, 6);
    const Resource& r = kResources[*type - 1];
    if (*how == 1) {
        const int64_t cost = kStepRes[step - 1];
        // Tested before the deduction, so a refused donation leaves the role, the count and the
        // technology as they were.
        if (role.get(r.field) < cost) return Reply::withCode(kNoResources);
        role.add(r.field, -cost);
    } else {
        const int64_t cost = kStepGold[step - 1];
        if (role.get("gold") < cost) return Reply::withCode(kNoGold);
        role.add("gold", -cost);
    }
    ++n;
    tech.exp += step * *how;
    // Surplus carries over: level 2 with 25 points gains 6, reaches 31 of 30 and becomes level 3
    // with 1 point.
    while (tech.lv < kTechMaxLv && tech.exp >= expMaxOf(tech.lv)) {
        tech.exp -= expMaxOf(tech.lv);
        ++tech.lv;
    }
    // No points are kept at the top level, which matches the starting entry {kTechMaxLv, 0}.
    if (tech.lv >= kTechMaxLv) tech.exp = 0;
    *seat.contr += step * *how;
    *seat.active = std::min(kActiveTotal, *seat.active + step * *how);
    // The right side runs first, so dayActiveOf can set a new player's starting value. Writing
    // this as += on the map entry would create it at zero and lose that value.
    st.dayActive[role.id] = dayActiveOf(st, role.id) + step * *how;
    Json body{{"state", 1}, {"gold", role.get("gold")}, {"exp", tech.exp}, {"lv", tech.lv}};
    // Totals and counts of the five resources are sent whichever one was paid.
    for (int i = 0; i < 5; ++i) {
        body[kResources[i].total] = role.get(kResources[i].field);
        body[kResources[i].count] = counts[i];
    }
    return Reply::ok(std::move(body));
}

// The index order is that of Welfare, titanium first, and differs from kResources.
Json welfareRecord(const Welfare& w) {
    return {{"getTitan", w.got[0]},
            {"getCrystal", w.got[1]},
            {"getFe", w.got[2]},
            {"getOil", w.got[3]},
            {"getLead", w.got[4]},
            {"welfareTitan", w.claimable[0]},
            {"welfareCrystal", w.claimable[1]},
            {"welfareFe", w.claimable[2]},
            {"welfareOil", w.claimable[3]},
            {"welfareLead", w.claimable[4]}};
}

// Moves the claimable amounts to the role and to got, leaving zeros. welfareOf does not refill an
// existing entry, so a second claim finds zeros and is refused.
Reply claimWelfare(State& st, Role& role, ArmyGroupSeat& seat) {
    Welfare& w = welfareOf(st, seat, role.id);
    if (std::all_of(w.claimable.begin(), w.claimable.end(), [](int64_t v) { return v == 0; }))
        return Reply::withCode(kNotMet);
    // Must follow the order of Welfare::claimable, or amounts would be credited to the wrong
    // resource.
    constexpr const char* fields[5] = {"titanium", "crystal", "ferrum", "oil", "lead"};
    for (int i = 0; i < 5; ++i) {
        role.add(fields[i], w.claimable[i]);
        w.got[i] += w.claimable[i];
        w.claimable[i] = 0;
    }
    return Reply::ok(welfareRecord(w));
}

Reply activeRank(State& st, Role& role, ArmyGroupSeat& seat) {
    struct Entry {
        const ArmyGroupSeat::Member* m;
        int64_t active;
    };
    std::vector<Entry> list;
    // The entries point into seat.members, so that vector must not change while the list is in
    // use.
    for (const auto& m : seat.members) list.push_back({&m, dayActiveOf(st, m.playerId)});
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.active > b.active; });
    Json own = Json::object(), others = Json::array();
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& m = *list[i].m;
        Json vo{{"playerId", m.playerId},      {"rank", static_cast<int64_t>(i) + 1},
                {"playerName", m.name},        {"lv", m.lv},
                {"dayActive", list[i].active}, {"job", m.job},
                {"online", m.online}};
        // Copied before the move below; unlike the member list of the army group, the asker stays
        // in the common list too.
        if (m.playerId == role.id) own = vo;
        others.push_back(std::move(vo));
    }
    return Reply::ok({{"guildPlayerVO", own}, {"guildPlayerVOs", others}});
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> armyGroupStoreHandlers(World& world,
                                                                                 const ArmyGroupSeatWrap& wrap) {
    // The handlers hold the state by shared_ptr, so it lives as long as they do.
    auto st = std::make_shared<State>();
    // Adapts a method to the wrapper. wrap is captured by reference, which works because with is
    // used only during this call; the inner function keeps its own copies of st and fn.
    auto with = [st, &wrap](auto fn) {
        return wrap([st, fn](const TcpRequest& req, Role& role, ArmyGroupSeat& seat) {
            // Taken inside the wrapper, and so after any lock the wrapper holds. Keep that order
            // when adding methods.
            std::lock_guard lk(st->mu);
            return fn(*st, req, role, seat);
        });
    };
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    h[{"GuildAction", "openGuildShop"}] =
        with([](State& s, const TcpRequest&, Role& role, ArmyGroupSeat& seat) { return openShop(s, role, seat); });
    h[{"GuildAction", "exChangeGuildShop"}] =
        with([&world](State& s, const TcpRequest& req, Role& role, ArmyGroupSeat& seat) {
            return exchange(world, s, req, role, seat, 0);
        });
    h[{"GuildAction", "exChangeGuildGemShop"}] =
        with([&world](State& s, const TcpRequest& req, Role& role, ArmyGroupSeat& seat) {
            return exchange(world, s, req, role, seat, 1);
        });
    h[{"GuildAction", "openGuildTech"}] = with([](State& s, const TcpRequest&, Role& role, ArmyGroupSeat& seat) {
        return Reply::ok(techList(s, seat, role.id));
    });
    h[{"GuildAction", "donationTech"}] = with(
        [](State& s, const TcpRequest& req, Role& role, ArmyGroupSeat& seat) { return donate(s, req, role, seat); });
    h[{"GuildAction", "showGuildWelfare"}] = with([](State& s, const TcpRequest&, Role& role, ArmyGroupSeat& seat) {
        return Reply::ok(welfareRecord(welfareOf(s, seat, role.id)));
    });
    h[{"GuildAction", "getWelfareRes"}] =
        with([](State& s, const TcpRequest&, Role& role, ArmyGroupSeat& seat) { return claimWelfare(s, role, seat); });
    h[{"GuildAction", "showGuildActiveRank"}] =
        with([](State& s, const TcpRequest&, Role& role, ArmyGroupSeat& seat) { return activeRank(s, role, seat); });
    return h;
}

}  // namespace devserver
