/*
 * Runs the shop events: red packets, discount shop, parts gift, general recruiting, military forum
 * and two new-year draws. Handlers are wrapped by `locked`, which supplies a copy of the asker's
 * role and, under a mutex, that role's event counters. Gold, units and generals live in the role's
 * body and are stored with it, whereas the counters exist in memory only and start afresh with a
 * new set of handlers. Results follow from counters and fixed tables, not from chance. The pack,
 * discount, crystal and study purchases take gold only after changeBag has accepted the items.
 */
#include "devserver/ShopEvents.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "Impl.h"
#include "ResultCodes.h"
#include "Role.h"
#include "devserver/BagShop.h"
#include "devserver/Troops.h"

namespace devserver {

namespace {

using namespace codes;

// ---- the events' fixed data ------------------------------------------------------------------

constexpr int64_t kPackItem = 36, kPackUnit = 17, kPackUnits = 5, kPackPrice = 1200;
// Six packets reach the cap. Further ones still add to the balance but lower the price no more:
// with 700 in vouchers the pack costs 1200 - 600 = 600.
constexpr int64_t kVoucherPerPacket = 100, kVoucherCap = 600;
// Pairs of item template and count, handed over together with the units as one pack.
const std::pair<int64_t, int64_t> kPackItems[] = {{42, 10}, {43, 2}, {65, 5}};

// Offers pick from this ring by (type - 11 + slot) % 8. Type 18 with slot 2 gives 9 % 8 = 1, so
// item 43. The 8 in offerItem must match the length of this list.
const int64_t kDiscountItems[] = {42, 43, 65, 66, 67, 68, 69, 72};
// discountPrice is what a purchase costs; price and rate are only shown. The rate is discountPrice
// / price, as in 275 / 500 = 0.55, so the three must be changed together. Slots must differ, or
// two offers of a type would share an item and its count.
struct Offer {
    int64_t id, slot, price, discountPrice;
    double rate;
    int64_t maxCount;
};
// Listed out of order on purpose: the client sorts by id.
const Offer kOffers[] = {{2, 0, 500, 275, 0.55, 5}, {1, 1, 200, 140, 0.7, 10}, {3, 2, 1000, 350, 0.35, 2}};

constexpr int64_t kCrystalItem = 86, kCrystalPrice = 50, kCrystalMax = 3;

constexpr int64_t kRecruitCost = 98, kRecruitTenCost = 880;
// Activity type to the general it features; a type not listed here is refused.
const std::pair<int64_t, int64_t> kFeatured[] = {{61, 5},  {62, 10}, {63, 15}, {64, 20},
                                                 {97, 21}, {98, 22}, {99, 23}, {200, 24}};

// Price of one study by course, with course 1 at index 0.
const int64_t kCoursePrice[] = {20, 50, 100};
constexpr int64_t kForumFreeCourse = 2;

// Cost of each successive draw. The length also sets how many draws a role has per event.
const int64_t kGoldDrawCosts[] = {100, 200, 300, 500, 800};
constexpr int64_t kTaskDraws = 3;

bool isRedPacketEvent(int64_t t) { return t == 22 || t == 60 || (t >= 91 && t <= 94); }

// ---- per role --------------------------------------------------------------------------------

struct Recruit {
    // `done` counts the recruits made and decides what the next one gives; freeCount is the number
    // of free ones left. The record runs from newest to oldest.
    int64_t freeCount = 1, done = 0;
    Json record = Json::array();
};
// goldDraws doubles as the index of the next cost in kGoldDrawCosts. The two events have separate
// counts and logs.
struct NewYear {
    int64_t goldDraws = 0, taskDraws = 0;
    Json logs = Json::array();
};
struct Roles {
    int64_t vouchers = 0;
    // Ids of the packets already grabbed; each pays its voucher once per role.
    std::set<int64_t> packets;
    std::map<std::pair<int64_t, int64_t>, int64_t> discountBought;  // (type, templateId)
    int64_t crystals = 0;
    std::map<int64_t, Recruit> recruits;  // by activity id
    // forumStudies is the position in the lecture rows and goes on across requests and courses;
    // credit decides the forum rank.
    int64_t forumFree = 1, forumStudies = 0, credit = 0;
    bool forumClaimed = false;
    std::map<int64_t, NewYear> newYear;  // by type 1, 2
};
struct ShopState {
    // Guards `roles` and everything in it, for all roles of the world together.
    std::mutex mu;
    std::map<int64_t, Roles> roles;
};

// Finds the state by the world's address. With `fresh` a new one takes its place, so a world
// created at a reused address does not inherit old counters; handlers made earlier keep the state
// they hold.
std::shared_ptr<ShopState> stateOf(const World& world, bool fresh = false) {
    static std::mutex mu;
    static std::map<const World*, std::shared_ptr<ShopState>> all;
    std::lock_guard lk(mu);
    auto& s = all[&world];
    if (!s || fresh) s = std::make_shared<ShopState>();
    return s;
}

template <typename Fn>
TcpHandler locked(World& world, const std::shared_ptr<ShopState>& state, Fn fn) {
    // The world is held by reference and must outlive the handler, while the state is shared and
    // lives as long as a handler needs it.
    return [&world, state, fn](const TcpRequest& req) {
        return onRole(world, req, [&](Role& role) {
            std::lock_guard lk(state->mu);
            // Indexing creates the counters on a role's first request, with their starting values
            // such as one free recruit. The reference passed on is used only while the lock is
            // held.
            return fn(world, role, state->roles[role.id], req);
        });
    };
}

void addUnits(Role& role, int64_t unit, int64_t count) {
    const Json& stock = memberOf(role.body, "troops");
    role.body["troops"] = withUnits(stock.is_array() ? stock : Json::array(), unit, count);
    role.changed = true;
}

// ---- red packets -----------------------------------------------------------------------------

Json packPrices(const Roles& r) {
    // Vouchers of 300 give a dgold of 300 and a price of 900.
    const int64_t dgold = std::min(r.vouchers, kVoucherCap);
    return {{"price", kPackPrice}, {"dgold", dgold}, {"discountprice", kPackPrice - dgold}};
}

Reply openRedpacket(World&, Role&, Roles& r, const TcpRequest& req) {
    const auto type = intField(req.data, "type");
    if (!type || !isRedPacketEvent(*type)) return Reply::withCode(kInvalid);
    Json items = Json::array();
    for (const auto& [id, count] : kPackItems) items.push_back({{"id", id}, {"count", count}});
    Json reply = packPrices(r);
    reply.update(
        {{"templateId", kPackItem}, {"tankId", kPackUnit}, {"tankcount", kPackUnits}, {"itemsType30s", items}});
    return Reply::ok(reply);
}

Reply buyRedpacket(World& world, Role& role, Roles& r, const TcpRequest& req) {
    const auto type = intField(req.data, "type");
    if (!type || !isRedPacketEvent(*type)) return Reply::withCode(kInvalid);
    // Must agree with packPrices, which tells the client the price beforehand.
    const int64_t price = kPackPrice - std::min(r.vouchers, kVoucherCap);
    if (role.get("gold") < price) return Reply::withCode(kNoGold);
    std::map<int64_t, int64_t> items;
    for (const auto& [id, count] : kPackItems) items[id] += count;
    // A refused bag change ends the purchase here, before units, gold or vouchers are touched.
    if (!changeBag(world, role.id, items)) return Reply::withCode(kInvalid);
    addUnits(role, kPackUnit, kPackUnits);
    role.add("gold", -price);
    // The whole balance is spent, including any part above the cap. The prices in the reply are
    // computed after this and show the full 1200 again.
    r.vouchers = 0;
    Json reply = packPrices(r);
    reply["gold"] = role.get("gold");
    return Reply::ok(reply);
}

Reply grabRedpacket(World&, Role&, Roles& r, const TcpRequest& req) {
    const auto id = intField(req.data, "redpacketId");
    if (!id || *id <= 0) return Reply::withCode(kInvalid);
    // insert reports whether the id is new. A repeated one gets state 0 and adds no voucher.
    if (!r.packets.insert(*id).second) return Reply::ok({{"state", 0}, {"dgold", 0}});
    r.vouchers += kVoucherPerPacket;
    return Reply::ok({{"state", 1}, {"dgold", kVoucherPerPacket}});
}

// ---- the discount shop -----------------------------------------------------------------------

int64_t offerItem(int64_t type, const Offer& o) { return kDiscountItems[(type - 11 + o.slot) % 8]; }

Reply openDiscount(World&, Role&, Roles& r, const TcpRequest& req) {
    const auto type = intField(req.data, "type");
    if (!type || *type < 11 || *type > 18) return Reply::withCode(kInvalid);
    Json offers = Json::array();
    for (const Offer& o : kOffers) {
        // The item shown depends on the type, so one offer sells different goods in different
        // events.
        const int64_t item = offerItem(*type, o);
        offers.push_back({{"id", o.id},
                          {"templateId", item},
                          {"price", o.price},
                          {"discountPrice", o.discountPrice},
                          {"dicount", o.rate},
                          {"buyCount", r.discountBought[{*type, item}]},
                          {"maxCount", o.maxCount}});
    }
    return Reply::ok({{"beginTime", "12-25 00:00"}, {"endTime", "01-07 23:59"}, {"discountVOs", offers}});
}

Reply buyDiscount(World& world, Role& role, Roles& r, const TcpRequest& req) {
    const auto type = intField(req.data, "type");
    const auto item = intField(req.data, "templateId");
    if (!type || *type < 11 || *type > 18 || !item) return Reply::withCode(kInvalid);
    const Offer* offer = nullptr;
    for (const Offer& o : kOffers)
        if (offerItem(*type, o) == *item) offer = &o;
    if (!offer) return Reply::withCode(kInvalid);
    // A reference into the map, so the increment further down is what the next request sees.
    int64_t& bought = r.discountBought[{*type, *item}];
    if (bought >= offer->maxCount) return Reply::withCode(kNotMet);
    if (role.get("gold") < offer->discountPrice) return Reply::withCode(kNoGold);
    // The limit and the gold were checked above; the counter and the gold move only once the item
    // is in the bag.
    if (!changeBag(world, role.id, {{*item, 1}})) return Reply::withCode(kInvalid);
    role.add("gold", -offer->discountPrice);
    ++bought;
    return Reply::ok({{"gold", role.get("gold")}, {"buyCount", bought}});
}

// ---- the parts upgrade gift ------------------------------------------------------------------

Reply openPartsGift(World&, Role&, Roles& r, const TcpRequest&) {
    return Reply::ok({{"templateId", kCrystalItem}, {"costGold", kCrystalPrice}, {"cryBuyCount", r.crystals}});
}

Reply buyPartsCry(World& world, Role& role, Roles& r, const TcpRequest&) {
    // Three crystals per role at most. The limit is tested before the gold, so a role at the limit
    // gets kNotMet even when it is also short of gold.
    if (r.crystals >= kCrystalMax) return Reply::withCode(kNotMet);
    if (role.get("gold") < kCrystalPrice) return Reply::withCode(kNoGold);
    if (!changeBag(world, role.id, {{kCrystalItem, 1}})) return Reply::withCode(kInvalid);
    role.add("gold", -kCrystalPrice);
    ++r.crystals;
    // Both spellings of the count reach the client in turn.
    return Reply::ok({{"gold", role.get("gold")},
                      {"templateId", kCrystalItem},
                      {r.crystals % 2 == 1 ? "cryBuyCount" : "cryBuyCoun", r.crystals}});
}

// ---- the featured-general recruit ------------------------------------------------------------

std::optional<int64_t> featuredOf(const Json& data) {
    // A result here also proves that "type" is readable, which is why callers may dereference
    // intField for the same key without testing it again.
    const auto type = intField(data, "type");
    if (!type) return std::nullopt;
    for (const auto& [id, general] : kFeatured)
        if (id == *type) return general;
    return std::nullopt;
}

// Describes the event after the recruits so far. One start is gained per ten recruits up to 4: 37
// give 3, and from 40 on it stays at 4.
Json recruitState(const Recruit& rec, int64_t general) {
    return {{"commanderId", general},     {"start", std::min<int64_t>(4, rec.done / 10)},
            {"cost", kRecruitCost},       {"tencost", kRecruitTenCost},
            {"freeCount", rec.freeCount}, {"warCommanderRecodVOs", rec.record}};
}

Reply openWarCommander(World&, Role&, Roles& r, const TcpRequest& req) {
    const auto general = featuredOf(req.data);
    if (!general) return Reply::withCode(kInvalid);
    return Reply::ok(recruitState(r.recruits[*intField(req.data, "type")], *general));
}

// Points into the array, so it must not be used after anything is added to or removed from that
// array. Null when the role does not have the general.
Json* ownedGeneral(Json& generals, int64_t id) {
    for (Json& g : generals)
        if (g.is_object() && wholeValue(memberOf(g, "templateId")).value_or(0) == id) return &g;
    return nullptr;
}

// One result of the n-th recruit, given to the role: the featured general
// every fifth (fragments of it when owned), else items and its fragments.
Json grantRecruit(World& world, Role& role, int64_t general, int64_t n, Json& recordRow) {
    Json& generals = role.body["recruitCommanderVOs"];
    if (!generals.is_array()) generals = Json::array();
    // The body is edited directly here and not through role.add, so the change has to be marked by
    // hand.
    role.changed = true;
    // The time shown is made up from n alone: n 75 gives hour 10 + 1 and minute 10 + 25, so "12-29
    // 11:35".
    recordRow = {{"reTime", "12-29 " + std::to_string(10 + n / 60 % 12) + ":" + std::to_string(10 + n % 50)},
                 {"itemsId", 0},
                 {"commanderId", 0},
                 {"pirace", 0},
                 {"count", 1}};
    // The results repeat every five recruits: general, item 67, fragments, item 43, fragments. A
    // first batch of ten meets the general at n 0 and 5; the second time it is already owned and
    // brings 10 fragments.
    switch (n % 5) {
        case 0: {
            recordRow["commanderId"] = general;
            // The owned case returns from inside, so the push_back below cannot leave g dangling
            // in use.
            if (Json* g = ownedGeneral(generals, general)) {
                (*g)["pirace"] = wholeValue(memberOf(*g, "pirace")).value_or(0) + 10;
                return {{"type", 3},  {"templateId", general}, {"count", 1},
                        {"start", 2}, {"ispirace", 1},         {"piraceCount", 10}};
            }
            generals.push_back(
                {{"uuid", "g" + std::to_string(general)}, {"templateId", general}, {"que", 4}, {"lv", 1}});
            return {{"type", 3},  {"templateId", general}, {"count", 1},
                    {"start", 1}, {"ispirace", 0},         {"piraceCount", 0}};
        }
        case 1:
        case 3: {
            const int64_t item = n % 5 == 1 ? 67 : 43, count = n % 5 == 1 ? 1 : 2;
            changeBag(world, role.id, {{item, count}});
            recordRow["itemsId"] = item;
            recordRow["count"] = count;
            return {{"type", 1}, {"templateId", item}, {"count", count}};
        }
        default: {
            // Fragments are kept on the general's own entry. The n 0 recruit of the same event has
            // granted it, so there is normally one to add to.
            if (Json* g = ownedGeneral(generals, general))
                (*g)["pirace"] = wholeValue(memberOf(*g, "pirace")).value_or(0) + 2;
            recordRow["commanderId"] = general;
            recordRow["pirace"] = 1;
            recordRow["count"] = 2;
            return {{"type", 2}, {"templateId", general}, {"count", 2}};
        }
    }
}

Reply recruit(World& world, Role& role, Roles& r, const TcpRequest& req) {
    const auto general = featuredOf(req.data);
    const auto kind = intField(req.data, "recruitType");
    // The kinds are 1 for the free recruit, 2 for a single paid one and 3 for ten at once.
    if (!general || !kind || *kind < 1 || *kind > 3) return Reply::withCode(kInvalid);
    Recruit& rec = r.recruits[*intField(req.data, "type")];
    if (*kind == 1 && rec.freeCount <= 0) return Reply::withCode(kNotMet);
    const int64_t price = *kind == 1 ? 0 : *kind == 2 ? kRecruitCost : kRecruitTenCost;
    if (role.get("gold") < price) return Reply::withCode(kNoGold);
    // Everything that can refuse lies above this line; from here on the recruit is carried out in
    // full.
    if (price > 0) role.add("gold", -price);
    if (*kind == 1) --rec.freeCount;
    Json results = Json::array();
    for (int i = 0; i < (*kind == 3 ? 10 : 1); ++i) {
        Json row;
        // The old value of `done` is passed, so the very first recruit is n 0 and yields the
        // general.
        results.push_back(grantRecruit(world, role, *general, rec.done++, row));
        // New rows go to the front, which lets the cut to 20 below drop the oldest.
        rec.record.insert(rec.record.begin(), row);
    }
    if (rec.record.size() > 20) rec.record.erase(rec.record.begin() + 20, rec.record.end());
    Json reply = recruitState(rec, *general);
    reply["gold"] = role.get("gold");
    reply["recruitVOs"] = results;
    return Reply::ok(reply);
}

// ---- the military forum ----------------------------------------------------------------------

// The shown rows of a course from the client's table: (item, count, point).
std::vector<std::tuple<int64_t, int64_t, int64_t>> lectures(int64_t group) {
    // Each row is paired with its key only for sorting; the key is not returned.
    std::vector<std::pair<int64_t, std::tuple<int64_t, int64_t, int64_t>>> rows;
    const Json& table = cachedBundleTable("militaryforum.json");
    if (table.is_object())
        for (auto it = table.begin(); it != table.end(); ++it) {
            const Json& row = it.value();
            // A row counts when it belongs to the asked course and is marked as shown; values that
            // cannot be read count as 0 and fail this test.
            if (wholeValue(memberOf(row, "group")).value_or(0) != group ||
                wholeValue(memberOf(row, "show")).value_or(0) != 1)
                continue;
            rows.push_back(
                {wholeValue(memberOf(row, "key")).value_or(0),
                 {wholeValue(memberOf(row, "id")).value_or(0), wholeValue(memberOf(row, "count")).value_or(0),
                  wholeValue(memberOf(row, "point")).value_or(0)}});
        }
    // The order by numeric key matters, because study steps through the rows by index and the
    // results must not depend on how the object iterates.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::tuple<int64_t, int64_t, int64_t>> out;
    for (const auto& [k, v] : rows) out.push_back(v);
    return out;
}

// Puts the role among four fixed rivals, which must stay listed by falling credit. With a credit
// of 500 it passes Redstar at 410 but not Steelwing at 640 and takes rank 3.
Json forumRanks(const Role& role, const Roles& r) {
    struct Bot {
        const char* name;
        int64_t lv, combat, credit;
    };
    static const Bot bots[] = {{"Ironclad", 42, 980000, 900},
                               {"Steelwing", 39, 760000, 640},
                               {"Redstar", 35, 520000, 410},
                               {"Gunner", 30, 300000, 220}};
    auto row = [](int64_t id, int64_t rank, const std::string& name, int64_t lv, int64_t combat, int64_t credit) {
        return Json{{"playerId", id}, {"rank", rank},     {"name", name},
                    {"lv", lv},       {"combat", combat}, {"credit", credit}};
    };
    const std::string name = role.info().value("name", "");
    Json list = Json::array();
    int64_t rank = 1, own = 0;
    for (const Bot& b : bots) {
        // An equal credit is not enough to pass a rival. Testing own == 0 makes sure the role is
        // listed once.
        if (own == 0 && r.credit > b.credit) {
            own = rank++;
            list.push_back(row(role.id, own, name, role.get("lv"), role.get("combat"), r.credit));
        }
        // The id follows the final rank, so a rival pushed down by the role changes its id:
        // Redstar moves from 9003 to 9004.
        list.push_back(row(9000 + rank, rank, b.name, b.lv, b.combat, b.credit));
        ++rank;
    }
    // A credit from 1 to 220 beats nobody and goes last, at rank 5. With no credit the role is
    // left out of the list.
    if (own == 0 && r.credit > 0) {
        own = rank;
        list.push_back(row(role.id, own, name, role.get("lv"), role.get("combat"), r.credit));
    }
    // The role's own row is sent even when it is unranked, then with player id 0 and rank 0.
    const Json self = row(r.credit > 0 ? role.id : 0, own, name, role.get("lv"), role.get("combat"), r.credit);
    return {{"activityMilitaryforumRankVO", self}, {"activityMilitaryforumRankVOs", list}};
}

Reply openForum(World&, Role& role, Roles& r, const TcpRequest&) {
    Json reply = forumRanks(role, r);
    reply.update({{"startTime", "12-25"},
                  {"endTime", "01-05"},
                  {"getStartTime", "01-06"},
                  {"getEndTime", "01-07"},
                  {"freeCount", r.forumFree},
                  {"costone", kCoursePrice[0]},
                  {"costtwo", kCoursePrice[1]},
                  {"costthree", kCoursePrice[2]},
                  {"rankGet", r.forumClaimed ? 0 : 1}});
    return Reply::ok(reply);
}

Reply study(World& world, Role& role, Roles& r, const TcpRequest& req) {
    const auto group = intField(req.data, "group");
    const int64_t free = intField(req.data, "freeCount").value_or(0);
    const int64_t ten = intField(req.data, "ten").value_or(0);
    if (!group || *group < 1 || *group > 3 || (ten != 0 && ten != 1) || (free != 0 && free != 1))
        return Reply::withCode(kInvalid);
    // The free study covers a single lecture of course 2; it cannot be combined with ten or used
    // for another course.
    if (free == 1 && (ten == 1 || *group != kForumFreeCourse || r.forumFree <= 0)) return Reply::withCode(kNotMet);
    // Ten studies cost nine: course 3 takes 100 * 9 = 900 gold.
    const int64_t price = free == 1 ? 0 : kCoursePrice[*group - 1] * (ten == 1 ? 9 : 1);
    if (role.get("gold") < price) return Reply::withCode(kNoGold);
    const auto rows = lectures(*group);
    // Also protects the modulo below, which would divide by zero without rows.
    if (rows.empty()) return Reply::withCode(kInvalid);
    Json results = Json::array();
    std::map<int64_t, int64_t> items;
    for (int i = 0; i < (ten == 1 ? 10 : 1); ++i) {
        const auto& [item, count, point] =
            rows[static_cast<size_t>(r.forumStudies++ % static_cast<int64_t>(rows.size()))];
        // Repeated items are added up so that the bag is changed once, while the reply still lists
        // every lecture separately.
        items[item] += count;
        r.credit += point;
        results.push_back({{"templateId", item}, {"count", count}, {"credit", point}});
    }
    if (!changeBag(world, role.id, items)) return Reply::withCode(kInvalid);
    if (price > 0) role.add("gold", -price);
    if (free == 1) --r.forumFree;
    Json reply = forumRanks(role, r);
    reply.update({{"gold", role.get("gold")}, {"freeCount", r.forumFree}, {"studyVOs", results}});
    return Reply::ok(reply);
}

Reply forumReward(World& world, Role& role, Roles& r, const TcpRequest&) {
    // The reward is given once per role; a repeated claim is answered with 0 and an empty list,
    // not with a refusal code.
    if (r.forumClaimed) return Reply::ok({{"rankRewardGet", 0}, {"activityMilitaryforumRankGetVOs", Json::array()}});
    if (!changeBag(world, role.id, {{43, 5}})) return Reply::withCode(kInvalid);
    addUnits(role, kPackUnit, 2);
    // Set only after the bag has taken the items, so a refused claim can be tried again.
    r.forumClaimed = true;
    return Reply::ok({{"rankRewardGet", 1},
                      {"activityMilitaryforumRankGetVOs",
                       Json::array({Json{{"type", 1}, {"templateId", 43}, {"count", 5}},
                                    Json{{"type", 3}, {"templateId", kPackUnit}, {"count", 2}}})}});
}

// ---- the new-year events ---------------------------------------------------------------------

constexpr size_t kGoldDraws = std::size(kGoldDrawCosts);

Json goldTab(const NewYear& ny) {
    // After the last draw goldDraws equals the number of costs; the limit keeps showing the last
    // cost instead of reading past the array, while remainTimes falls to 0.
    const size_t next = std::min(static_cast<size_t>(ny.goldDraws), kGoldDraws - 1);
    const int64_t cost = kGoldDrawCosts[next];
    return {{"cost", cost},
            {"remainTimes", static_cast<int64_t>(kGoldDraws) - ny.goldDraws},
            {"min", cost * 6 / 5},
            {"max", cost * 2}};
}

Reply openNewYear(Roles& r, int type) {
    NewYear& ny = r.newYear[type];
    Json tasks = Json::array();
    for (int64_t id = 1; id <= 9; ++id) {
        const int64_t total = id <= 3 ? 2 : 1000000;
        // The tasks are fixed samples: 1 and 2 are complete, 3 stands at 1 of 2, 4 at 2500 and the
        // others at 999 of 1000000.
        const int64_t count = id <= 2 ? total : id == 3 ? 1 : id == 4 ? 2500 : 999;
        tasks.push_back({{"taskId", id}, {"state", count >= total ? 1 : 0}, {"count", count}, {"total", total}});
    }
    Json reply = goldTab(ny);
    reply.update({{"startTime", "12-28"},
                  {"endTime", "01-04"},
                  {"remainTreasureTimes", kTaskDraws - ny.taskDraws},
                  {"round", 1},
                  {"tasks", tasks},
                  {"logs", ny.logs}});
    return Reply::ok(reply);
}

Reply goldTreasure(Role& role, Roles& r, int type) {
    NewYear& ny = r.newYear[type];
    if (ny.goldDraws >= static_cast<int64_t>(kGoldDraws)) return Reply::withCode(kNotMet);
    // Taken before goldDraws rises, so cost and range belong to this draw; the reply calls goldTab
    // again for the next one.
    const Json tab = goldTab(ny);
    const int64_t cost = tab["cost"], lo = tab["min"], hi = tab["max"];
    if (role.get("gold") < cost) return Reply::withCode(kNoGold);
    // Spreads the gain over the range without chance. The first draw of type 1 gives 120 + 11 % 81
    // = 131, a net 31 gold; the second gives 240 + 48 % 161 = 288 for a cost of 200.
    const int64_t got = lo + (ny.goldDraws * 37 + type * 11) % (hi - lo + 1);
    role.add("gold", got - cost);
    ++ny.goldDraws;
    const Json log = {{"c", cost}, {"g", got}};
    ny.logs.push_back(log);
    Json reply = goldTab(ny);
    reply.update({{"gold", role.get("gold")}, {"get", got}, {"log", log}});
    return Reply::ok(reply);
}

Reply taskTreasure(World& world, Role& role, Roles& r, int type) {
    NewYear& ny = r.newYear[type];
    // These draws cost no gold and do not ask for finished tasks; the count of three is the only
    // limit.
    if (ny.taskDraws >= kTaskDraws) return Reply::withCode(kNotMet);
    const int64_t item = type == 1 ? 42 : 65, count = 5;
    if (!changeBag(world, role.id, {{item, count}})) return Reply::withCode(kInvalid);
    ++ny.taskDraws;
    return Reply::ok({{"gifts", Json::array({Json{{"type", 1}, {"baseId", item}, {"num", count}}})},
                      {"remainTreasureTimes", kTaskDraws - ny.taskDraws}});
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> shopEventHandlers(World& world) {
    // Handlers built by one call share this state, so a packet grabbed through one lowers the
    // price seen by another. A further call begins with empty counters.
    auto s = stateOf(world, true);
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    h[{"ActivityRedpacketAction", "openActivityRedpacket"}] = locked(world, s, openRedpacket);
    h[{"ActivityRedpacketAction", "buyActivityRedpacket"}] = locked(world, s, buyRedpacket);
    h[{"ActivityRedpacketAction", "getActivityRedpacket"}] = locked(world, s, grabRedpacket);
    h[{"ActivityDiscountAction", "openActivityDiscount"}] = locked(world, s, openDiscount);
    h[{"ActivityDiscountAction", "buyActivityDiscount"}] = locked(world, s, buyDiscount);
    h[{"ActivityPartsGiftAction", "openActivityPartsGift"}] = locked(world, s, openPartsGift);
    h[{"ActivityPartsGiftAction", "buyPartsCry"}] = locked(world, s, buyPartsCry);
    h[{"ActivityWarCommanderAction", "openWarCommander"}] = locked(world, s, openWarCommander);
    h[{"ActivityWarCommanderAction", "recruit"}] = locked(world, s, recruit);
    h[{"ActivityMilitaryforumAction", "openActivityMilitaryforum"}] = locked(world, s, openForum);
    h[{"ActivityMilitaryforumAction", "study"}] = locked(world, s, study);
    h[{"ActivityMilitaryforumAction", "getRankReward"}] = locked(world, s, forumReward);
    for (const auto& [action, type] :
         {std::pair<const char*, int>{"SpringBlessingAction", 1}, {"LuckyTreasureAction", 2}}) {
        // Copied into the lambdas by value, so each handler keeps its own event type after the
        // loop has ended.
        const int t = type;
        h[{action, "open"}] =
            locked(world, s, [t](World&, Role&, Roles& r, const TcpRequest&) { return openNewYear(r, t); });
        h[{action, "goldTreasure"}] =
            locked(world, s, [t](World&, Role& role, Roles& r, const TcpRequest&) { return goldTreasure(role, r, t); });
        h[{action, "taskTreasure"}] = locked(
            world, s, [t](World& w, Role& role, Roles& r, const TcpRequest&) { return taskTreasure(w, role, r, t); });
    }
    return h;
}

void installShopEventHandlers(DevServer& server) {
    // Goes through shopEventHandlers, so installing again for the same world also resets the
    // events.
    for (auto& [key, handler] : shopEventHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

}  // namespace devserver
