/*
 * Answers questions about buildings and units by scanning the lists of the PlayerState it is
 * given, and writes building replies back into those same lists. Base buildings are matched by
 * templateId, outskirts plots by blockId, and the building appliers change matched records in
 * place without adding or removing entries. Resources, caps and gold go into the player record
 * instead, through copyFields or applyPlayerInfo. The rename flow differs: it waits for a dialog
 * and then a server reply, so it fetches the PlayerData object only when that reply arrives.
 */
#include "app/unit/PlayerDataBuild.h"

#include <algorithm>
#include <optional>

#include "app/cfg/StringRes.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/ScreenHooks.h"
#include "app/util/StringTemp.h"
#include "engine/Log.h"

namespace PlayerDataBuild {

namespace {

using JsonRecord::field;

// A whole-number field of the reply; absent when missing or no number, so
// that a reply without the field matches no record.
std::optional<int64_t> idField(const Json& reply, std::string_view key) {
    // The type test comes first, so an id sent as text, such as "7", counts as absent and matches
    // nothing.
    const Json& v = field(reply, key);
    return v.is_number() ? JsonRecord::toIntIfAny(v) : std::nullopt;
}

// Hands fn references to the time, allTime and buildLv of each match, so it writes straight into
// the lists. The two ids are tested independently: a reply carrying both changes records in both
// lists. The loops do not stop at the first match, so records sharing an id all change, whereas
// getBaseBuildData sees only the first.
template <typename Fn>
void forMatching(PlayerState& s, const Json& reply, Fn fn) {
    if (auto t = idField(reply, "templateId")) {
        for (auto& b : s.baseBuild) {
            if (b.templateId == *t) fn(b.time, b.allTime, b.buildLv);
        }
    }
    if (auto id = idField(reply, "blockId")) {
        for (auto& p : s.outSideBuild) {
            if (p.blockId == *id) fn(p.time, p.allTime, p.buildLv);
        }
    }
}

// Copies reply fields into the player record, when there is one and the
// reply has them.
void copyFields(PlayerState& s, const Json& reply, std::initializer_list<std::pair<const char*, const char*>> map) {
    if (!s.hasBasicData()) return;
    for (auto [from, to] : map) {
        const Json& v = field(reply, from);
        // A null or text value leaves the old amount standing, while a 0 is a number and
        // overwrites it.
        if (v.is_number()) s.basicData[to] = v;
    }
}

void copyResources(PlayerState& s, const Json& reply) {
    copyFields(
        s, reply,
        {{"crystal", "crystal"}, {"ferrum", "ferrum"}, {"oil", "oil"}, {"lead", "lead"}, {"titanium", "titanium"}});
}

// Gives a writable pointer into outSideBuild, or null when blockId is not a number or no plot has
// it; callers test it before writing.
OutsideBlockVO* plotOf(PlayerState& s, const Json& block) {
    auto id = idField(block, "blockId");
    if (!id) return nullptr;
    for (auto& p : s.outSideBuild) {
        if (p.blockId == *id) return &p;
    }
    return nullptr;
}

}  // namespace

// The -1 keeps a building without a record apart from one whose record is at level 0.
long long getBaseBuildLv(const PlayerState& s, long long templateId) {
    const BaseBuildVO* b = getBaseBuildData(s, templateId);
    return b ? b->buildLv : -1;
}

const BaseBuildVO* getBaseBuildData(const PlayerState& s, long long templateId) {
    for (const auto& b : s.baseBuild) {
        if (b.templateId == templateId) return &b;
    }
    return nullptr;
}

// Looks past records at level 0: with two records of one id at levels 0 and 2 this is true, though
// getBaseBuildLv gives 0.
bool getBuildingEnable(const PlayerState& s, long long templateId) {
    for (const auto& b : s.baseBuild) {
        if (b.templateId == templateId && b.buildLv > 0) return true;
    }
    return false;
}

const BaseBuildVO* getBaseBuildMaxLvData(const PlayerState& s, std::string_view ids) {
    const BaseBuildVO* best = nullptr;
    // For "2,3" at levels 4 and 6 the record of 3 wins; at 5 and 5 the strict comparison keeps
    // that of 2. Pieces that are not numbers and ids without a record are skipped.
    for (const auto& piece : StringTemp::Split(ids, ",")) {
        auto n = StringTemp::toNumber(piece);
        if (!n) continue;
        const BaseBuildVO* b = getBaseBuildData(s, JsonRecord::toInt(*n));
        if (b && (!best || b->buildLv > best->buildLv)) best = b;
    }
    return best;
}

const BaseBuildVO* getBaseBuildMaxLvData(const PlayerState& s, long long templateId) {
    return getBaseBuildMaxLvData(s, std::to_string(templateId));
}

const OutsideBlockVO* getResBuildData(const PlayerState& s, long long blockId) {
    for (const auto& p : s.outSideBuild) {
        if (p.blockId == blockId) return &p;
    }
    return nullptr;
}

const OutsideBlockVO* getResBuildMaxLvData(const PlayerState& s, long long templateId) {
    const OutsideBlockVO* best = nullptr;
    for (const auto& p : s.outSideBuild) {
        if (p.templateId == templateId && (!best || p.buildLv > best->buildLv)) best = &p;
    }
    return best;
}

const OutsideBlockVO* getSpaceOutSide(const PlayerState& s) {
    for (const auto& p : s.outSideBuild) {
        if (p.templateId == 0) return &p;
    }
    return nullptr;
}

int getBuildingNum(const PlayerState& s) {
    int n = 0;
    for (const auto& b : s.baseBuild) n += b.time > 0 ? 1 : 0;
    for (const auto& p : s.outSideBuild) n += p.time > 0 ? 1 : 0;
    return n;
}

BuildRef getNearestBuildOver(const PlayerState& s) {
    BuildRef best;
    double least = 0;
    for (const auto& b : s.baseBuild) {
        // The least value counts only once best is set, so its starting 0 never shuts out the
        // first running build.
        if (b.time > 0 && (!best || b.time < least)) {
            best = {&b, nullptr};
            least = b.time;
        }
    }
    for (const auto& p : s.outSideBuild) {
        // Continues with the base list's minimum: against a base build with 40 left, a plot with
        // 39 wins and one with 40 does not.
        if (p.time > 0 && (!best || p.time < least)) {
            best = {nullptr, &p};
            least = p.time;
        }
    }
    return best;
}

BuildRef getMinTimeLevelUpBld(const PlayerState& s) { return getNearestBuildOver(s); }

long long getUnitCountById(const PlayerState& s, long long baseId) {
    for (const auto& t : s.tanks) {
        if (t.baseId == baseId) return t.num;
    }
    return 0;
}

void BuildFresh(PlayerState& s, const Json& reply) {
    const double time = JsonRecord::getNumber(reply, "time");
    const double allTime = JsonRecord::getNumber(reply, "allTime");
    // The level reference is left unnamed because starting an upgrade changes only the timers.
    forMatching(s, reply, [&](double& t, double& all, int64_t&) {
        t = time;
        all = allTime;
    });
    copyResources(s, reply);
}

void cancelBuildFresh(PlayerState& s, const Json& reply) {
    const auto lv = idField(reply, "lv");
    forMatching(s, reply, [&](double& t, double& all, int64_t& buildLv) {
        t = 0;
        all = 0;
        // Without a numeric lv the timers are still cleared and the record keeps its level.
        if (lv) buildLv = *lv;
    });
    copyResources(s, reply);
}

void BuildTimeOverFresh(PlayerState& s, const Json& reply) {
    const auto lv = idField(reply, "lv");
    forMatching(s, reply, [&](double& t, double& all, int64_t& buildLv) {
        t = 0;
        all = 0;
        if (lv) buildLv = *lv;
    });
    copyFields(s, reply,
               {{"feMax", "ferrumMax"},
                {"leadMax", "leadMax"},
                {"oilMax", "oilMax"},
                {"titanMax", "titaniumMax"},
                {"crystalMax", "crystalMax"},
                {"gold", "gold"}});
}

void resBuildTimeOverFresh(PlayerState& s, const Json& reply) {
    if (const Json& info = field(reply, "playerInfoVO"); info.is_object()) s.applyPlayerInfo(info);
    const Json& block = field(reply, "outskirtsBlockVO");
    // Looked up after applyPlayerInfo, so the pointer cannot be left dangling by anything that
    // call does to the plots.
    if (OutsideBlockVO* p = plotOf(s, block)) {
        p->time = 0;
        p->allTime = 0;
        // The present level is the fallback when the block carries none.
        p->buildLv = JsonRecord::getInt(block, "buildLv", p->buildLv);
    }
}

void removeResBuilding(PlayerState& s, const Json& reply) {
    if (const Json& info = field(reply, "playerInfoVO"); info.is_object()) s.applyPlayerInfo(info);
    const Json& block = field(reply, "outskirtsBlockVO");
    if (OutsideBlockVO* p = plotOf(s, block)) {
        // These fields are taken without falling back to the plot's old values. A templateId of 0
        // makes the plot one that getSpaceOutSide can find again.
        const OutsideBlockVO fresh = JsonRecord::read<OutsideBlockVO>(block);
        p->time = 0;
        p->allTime = 0;
        p->buildLv = fresh.buildLv;
        p->blockId = fresh.blockId;
        p->buildType = fresh.buildType;
        p->dbId = fresh.dbId;
        p->canBuild = fresh.canBuild;
        p->templateId = fresh.templateId;
    }
}

void changeOutSideBuild(PlayerState& s, const Json& record) {
    if (!record.is_object()) {
        engine::log("PlayerData: outskirts record ignored: an object expected");
        return;
    }
    // The whole record is assigned, timers included, and the plot keeps its position in the list.
    if (OutsideBlockVO* p = plotOf(s, record)) *p = JsonRecord::read<OutsideBlockVO>(record);
}

void SetPveBuff(PlayerState& s, const Json& list) {
    if (!list.is_array()) {
        engine::log("PlayerData: campaign buffs ignored: a list expected");
        return;
    }
    s.pve_Buffs = JsonRecord::readList<PveBuffVO>(list);
    for (auto& b : s.pve_Buffs) {
        // Each type spans three ids, counted from type 1. For type 2 first is 3, so id 5 gives
        // level 2 and realId 5; id 0 would give -3, is clamped to level 0, and takes realId 4, the
        // type's first id.
        const int64_t first = (b.type - 1) * 3;
        b.level = std::max<int64_t>(0, b.id - first);
        b.realId = b.id > 0 ? b.id : first + 1;
    }
}

void changeName(std::function<void(const std::string& name)> onSuccess) {
    ScreenHooks::dialogs()->changeName([onSuccess](const std::string& name) {
        if (name.empty()) return;
        // The callback and name are captured by value because the reply comes after this function
        // has returned.
        Connect::sendMsg("PlayerAction", "rename", Json{{"name", name}}, [onSuccess, name](const Json& reply) {
            if (JsonRecord::getInt(reply, "state") != 1) return;
            // Asked before getInstanse, which would otherwise create an empty object and start its
            // timers if the state was released while the request was under way.
            if (!PlayerData::hasInstance()) return;
            auto pd = PlayerData::getInstanse();
            pd->setBasicField("renameCard", JsonRecord::getInt(reply, "renameCard"));
            pd->setBasicField("name", name);
            ScreenHooks::dialogs()->notice("", StringRes::text("text_world00045"), StringRes::text("ok"), {},
                                           ScreenHooks::kDialogZOrder);
            // An empty std::function throws when called, so the callback may be left out.
            if (onSuccess) onSuccess(name);
        });
    });
}

}  // namespace PlayerDataBuild
