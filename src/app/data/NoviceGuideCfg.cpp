/*
 * Keeps the guide's 32 steps as one flat constant table and turns it, on first use, into the rows
 * that the rest of the program reads. build() walks the table in order and forms each step's
 * overlay description as JSON; rows() holds the finished list, and get() searches it by id. The
 * steps form a single chain: each `next` is the following id, and step 32 leads to 99, which has
 * no row. Every caller shares the same list, and nothing changes it after it is built.
 */
#include "app/data/NoviceGuideCfg.h"

#include <algorithm>
#include <string_view>

namespace NoviceGuideCfg {
namespace {

using engine::Json;

// One step in flat form, so that a step fits on a line or two of the table. The texts are views of
// string literals, which keeps the table constant; build() makes the owned copies. The
// initialisers are positional, so a field added or moved here must be added or moved in every
// entry.
struct Spec {
    int id;
    float headX, headY;
    // The position fits the 640-wide design space only as the frame's centre: the 600-wide frame
    // at x 320 of step 19 covers 20 to 620.
    float frameX, frameY, frameW, frameH;
    // The angle goes with the side the arrow stands on. At 0 it stands above the frame (step 1:
    // arrow y 815, frame y 700), at -180 below it (step 7: 717 against 855); the slanted angles
    // serve buttons in the top corners. Moving a frame means moving its arrow as well.
    float arrowX, arrowY, angle;
    std::string_view action, msg;
    // The two numbers are independent. Steps 4 to 10 all record 6 while `next` moves on from 5 to
    // 11; step 11 then records 12. Renumbering a step therefore means checking both columns, not
    // just the chain.
    int savePos, next;
    std::string_view target;
};

// Narrator panel high (750), middle (566) or low (400), as the frame leaves room.
constexpr Spec kSpecs[] = {
    {1, 320, 400, 330, 700, 160, 140, 330, 815, 0, "TankFactory", "0", 1, 2, "city|LayerBaseBG/Button_16"},
    {2, 320, 750, 472, 135, 155, 65, 472, 294, 0, "BuildAction", "buildinglvup", 3, 3,
     "TankFactory|btnRight"},
    {3, 320, 400, 330, 700, 160, 140, 330, 815, 0, "TankFactory", "0", 0, 4, "city|LayerBaseBG/Button_16"},
    {4, 320, 566, 484, 78, 155, 60, 484, 154, 0, "TankFactoryAction", "produce", 6, 5,
     "TankFactory|TabProduce/btn_ok"},
    {5, 320, 566, 599, 1087, 80, 80, 539, 1014, -145, "PanelTabLayer", "close", 6, 6,
     "window|ProjectNode_1/btn_close"},
    // Our campaign button stands first in the bottom list, at x 172.
    {6, 320, 566, 172, 61, 100, 120, 172, 168, 0, "PveAction", "openPve", 6, 7, "city|PlayerBottomUi/ListView_1/Button_2"},
    {7, 320, 400, 314, 855, 200, 190, 314, 717, -180, "PveAction", "openMission", 6, 8, "Mission|ScrollView_map/Panel_char_1"},
    {8, 320, 400, 107, 715, 140, 140, 107, 832, 0, "TroopAction", "getTroopInfo", 6, 9, "CharInfo|ScrollView_stage/Panel_stage_1"},
    // The first stage: fill, attack, the result.
    {9, 320, 750, 320, 120, 190, 72, 320, 230, 0, "TroopsSetView", "maxfight", 6, 10,
     "TroopsView|TroopsSetLayer/Button_mid"},
    {10, 320, 750, 528, 120, 190, 72, 528, 230, 0, "WarAction", "missionFight", 6, 11,
     "TroopsView|TroopsSetLayer/Button_right"},
    // Under the battle layer: the result panel's own close ends it.
    {11, 320, 750, 460, 318, 220, 80, 460, 420, 0, "WarAction", "closereward", 12, 12, "BattleResult|BattleResult/btn_close"},
    // The outskirts and its three resource buildings.
    {12, 320, 566, 64, 62, 110, 110, 64, 170, 0, "0", "0", 0, 13, "city|PlayerBottomUi/Button_1"},
    {13, 320, 900, 480, 745, 150, 80, 480, 840, 0, "ResBuild", "0", 0, 14, "city|LayerOutsideBG/Button_5"},
    {14, 320, 850, 530, 589, 160, 64, 530, 690, 0, "BuildAction", "buildingOutskirtsBuild", 15, 15,
     "ResBuild|btnBuild"},
    {15, 320, 850, 226, 577, 150, 80, 226, 670, 0, "ResBuild", "0", 0, 16, "city|LayerOutsideBG/Button_17"},
    {16, 320, 850, 530, 589, 160, 64, 530, 690, 0, "BuildAction", "buildingOutskirtsBuild", 17, 17,
     "ResBuild|btnBuild"},
    {17, 320, 750, 520, 270, 150, 80, 520, 360, 0, "ResBuild", "0", 0, 18, "city|LayerOutsideBG/Button_20"},
    {18, 320, 850, 530, 589, 160, 64, 530, 690, 0, "BuildAction", "buildingOutskirtsBuild", 19, 19,
     "ResBuild|btnBuild"},
    {19, 320, 566, 320, 566, 600, 190, 320, 700, 0, "0", "0", 20, 20, "overlay|NoviceGuideView/panel_guide_bg"},
    // Tasks: the first row of the task window is the main task, which a finished side task takes.
    {20, 320, 566, 356, 61, 100, 110, 356, 170, 0, "TaskInfo", "0", 0, 21, "city|PlayerBottomUi/ListView_1/Button_task"},
    {21, 320, 400, 540, 835, 130, 56, 540, 940, 0, "TaskAction", "getTaskReward", 22, 22,
     "TaskInfo|TaskInfo/Panel_main/btn_get"},
    {22, 320, 400, 540, 835, 130, 56, 540, 940, 0, "TaskAction", "getTaskReward", 23, 23,
     "TaskInfo|TaskInfo/Panel_main/btn_get"},
    {23, 320, 566, 599, 1087, 80, 80, 539, 1014, -145, "PanelTabLayer", "close", 24, 24,
     "TaskInfo|TaskInfo/ProjectNode_1/btn_close"},
    // The commander: the command level, then the first skill of the skills tab.
    {24, 320, 566, 62, 1074, 110, 110, 160, 1000, -135, "PlayerInfo", "0", 0, 25, "city|PlayerTopUi/Button_2"},
    {25, 320, 750, 520, 248, 150, 56, 520, 350, 0, "PlayerAction", "upCommandLv", 26, 26,
     "PlayerInfo|PlayerInfo/PlayerTongShuai/upCommandLv"},
    {26, 320, 400, 320, 1012, 190, 64, 320, 900, -180, "PanelTabLayer", "lab2", 0, 27,
     "PlayerInfo|PlayerInfo/ProjectNode_2/tab2"},
    {27, 320, 400, 560, 910, 72, 72, 560, 800, -180, "SkillAction", "upLvSkill", 28, 28,
     "PlayerInfo|PlayerInfo/SkillPage/Panel_1/Button_up"},
    {28, 320, 566, 599, 1087, 80, 80, 539, 1014, -145, "PanelTabLayer", "close", 29, 29,
     "PlayerInfo|PlayerInfo/ProjectNode_1/btn_close"},
    // The warehouse and a supply.
    {29, 320, 566, 378, 1030, 520, 40, 378, 930, -180, "ResInfo", "0", 0, 30, "city|PlayerTopUi/Button_1"},
    {30, 320, 400, 320, 850, 600, 110, 320, 730, -180, "0", "0", 0, 31, "ResInfo|listView_content"},
    {31, 320, 850, 536, 632, 136, 56, 536, 730, 0, "BagAction", "useBagItems", 32, 32, "ResInfo|listView_content"},
    {32, 320, 566, 320, 566, 600, 190, 320, 700, 0, "0", "0", 99, 99, "overlay|NoviceGuideView/panel_guide_bg"},
};

Json point(float x, float y) { return Json{{"x", x}, {"y", y}}; }

// Rows come out in table order, which is also id order.
std::vector<Row> build() {
    std::vector<Row> out;
    for (const Spec& s : kSpecs) {
        Row r;
        r.id = s.id;
        // A braced list of name and value pairs becomes a JSON object, hence the nested braces.
        // The narrator's text key is formed from the id, so step 7 shows "guildtxt_7" and a
        // renumbered step changes its text too.
        r.ui = Json{{"head",
                     {{"visible", true},
                      {"pos", point(s.headX, s.headY)},
                      {"str", "guildtxt_" + std::to_string(s.id)}}},
                    {"frame", {{"pos", point(s.frameX, s.frameY)}, {"size", {{"width", s.frameW}, {"height", s.frameH}}}}},
                    {"arrow", {{"pos", point(s.arrowX, s.arrowY)}, {"angle", s.angle}}}};
        r.actionName = std::string(s.action);
        r.msgname = std::string(s.msg);
        r.savePos = s.savePos;
        r.next = s.next;
        r.target = std::string(s.target);
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

// The list is built by the first call and kept until the program ends, so references and pointers
// into it stay valid between calls.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = build();
    return table;
}

// A plain search from the front, which is enough for a table this short. Following `next` from
// step 32 asks for 99 and gets null, so a caller must test the result before using it.
const Row* get(int id) {
    const auto& all = rows();
    auto it = std::find_if(all.begin(), all.end(), [id](const Row& r) { return r.id == id; });
    return it == all.end() ? nullptr : &*it;
}

}  // namespace NoviceGuideCfg
