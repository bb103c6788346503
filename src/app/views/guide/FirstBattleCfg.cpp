#include "app/views/guide/FirstBattleCfg.h"

#include <fmt/format.h>

#include <span>

#include "app/cfg/StringRes.h"
#include "engine/Log.h"

namespace {

// One stack of a side's line; its index is its place in the line, from 1.
struct Stack {
    int baseId;
    int num;
};

// The player's six stacks of heavy and medium units against a lighter enemy
// force, broken in the third round.
constexpr Stack kPlayerStacks[] = {{9, 20}, {10, 20}, {11, 15}, {12, 15}, {5, 30}, {7, 25}};
constexpr Stack kEnemyStacks[] = {{5, 24}, {6, 24}, {1, 40}, {2, 32}, {3, 30}, {4, 30}};

// One shot of a round: the side firing (1 the player, 2 the enemy) from its
// stack `index` at the other side's stack `aim`, the hurt, what the target has
// left and the kind of hit.
struct Shot {
    int round;
    int side;
    int index;
    int aim;
    int hurt;
    int remain;
    int kind;
};

// clang-format off
constexpr Shot kShots[] = {
    {1, 1, 1, 1,  414, 15, 0},
    {1, 1, 2, 2, 1680, 14, 1},
    {1, 1, 3, 3,  938, 26, 0},
    {1, 1, 4, 4, 1212, 20, 0},
    {1, 1, 5, 5,  580, 20, 1},
    {1, 1, 6, 6,  473, 19, 0},
    {1, 2, 1, 1,   62, 18, 0},
    {1, 2, 2, 2,   93, 17, 0},
    {1, 2, 3, 5,    0, 30, 2},
    {1, 2, 4, 6,   62, 23, 0},
    {1, 2, 5, 3,   31, 14, 0},
    {1, 2, 6, 4,   62, 13, 0},
    {2, 1, 1, 1,  736,  7, 1},
    {2, 1, 2, 2,  588,  7, 0},
    {2, 1, 3, 3,  871, 13, 0},
    {2, 1, 4, 4, 1010, 10, 0},
    {2, 1, 5, 5,  261, 11, 0},
    {2, 1, 6, 6,  430,  9, 0},
    {2, 2, 1, 1,   31, 17, 0},
    {2, 2, 2, 5,   62, 28, 0},
    {2, 2, 3, 6,    0, 23, 2},
    {2, 2, 4, 3,   31, 13, 0},
    {2, 2, 5, 2,   31, 16, 0},
    {2, 2, 6, 4,   31, 12, 0},
    {3, 1, 1, 1,  644,  0, 1},
    {3, 1, 2, 2,  588,  0, 0},
    {3, 1, 3, 3, 1742,  0, 1},
    {3, 1, 4, 4, 1010,  0, 0},
    {3, 1, 5, 5,  319,  0, 0},
    {3, 1, 6, 6,  387,  0, 0},
};
// clang-format on

// A side's stacks, one a line.
std::string stacksJson(const char* key, std::span<const Stack> stacks) {
    std::string out = fmt::format(R"( "{}":[)", key);
    for (size_t i = 0; i < stacks.size(); ++i) {
        if (i > 0) out += ",\n  ";
        out += fmt::format(R"({{"baseId":{},"index":{},"num":{},"commander":0,"qua":0}})", stacks[i].baseId, i + 1,
                           stacks[i].num);
    }
    return out + "],\n";
}

// The rounds in order, each with its shots, one shot a line.
std::string shotsJson() {
    std::string out = R"( "rounds":[)";
    int round = 0;
    for (const auto& s : kShots) {
        if (s.round != round) {
            if (round != 0) out += "]},";
            round = s.round;
            out += "\n  " + fmt::format(R"({{"round":{},"atkInfos":[)", round);
        } else {
            out += ",";
        }
        // The shot's aim is always on the other side.
        out += "\n   " + fmt::format(R"({{"type":{},"index":{},"aims":[{{"aimType":{},"index":{},"hurt":{},)"
                                     R"("remain":{},"restrain":0,"type":{}}}]}})",
                                     s.side, s.index, 3 - s.side, s.aim, s.hurt, s.remain, s.kind);
    }
    return out + "]}]";
}

// The report as the text it stands in: the fields on the first line, then
// each side's stacks and the rounds.
std::string reportJson() {
    return std::string(R"({"isGuide":true,"type":0,"atkName":"","atkLv":0,"defName":"","defLv":0,"maxRound":10,)"
                       R"("result":true,"repair":false,"score":3,)") +
           "\n" + stacksJson("atker", kPlayerStacks) + stacksJson("defer", kEnemyStacks) + shotsJson() + "}";
}

}  // namespace

namespace FirstBattleCfg {

const char* raw() {
    static const std::string report = reportJson();
    return report.c_str();
}

std::string get() {
    auto report = engine::Json::parse(raw(), nullptr, false);
    if (report.is_discarded() || !report.is_object()) {
        engine::log("FirstBattleCfg: the first battle's report does not decode");
        return "{}";
    }
    report["atkName"] = StringRes::text("myarmy");
    report["defName"] = StringRes::text("mysteriousgroup");
    return report.dump();
}

}  // namespace FirstBattleCfg
