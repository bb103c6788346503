/*
 * Keeps the army groups in memory and answers requests to join, manage and leave them. A handler
 * opens the role, takes the one mutex in Guilds and calls its method, for members with their guild
 * and member entry. Membership is held twice, in Guild::members and in the player's record, and
 * changes must reach both: seatOf reads the record and adds a missing member again. The dungeon,
 * store and race methods are joined into the same handler map and see the guild through an
 * ArmyGroupSeat, whose pointers hold while the lock does.
 */
#include "devserver/ArmyGroups.h"

#include "devserver/ArmyGroupDungeon.h"
#include "devserver/ArmyGroupRaces.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "Impl.h"
#include "ResultCodes.h"
#include "Role.h"

namespace devserver {

namespace {

using namespace codes;

// A lower number is a higher post. memberReply sorts by it and impeach finds the next post up as
// job - 1, so the values must stay in this order.
constexpr int kLeader = 1, kDeputy = 2, kMember = 3;
constexpr int64_t kMaxLevel = 100;
constexpr int64_t kMaxCombat = 9999999999999999;

// The defaults describe an ordinary member who has just been let in; agreeApply relies on job
// being kMember.
struct Member {
    int64_t playerId = 0;
    std::string name;
    int64_t lv = 1;
    int64_t combat = 0;
    int job = kMember;
    int online = 2;
    int64_t contr = 0;
    int64_t lastweekContr = 0;
    int64_t onlineTime = 0;  // minutes since the last login
    std::string signature;
};

struct Applicant {
    int64_t playerId = 0;
    std::string name;
    int64_t lv = 1;
    int64_t combat = 0;
};

// One army group with its members and open applications. Members sit in a vector, so adding or
// removing one can invalidate Member pointers and references, including the self passed to the
// methods.
struct Guild {
    int64_t id = 0;
    std::string name;
    int64_t lv = 1;
    int64_t capital = 0;
    int64_t rank = 1;
    int64_t countMax = 30;
    std::string notice, decl;
    // 1 lets a fitting role in at once, 2 files an application for approval.
    int64_t joinType = 2;
    // Lowest level and lowest combat value, separated by a comma: "20,50000" asks for level 20 and
    // combat 50000.
    std::string joincond = "0,0";
    int64_t activeLv = 1, active = 0, activeMax = 1000;
    std::vector<Member> members;
    std::vector<Applicant> applies;

    // Returns a pointer into the vector, or null; it holds until members is next changed.
    Member* member(int64_t id) {
        auto it = std::find_if(members.begin(), members.end(), [&](const Member& m) { return m.playerId == id; });
        return it == members.end() ? nullptr : &*it;
    }
    int64_t deputies() const {
        return std::count_if(members.begin(), members.end(), [](const Member& m) { return m.job == kDeputy; });
    }
};

// The map keeps its nodes in place, so a Guild pointer survives the founding of others and ends
// when its own entry is erased. mu guards the map and everything in it.
struct Guilds {
    std::mutex mu;
    std::map<int64_t, Guild> all;
};

Guild seed() {
    Guild g;
    g.id = kSeedGuild;
    g.name = "钢铁兄弟会";
    g.lv = 3;
    g.capital = 48200;
    // seedRanking leaves this place free, so the two must change together.
    g.rank = 4;
    g.notice = "每晚八点集合打副本，缺席三次请假。";
    g.decl = "欢迎各位指挥官加入！";
    g.joinType = 2;
    g.joincond = "20,50000";
    g.activeLv = 2;
    g.active = 340;
    g.activeMax = 1000;
    g.members = {
        {kSeedLeader, "铁砧指挥官", 42, 912000, kLeader, 2, 860, 210, 5 * 24 * 60, "守住每一寸土地。"},
        {kSeedDeputy, "寒霜猎隼", 38, 640500, kDeputy, 1, 430, 150, 0, ""},
        {930003, "沙丘野牛", 31, 402000, kMember, 1, 120, 60, 0, "资源点随时支援"},
        {930004, "暗夜乌鸦", 27, 288000, kMember, 2, 40, 10, 300, ""},
        {930005, "灰烬长枪", 22, 150300, kMember, 2, 5, 0, 2 * 24 * 60, ""},
    };
    g.applies = {{kSeedApplicant, "青铜猎犬", 25, 210000}, {kSeedApplicant + 1, "磐石毒蛇", 19, 98000}};
    return g;
}

// The other army groups of the ranking: names, sizes, join types and
// conditions varied so that paging, the only-joinable list and every join
// case have a row (one full, one approving, one asking a high level).
void seedRanking(Guilds& gs) {
    // The count of 24 is repeated as kRivals in the races, which recognise these army groups by
    // their ids.
    static const char* const names[] = {"北境雄狮", "赤焰军团", "蓝鲸舰队", "雷霆战狼", "荒原之鹰", "钢铁洪流",
                                        "星火燎原", "沙漠之狐", "苍穹守望", "黑曜石",   "极光先锋", "山岳巨人",
                                        "风暴骑士", "烈日战旗", "深海潜航", "银翼小队", "铁壁防线", "火山熔岩",
                                        "冰川行者", "闪电突击", "草原牧歌", "黎明曙光", "暮色行军", "Alpha"};
    int64_t rank = 1;
    // The index and the rank part ways at place 4: indexes 0 to 2 get ranks 1 to 3, index 3 gets 5
    // and index 23 gets 25.
    for (size_t i = 0; i < std::size(names); ++i, ++rank) {
        if (rank == 4) ++rank;  // the seeded army group's place
        Guild g;
        g.id = kSeedGuild + 1 + static_cast<int64_t>(i);
        g.name = names[i];
        g.rank = rank;
        // Falls by one level every four army groups, from 6 for the first four to 1 for the last
        // four.
        g.lv = std::max<int64_t>(1, 6 - static_cast<int64_t>(i) / 4);
        g.countMax = 20;
        g.decl = "一起变强！";
        g.joinType = i % 3 == 1 ? 2 : 1;
        // Index 2 asks for level 60, every fourth one from index 3 for combat 500000, and the rest
        // ask for nothing.
        g.joincond = i == 2 ? "60,0" : (i % 4 == 3 ? "0,500000" : "0,0");
        // The others get 3 to 9 members, below the limit of 20 set above.
        const size_t count = i == 0 ? 20 : 3 + i % 7;  // the first one full
        for (size_t m = 0; m < count; ++m) {
            Member member;
            // Army group ids are spaced by 100, and no list here exceeds 20 members, so the ids
            // cannot collide.
            member.playerId = kRankingMembers + g.id * 100 + static_cast<int64_t>(m);
            member.name = std::string(names[i]) + "-" + std::to_string(m + 1);
            member.lv = 30;
            member.combat = 2000000 - static_cast<int64_t>(i) * 60000 - static_cast<int64_t>(m) * 1000;
            member.job = m == 0 ? kLeader : kMember;
            g.members.push_back(std::move(member));
        }
        gs.all[g.id] = std::move(g);
    }
}

Json memberVO(const Member& m, int64_t rank) {
    return {{"playerId", m.playerId},
            {"rank", rank},
            {"playerName", m.name},
            {"lv", m.lv},
            {"combat", m.combat},
            {"job", m.job},
            {"online", m.online},
            {"contr", m.contr},
            {"onlineTime", m.onlineTime},
            {"signature", m.signature},
            {"lastweekContr", m.lastweekContr}};
}

// The member list in the order of the order function, the asker's own record apart.
Json memberReply(const Guild& g, int64_t self, bool byContribution) {
    // Sorts a copy. Reordering g.members itself would make the caller's Member reference name
    // somebody else.
    std::vector<Member> list = g.members;
    std::stable_sort(list.begin(), list.end(), [&](const Member& a, const Member& b) {
        if (byContribution) return a.lastweekContr > b.lastweekContr;
        // Leader first, then deputies, then members, the stronger first within a post.
        if (a.job != b.job) return a.job < b.job;
        return a.combat > b.combat;
    });
    Json own = Json::object(), others = Json::array();
    for (size_t i = 0; i < list.size(); ++i) {
        // Ranks are given before the asker is taken out, so the others' ranks show a gap at the
        // asker's place.
        Json vo = memberVO(list[i], static_cast<int64_t>(i) + 1);
        if (list[i].playerId == self) {
            own = std::move(vo);
        } else {
            others.push_back(std::move(vo));
        }
    }
    return {{"guildPlayerVO", own}, {"guildPlayerVOs", others}};
}

int64_t combatOf(const Guild& g) {
    int64_t sum = 0;
    for (const auto& m : g.members) sum += m.combat;
    return sum;
}

// Empty when nobody holds the post; seatOf uses that to tell whether it is vacant.
std::string leaderName(const Guild& g) {
    for (const auto& m : g.members) {
        if (m.job == kLeader) return m.name;
    }
    return "";
}

// The four activity shares are derived from the one total, not tracked. For 340 they are 170, 85
// and 42, and the last takes the remaining 43, so rounding loses nothing.
Json overview(const Guild& g, const Member& self) {
    return {{"guildName", g.name},
            {"leaderName", leaderName(g)},
            {"guildLv", g.lv},
            {"combat", combatOf(g)},
            {"count", static_cast<int64_t>(g.members.size())},
            {"countMax", g.countMax},
            {"capital", g.capital},
            {"rank", g.rank},
            {"notice", g.notice},
            {"decl", g.decl},
            {"joinType", g.joinType},
            {"joincond", g.joincond},
            {"job", self.job},
            {"activeLv", g.activeLv},
            {"active", g.active},
            {"activeMax", g.activeMax},
            {"donateActive", g.active / 2},
            {"fbActive", g.active / 4},
            {"guildBuyActive", g.active / 8},
            {"defendActive", g.active - g.active / 2 - g.active / 4 - g.active / 8}};
}

// The role's membership as its record says, its guild's entry made on first use.
struct Seat {
    Guild* guild = nullptr;
    Member* self = nullptr;
};

// Trusts the guildId in the role's record. No id, or an id that no longer exists, gives an empty
// seat, which the handlers answer with kNotMet or, for the races, pass on as null. A role the army
// group does not list yet is added here, so merely opening a page can seat it.
Seat seatOf(Guilds& gs, Role& role) {
    const int64_t id = role.get("guildId");
    if (id <= 0) return {};
    auto it = gs.all.find(id);
    if (it == gs.all.end()) return {};
    Guild& g = it->second;
    Member* m = g.member(role.id);
    if (!m) {
        const int64_t job = role.get("job");
        Member joined;
        joined.playerId = role.id;
        const Json& name = memberOf(role.info(), "name");
        joined.name = name.is_string() ? name.get<std::string>() : "";
        joined.lv = role.get("lv");
        joined.combat = role.get("comat");
        // The record's post counts as leader only while that post is vacant, so there are never
        // two; otherwise such a role joins as a plain member. create depends on this to seat the
        // founder.
        joined.job = job == kLeader && leaderName(g).empty() ? kLeader : (job == kDeputy ? kDeputy : kMember);
        joined.online = 1;
        joined.contr = kJoinContribution;
        g.members.push_back(std::move(joined));
        // Taken after push_back, which may have moved the vector.
        m = &g.members.back();
    }
    return {&g, m};
}

// Writes the asker's post (and, when they left, no army group) into their record.
void storeJob(Role& role, const Guild* g, int job) {
    Json& info = role.info();
    if (g) {
        info["guildId"] = g->id;
        info["guildName"] = g->name;
        info["guildLv"] = g->lv;
        info["job"] = job;
    } else {
        info["guildId"] = 0;
        info["guildName"] = "";
        info["guildLv"] = 0;
        info["job"] = 0;
    }
    role.changed = true;
}

// A member of a real role gets the new post in its own record too.
void storeOther(World& world, const Guild* g, int64_t playerId, int job) {
    // The seeded members need not have a player record; for those the entry in the army group is
    // enough.
    if (!world.playerInfo(playerId)) return;
    if (g) {
        world.patchPlayerInfo(playerId, {{"guildId", g->id}, {"guildName", g->name}, {"guildLv", g->lv}, {"job", job}});
    } else {
        world.patchPlayerInfo(playerId, {{"guildId", 0}, {"guildName", ""}, {"guildLv", 0}, {"job", 0}});
    }
}

// A missing or unusable id reads as 0.
int64_t targetOf(const TcpRequest& req, const char* field) { return intField(req.data, field).value_or(0); }

// Points into the request's own data, so it is valid while the request is; null if the value is
// not a string.
const std::string* textOf(const Json& data, const char* key) {
    const Json& v = memberOf(data, key);
    return v.is_string() ? v.get_ptr<const std::string*>() : nullptr;
}

// A bound of the join condition: decimal digits only, within the bound.
std::optional<int64_t> bound(const std::string& s, int64_t max) {
    // Sixteen digits fit in int64_t, so stoll cannot overflow; signs, spaces and an empty string
    // are refused.
    if (s.empty() || s.size() > 16 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int64_t v = std::stoll(s);
    return v <= max ? std::optional<int64_t>(v) : std::nullopt;
}

using GuildFn = Reply (*)(World&, const TcpRequest&, Role&, Guild&, Member&, Guilds&);

Reply openGuild(World&, const TcpRequest&, Role&, Guild& g, Member& self, Guilds&) {
    return Reply::ok(overview(g, self));
}

// By post and combat; getContrRank uses the same reply, sorted by last week's contribution.
Reply members(World&, const TcpRequest&, Role& role, Guild& g, Member&, Guilds&) {
    return Reply::ok(memberReply(g, role.id, false));
}

Reply contribution(World&, const TcpRequest&, Role& role, Guild& g, Member&, Guilds&) {
    return Reply::ok(memberReply(g, role.id, true));
}

Reply applyList(World&, const TcpRequest&, Role&, Guild& g, Member&, Guilds&) {
    Json list = Json::array();
    for (const auto& a : g.applies) {
        list.push_back({{"playerId", a.playerId}, {"playerName", a.name}, {"lv", a.lv}, {"combat", a.combat}});
    }
    return Reply::ok(list);
}

bool approves(const Member& self) { return self.job == kLeader || self.job == kDeputy; }

Reply refuseApply(World&, const TcpRequest& req, Role&, Guild& g, Member& self, Guilds&) {
    if (!approves(self)) return Reply::withCode(kNotMet);
    const int64_t id = targetOf(req, "applyPlayerId");
    const auto it =
        std::find_if(g.applies.begin(), g.applies.end(), [&](const Applicant& a) { return a.playerId == id; });
    // State 0 tells the client that the application was gone already; it is not an error.
    if (it == g.applies.end()) return Reply::ok({{"state", 0}});
    g.applies.erase(it);
    return Reply::ok({{"state", 1}});
}

Reply agreeApply(World& world, const TcpRequest& req, Role&, Guild& g, Member& self, Guilds&) {
    if (!approves(self)) return Reply::withCode(kNotMet);
    const int64_t id = targetOf(req, "applyPlayerId");
    const auto it =
        std::find_if(g.applies.begin(), g.applies.end(), [&](const Applicant& a) { return a.playerId == id; });
    // The applicant withdrew, or another army group took them.
    if (it == g.applies.end()) return Reply::ok({{"state", 2}});
    // Checked before the application is touched, so it stays pending until there is room.
    if (static_cast<int64_t>(g.members.size()) >= g.countMax) return Reply::withCode(kNotMet);
    // The applicant is copied out first because the erase below invalidates it.
    Member m;
    m.playerId = it->playerId;
    m.name = it->name;
    m.lv = it->lv;
    m.combat = it->combat;
    m.online = 2;
    g.applies.erase(it);
    // May move the members vector, so self must not be used after this line.
    g.members.push_back(m);
    storeOther(world, &g, m.playerId, kMember);
    return Reply::ok({{"state", 1}});
}

Reply refuseAll(World&, const TcpRequest&, Role&, Guild& g, Member& self, Guilds&) {
    if (!approves(self)) return Reply::withCode(kNotMet);
    g.applies.clear();
    return Reply::ok({{"state", 1}});
}

Reply quitGuild(World&, const TcpRequest&, Role& role, Guild& g, Member& self, Guilds& gs) {
    // A leader with others left must hand over the post first, which keeps the army group from
    // losing its leader.
    if (self.job == kLeader && g.members.size() > 1) return Reply::withCode(kNotMet);
    // Copied because self refers into the vector that remove_if is about to shift.
    const int64_t id = self.playerId;
    g.members.erase(
        std::remove_if(g.members.begin(), g.members.end(), [&](const Member& m) { return m.playerId == id; }),
        g.members.end());
    storeJob(role, nullptr, 0);
    // The last member out dissolves the army group (the key copied: it lives in the erased entry).
    const int64_t guildId = g.id;
    if (g.members.empty()) gs.all.erase(guildId);
    return Reply::ok({{"state", 1}});
}

// The other member a request names; null for the asker or a stranger.
Member* otherOf(Guild& g, const Member& self, const TcpRequest& req, const char* field) {
    // An absent field gives id 0, which ends in null unless a member has that id.
    const int64_t id = targetOf(req, field);
    if (id == self.playerId) return nullptr;
    return g.member(id);
}

Reply attorn(World& world, const TcpRequest& req, Role& role, Guild& g, Member& self, Guilds&) {
    const std::string* ok = textOf(req.data, "ok");
    // The client has to send the confirming word; it is tested before the target is looked up.
    if (!ok || *ok != "ok") return Reply::withCode(kInvalid);
    Member* target = otherOf(g, self, req, "attornId");
    if (!target) return Reply::withCode(kGone);
    if (self.job != kLeader) return Reply::withCode(kNotMet);
    // A swap, not an assignment: the former leader takes the successor's old post, so there is
    // still one leader and the number of deputies does not grow.
    std::swap(self.job, target->job);
    // Both records are written after the swap, the asker's through the open role and the other's
    // through the world.
    storeJob(role, &g, self.job);
    storeOther(world, &g, target->playerId, target->job);
    return Reply::ok({{"state", 1}});
}

Reply kick(World& world, const TcpRequest& req, Role&, Guild& g, Member& self, Guilds&) {
    Member* target = otherOf(g, self, req, "kickId");
    if (!target) return Reply::withCode(kGone);
    // The leader may remove any other member, a deputy just plain members.
    const bool may = self.job == kLeader || (self.job == kDeputy && target->job == kMember);
    if (!may) return Reply::withCode(kNotMet);
    // Saved before the erase, after which target no longer points at the removed member.
    const int64_t id = target->playerId;
    g.members.erase(
        std::remove_if(g.members.begin(), g.members.end(), [&](const Member& m) { return m.playerId == id; }),
        g.members.end());
    // Clears the removed player's guildId; without it their next request would seat them again
    // through seatOf.
    storeOther(world, nullptr, id, 0);
    return Reply::ok({{"state", 1}});
}

Reply promote(World& world, const TcpRequest& req, Role&, Guild& g, Member& self, Guilds&) {
    Member* target = otherOf(g, self, req, "promoteId");
    if (!target) return Reply::withCode(kGone);
    // Promotion goes one step, from member to deputy, while there is a free deputy post.
    if (self.job != kLeader || target->job != kMember || g.deputies() >= kMaxDeputies) return Reply::withCode(kNotMet);
    target->job = kDeputy;
    storeOther(world, &g, target->playerId, kDeputy);
    return Reply::ok({{"state", 1}});
}

Reply dismiss(World& world, const TcpRequest& req, Role&, Guild& g, Member& self, Guilds&) {
    Member* target = otherOf(g, self, req, "resignId");
    if (!target) return Reply::withCode(kGone);
    if (self.job != kLeader || target->job != kDeputy) return Reply::withCode(kNotMet);
    target->job = kMember;
    storeOther(world, &g, target->playerId, kMember);
    return Reply::ok({{"state", 1}});
}

// A deputy may impeach the leader and a member a deputy, once that post-holder has been away long enough.
Reply impeach(World& world, const TcpRequest& req, Role& role, Guild& g, Member& self, Guilds&) {
    Member* target = otherOf(g, self, req, "resignId");
    if (!target) return Reply::withCode(kGone);
    // Posts are numbered downwards, so job - 1 is the post directly above: a member (3) can reach
    // a deputy (2) and a deputy the leader (1). For a leader it would be 0, which nobody holds.
    if (target->job != self.job - 1 || target->onlineTime < kImpeachAwayMinutes) return Reply::withCode(kNotMet);
    // The two trade posts, so the number of leaders and deputies stays the same.
    std::swap(self.job, target->job);
    storeJob(role, &g, self.job);
    storeOther(world, &g, target->playerId, target->job);
    return Reply::ok({{"state", 1}});
}

// A member with enough contribution becomes a deputy and spends it.
Reply selfPromote(World&, const TcpRequest&, Role& role, Guild& g, Member& self, Guilds&) {
    // The price of 100 is tested together with the free post, so contribution is spent only when
    // the promotion goes through.
    if (self.job != kMember || self.contr < 100 || g.deputies() >= kMaxDeputies) return Reply::withCode(kNotMet);
    self.contr -= 100;
    self.job = kDeputy;
    storeJob(role, &g, self.job);
    return Reply::ok({{"state", 1}});
}

Reply editSignature(World&, const TcpRequest& req, Role&, Guild&, Member& self, Guilds&) {
    const std::string* text = textOf(req.data, "signature");
    // The limit counts bytes, not characters; a Chinese character takes three in UTF-8.
    if (!text || text->size() > kMaxSignature) return Reply::withCode(kInvalid);
    self.signature = *text;
    return Reply::ok({{"state", 1}});
}

// Replaces the four settings together or not at all: everything is validated before the first
// assignment.
Reply editGuild(World&, const TcpRequest& req, Role&, Guild& g, Member& self, Guilds&) {
    const int64_t type = intField(req.data, "joinType").value_or(0);
    const std::string* cond = textOf(req.data, "joinCond");
    const std::string* notice = textOf(req.data, "notice");
    const std::string* decl = textOf(req.data, "decl");
    if ((type != 1 && type != 2) || !cond || !notice || !decl || notice->size() > kMaxNotice ||
        decl->size() > kMaxNotice)
        return Reply::withCode(kInvalid);
    const auto comma = cond->find(',');
    // Both halves must be plain numbers within their limits: "20,50000" passes, "101,0" exceeds
    // the level limit, and "20,5,1" fails because the second half still holds a comma.
    if (comma == std::string::npos || !bound(cond->substr(0, comma), kMaxLevel) ||
        !bound(cond->substr(comma + 1), kMaxCombat))
        return Reply::withCode(kInvalid);
    if (self.job != kLeader) return Reply::withCode(kNotMet);
    g.joinType = type;
    g.joincond = *cond;
    g.notice = *notice;
    g.decl = *decl;
    return Reply::ok({{"state", 1}});
}

Reply setGarrison(World&, const TcpRequest& req, Role& role, Guild&, Member&, Guilds&) {
    const int64_t option = intField(req.data, "garrison").value_or(0);
    if (option < 1 || option > 3) return Reply::withCode(kInvalid);
    // Kept in the role's own record, not in the army group.
    role.info()["garrison"] = option;
    role.changed = true;
    return Reply::ok({{"state", 1}});
}

// ---- Finding, applying and founding: for a role without an army group. ----

constexpr int64_t kPageSize = 10;
// Asked of crystal, iron, oil and lead separately, so founding with resources costs four times
// this in total.
constexpr int64_t kResRequire = 500000;
// Price in gold for costType 2, waived from VIP level 1.
constexpr int64_t kCoinRequire = 50;
// Measured by nameLength, so twelve Latin letters or six Chinese characters fit.
constexpr size_t kMaxNameLength = 12;

// The name's length as the client measures it: 1 for a character below
// U+0080, 2 for any other.
size_t nameLength(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) {
        if (c < 0x80)
            n += 1;
        else if ((c & 0xC0) == 0xC0)
            n += 2;  // a lead byte; continuation bytes count nothing
    }
    return n;
}

bool meets(const Guild& g, const Role& role) {
    // Without a comma the entire text is read as the level and combat asks for nothing; a half
    // that is not a valid number also counts as 0.
    const auto comma = g.joincond.find(',');
    const auto lv = bound(g.joincond.substr(0, comma), kMaxLevel).value_or(0);
    const auto combat = comma == std::string::npos ? 0 : bound(g.joincond.substr(comma + 1), kMaxCombat).value_or(0);
    return role.get("lv") >= lv && role.get("comat") >= combat;
}

bool applied(const Guild& g, int64_t playerId) {
    return std::any_of(g.applies.begin(), g.applies.end(), [&](const Applicant& a) { return a.playerId == playerId; });
}

Json listVO(const Guild& g, const Role& role) {
    return {{"rank", g.rank},
            {"guildName", g.name},
            {"count", static_cast<int64_t>(g.members.size())},
            {"countMax", g.countMax},
            {"combat", combatOf(g)},
            {"lv", g.lv},
            {"leaderName", leaderName(g)},
            {"guildId", g.id},
            {"joinType", g.joinType},
            {"joincond", g.joincond},
            {"decl", g.decl},
            {"operate", applied(g, role.id) ? 2 : 1}};
}

// One page of the ranking, filtered; page from 1.
Reply page(const TcpRequest& req, const Role& role, Guilds& gs, const std::function<bool(const Guild&)>& keep) {
    const int64_t nowPage = intField(req.data, "nowPage").value_or(0);
    if (nowPage < 1) return Reply::withCode(kInvalid);
    // Holds pointers instead of copies; the caller's lock keeps the entries in place while the
    // page is built.
    std::vector<const Guild*> rows;
    for (const auto& [id, g] : gs.all) {
        if (keep(g)) rows.push_back(&g);
    }
    // The map is ordered by id, so the ranking order has to be made here.
    std::sort(rows.begin(), rows.end(), [](const Guild* a, const Guild* b) { return a->rank < b->rank; });
    Json data = Json::array();
    // Ten rows to a page. With 25 matches page 2 covers rows 10 to 19 and has a next one, page 3
    // holds the last five, and a page past the end comes back empty.
    const int64_t first = (nowPage - 1) * kPageSize;
    for (int64_t i = first; i < first + kPageSize && i < static_cast<int64_t>(rows.size()); ++i)
        data.push_back(listVO(*rows[static_cast<size_t>(i)], role));
    return Reply::ok({{"data", data}, {"hasNext", first + kPageSize < static_cast<int64_t>(rows.size())}});
}

using OutFn = Reply (*)(World&, const TcpRequest&, Role&, Guilds&);

Reply plainList(World&, const TcpRequest& req, Role& role, Guilds& gs) {
    return page(req, role, gs, [](const Guild&) { return true; });
}

Reply joinableList(World&, const TcpRequest& req, Role& role, Guilds& gs) {
    // The same two tests as in apply: a free place and a met condition.
    return page(req, role, gs,
                [&](const Guild& g) { return static_cast<int64_t>(g.members.size()) < g.countMax && meets(g, role); });
}

Reply search(World&, const TcpRequest& req, Role& role, Guilds& gs) {
    const std::string* name = textOf(req.data, "guildName");
    if (!name || name->empty()) return Reply::withCode(kInvalid);
    // Matches any part of the name, case included.
    return page(req, role, gs, [&](const Guild& g) { return g.name.find(*name) != std::string::npos; });
}

Guild* guildOf(const TcpRequest& req, Guilds& gs) {
    auto it = gs.all.find(targetOf(req, "guildId"));
    return it == gs.all.end() ? nullptr : &it->second;
}

// Joins at once or files an application, depending on joinType. State 1 means the role is now a
// member, state 2 that the application is pending.
Reply apply(World&, const TcpRequest& req, Role& role, Guilds& gs) {
    if (role.get("guildId") > 0) return Reply::withCode(kNotMet);
    Guild* g = guildOf(req, gs);
    if (!g) return Reply::withCode(kGone);
    if (static_cast<int64_t>(g->members.size()) >= g->countMax || !meets(*g, role)) return Reply::withCode(kNotMet);
    if (g->joinType == 1) {
        // The role's applications elsewhere go first, so no other army group can approve somebody
        // who has just joined this one.
        for (auto& [id, other] : gs.all) {
            other.applies.erase(std::remove_if(other.applies.begin(), other.applies.end(),
                                               [&](const Applicant& a) { return a.playerId == role.id; }),
                                other.applies.end());
        }
        storeJob(role, g, kMember);
        // Must follow storeJob: seatOf finds the army group by the guildId just written and adds
        // the member entry.
        seatOf(gs, role);
        return Reply::ok({{"state", 1}, {"guildId", g->id}});
    }
    // A repeated application adds no second entry but gets the same answer.
    if (!applied(*g, role.id)) {
        const Json& name = memberOf(role.info(), "name");
        g->applies.push_back(
            {role.id, name.is_string() ? name.get<std::string>() : "", role.get("lv"), role.get("comat")});
    }
    return Reply::ok({{"state", 2}, {"guildId", g->id}});
}

// A pending application goes whatever the army group's room or condition now.
Reply cancelApply(World&, const TcpRequest& req, Role& role, Guilds& gs) {
    Guild* g = guildOf(req, gs);
    if (!g) return Reply::withCode(kGone);
    // Tells the client that there was nothing to cancel, where the list it saw may be out of date.
    if (!applied(*g, role.id)) return Reply::withCode(kNotMet);
    g->applies.erase(
        std::remove_if(g->applies.begin(), g->applies.end(), [&](const Applicant& a) { return a.playerId == role.id; }),
        g->applies.end());
    return Reply::ok({{"state", 1}});
}

Reply create(World&, const TcpRequest& req, Role& role, Guilds& gs) {
    if (role.get("guildId") > 0) return Reply::withCode(kNotMet);
    const std::string* name = textOf(req.data, "guildName");
    const std::string* decl = textOf(req.data, "decl");
    const int64_t joinType = intField(req.data, "joinType").value_or(0);
    const int64_t costType = intField(req.data, "costType").value_or(0);
    // Checked before any cost is taken. The name may not contain a space, and the declaration is
    // optional, with a limit of 600 bytes.
    if (!name || name->empty() || name->find(' ') != std::string::npos || nameLength(*name) > kMaxNameLength ||
        (joinType != 1 && joinType != 2) || (costType != 1 && costType != 2) || (decl && decl->size() > 600))
        return Reply::withCode(kInvalid);
    for (const auto& [id, g] : gs.all) {
        if (g.name == *name) return Reply::withCode(kNotMet);
    }
    static const char* const res[] = {"crystal", "ferrum", "oil", "lead"};
    if (costType == 1) {
        // All four resources are checked before the first is reduced, so a shortage in the last
        // one costs nothing.
        for (const char* r : res) {
            if (role.get(r) < kResRequire) return Reply::withCode(kNoResources);
        }
        for (const char* r : res) role.info()[r] = role.get(r) - kResRequire;
    } else {
        const int64_t price = role.get("vipLv") >= 1 ? 0 : kCoinRequire;
        if (role.get("gold") < price) return Reply::withCode(kNoGold);
        role.info()["gold"] = role.get("gold") - price;
    }
    Guild g;
    // One past the highest id present, which keeps ids unique; with the 25 seeded army groups the
    // first founded one gets kSeedGuild + 25.
    g.id = gs.all.empty() ? kSeedGuild : gs.all.rbegin()->first + 1;
    g.name = *name;
    g.decl = decl ? *decl : "";
    g.joinType = joinType;
    // The last place: rank 26 next to the 25 seeded ones.
    g.rank = static_cast<int64_t>(gs.all.size()) + 1;
    const int64_t id = g.id;
    gs.all[id] = std::move(g);
    role.info()["job"] = kLeader;
    storeJob(role, &gs.all[id], kLeader);
    // The new army group has no members yet, so its leader post is vacant, and seatOf makes the
    // founder leader from the post stored one line earlier.
    seatOf(gs, role);
    return Reply::ok({{"guildId", id}, {"guildName", *name}});
}

// For methods that need no seat. It demands an object, since these methods read fields from it.
// Membership is not tested here; apply and create do so themselves.
TcpHandler outOfGuild(World& world, const std::shared_ptr<Guilds>& gs, OutFn fn) {
    return [&world, gs, fn](const TcpRequest& req) {
        return onRole(world, req, [&](Role& role) {
            // Taken after the role is open, in the same order as in the other wrappers; a
            // different order in one of them could deadlock.
            std::lock_guard lk(gs->mu);
            if (!req.data.is_object()) return Reply::withCode(kInvalid);
            return fn(world, req, role, *gs);
        });
    };
}

// The asker's seat as handlers of other files see it.
ArmyGroupSeat seatView(const Seat& seat) {
    // active and contr are pointers, so what the store adds or spends changes the army group
    // directly; the member list is a copy. The view must not outlive the lock or a change to the
    // members.
    ArmyGroupSeat view{
        seat.guild->id, seat.guild->lv, seat.self->name, seat.self->job, &seat.guild->active, &seat.self->contr, {}};
    for (const auto& m : seat.guild->members) view.members.push_back({m.playerId, m.name, m.lv, m.job, m.online});
    return view;
}

// The overload for methods that take the seat view instead of the Guild itself. The payload
// reaches the method as it came.
TcpHandler inGuild(World& world, const std::shared_ptr<Guilds>& gs, ArmyGroupMethod fn) {
    return [&world, gs, fn](const TcpRequest& req) {
        return onRole(world, req, [&](Role& role) {
            std::lock_guard lk(gs->mu);
            Seat seat = seatOf(*gs, role);
            if (!seat.guild) return Reply::withCode(kNotMet);
            ArmyGroupSeat open = seatView(seat);
            return fn(req, role, open);
        });
    };
}

TcpHandler inGuild(World& world, const std::shared_ptr<Guilds>& gs, GuildFn fn) {
    return [&world, gs, fn](const TcpRequest& req) {
        return onRole(world, req, [&](Role& role) {
            std::lock_guard lk(gs->mu);
            Seat seat = seatOf(*gs, role);
            if (!seat.guild) return Reply::withCode(kNotMet);
            // No data is accepted as well as an object, since methods such as openGuild read
            // nothing from it.
            if (!req.data.is_object() && !req.data.is_null()) return Reply::withCode(kInvalid);
            return fn(world, req, role, *seat.guild, *seat.self, *gs);
        });
    };
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> armyGroupHandlers(World& world) {
    // The handlers share this one state through the shared_ptr; world is held by reference and
    // must outlive them.
    auto gs = std::make_shared<Guilds>();
    gs->all[kSeedGuild] = seed();
    seedRanking(*gs);
    const std::pair<const char*, GuildFn> methods[] = {
        {"openGuild", openGuild},         {"getGuildPlayerInfo", members}, {"getContrRank", contribution},
        {"getGuildApplyList", applyList}, {"refuseApply", refuseApply},    {"agreeGuildApply", agreeApply},
        {"refuseAllApply", refuseAll},    {"quitGuild", quitGuild},        {"attornGuild", attorn},
        {"kickGuildPlayer", kick},        {"promoteGuildPlayer", promote}, {"resignationDeputy", dismiss},
        {"impeGuildLeader", impeach},     {"promotion", selfPromote},      {"editGuildPlayerInfo", editSignature},
        {"editGuildInfo", editGuild},     {"setGarrison", setGarrison},
    };
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    for (const auto& [method, fn] : methods) h[{"GuildAction", method}] = inGuild(world, gs, fn);
    const std::pair<const char*, OutFn> open[] = {
        {"noOpenGuildList", plainList}, {"chooseCanJoinGuild", joinableList}, {"searchGuild", search},
        {"applyGuild", apply},          {"cancelApplyGuild", cancelApply},    {"createGuild", create},
    };
    for (const auto& [method, fn] : open) h[{"GuildAction", method}] = outOfGuild(world, gs, fn);
    // Later entries replace earlier ones with the same action and method, so the order of these
    // blocks would matter if two used the same name.
    for (auto& [key, fn] : armyGroupDungeonMethods(world)) {
        h[key] = inGuild(world, gs, fn);
    }
    // The wrapper given to the store. It checks seat and payload and holds the army group lock
    // while the store takes its own inside.
    auto seated = [&world, gs](ArmyGroupSeatFn fn) -> TcpHandler {
        return [&world, gs, fn](const TcpRequest& req) {
            return onRole(world, req, [&](Role& role) {
                std::lock_guard lk(gs->mu);
                Seat seat = seatOf(*gs, role);
                if (!seat.guild) return Reply::withCode(kNotMet);
                if (!req.data.is_object() && !req.data.is_null()) return Reply::withCode(kInvalid);
                ArmyGroupSeat view = seatView(seat);
                return fn(req, role, view);
            });
        };
    };
    for (auto& [key, handler] : armyGroupStoreHandlers(world, seated)) h[key] = std::move(handler);
    for (auto& [key, fn] : armyGroupRaceMethods(world)) {
        // Wrapped separately because the races can also be opened without an army group: the
        // method then gets a null seat instead of a refusal.
        h[key] = [&world, gs, fn](const TcpRequest& req) {
            return onRole(world, req, [&](Role& role) {
                std::lock_guard lk(gs->mu);
                Seat seat = seatOf(*gs, role);
                // Built after seatOf, so a member seated by this very request is already in the
                // count. It is a copy in id order; the races sort it themselves.
                std::vector<ArmyGroupBoardEntry> all;
                for (const auto& [id, g] : gs->all)
                    all.push_back({g.id, g.name, g.lv, g.rank, static_cast<int64_t>(g.members.size())});
                if (!seat.guild) return fn(req, role, nullptr, all);
                ArmyGroupSeat view = seatView(seat);
                return fn(req, role, &view, all);
            });
        };
    }
    return h;
}

}  // namespace devserver
