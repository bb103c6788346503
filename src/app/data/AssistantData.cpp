/*
 * Holds two fixed tables: the assistant's topics and the steps of their walkthroughs. A topic
 * lists the first step of each of its walkthroughs, and each step names the following one in next,
 * where 0 ends the chain. Topic 1, for example, lists step 5, which leads to step 6, and that one
 * ends. Each table is built on first use and then stays unchanged, so the pointers handed out
 * remain valid.
 */
#include "app/data/AssistantData.h"

#include <algorithm>
#include <string_view>

namespace {

// The row of a table with that id; null when none.
template <class Row>
const Row* byId(const std::vector<Row>& table, int id) {
    // A linear search that returns the first match, so ids have to be unique within a table. The
    // result points into the vector passed in, which therefore must outlive it; both callers pass
    // a static one.
    auto it = std::find_if(table.begin(), table.end(), [id](const Row& r) { return r.id == id; });
    return it == table.end() ? nullptr : &*it;
}

}  // namespace

namespace assistantdata {

const std::vector<Topic>& rows() {
    static const std::vector<Topic> table = {
        {1, "secretarytitle_1", {1, 3, 5, 8, 10, 12}},
        {2, "secretarytitle_2", {14, 17, 19, 22}},
        {3, "secretarytitle_3", {25, 27, 29, 30}},
        {4, "secretarytitle_4", {31, 33, 36, 39}},
    };
    return table;
}

const Topic* get(int id) { return byId(rows(), id); }

}  // namespace assistantdata

namespace assistantstepdata {

namespace {

// A number of 0 marks a step that is not listed under a name of its own and gives the text "0"
// instead of a key; 3 gives "secretaryname_3".
std::string nameOf(int n) { return n > 0 ? "secretaryname_" + std::to_string(n) : "0"; }
std::string descOf(int n) { return "secretarydesc_" + std::to_string(n); }

// The geometry of a step, filled by position in the table below: centre and size of the hole, then
// position and angle of the arrow, then position of the text. Swapping two numbers compiles
// without complaint.
struct Hole {
    float x, y, w, h;
    float ax, ay, angle;
    float tx, ty;
};

// The name and desc numbers are independent of the id: step 5 has name 3 and desc 35, hence
// "secretaryname_3" and "secretarydesc_35".
Row hole(int id, int name, int desc, Hole h, std::string_view action, std::string_view msg, int next,
         std::string_view target = {}) {
    Row r;
    r.id = id;
    r.name = nameOf(name);
    r.type = kHole;
    r.desc = descOf(desc);
    // The position is the centre, not a corner: step 1, at x 224 with width 300, spans x 74 to
    // 374.
    r.pos = {h.x, h.y};
    r.width = h.w;
    r.height = h.h;
    r.arrowpos = {h.ax, h.ay};
    r.arrowangle = h.angle;
    r.textpos = {h.tx, h.ty};
    r.actionName = action;
    r.msgname = msg;
    r.next = next;
    r.target = target;
    return r;
}

// A narrator message: hole and arrow off screen, the panel low on the left,
// dismissed by any tap.
Row narrator(int id, int name, int desc) {
    Row r = hole(id, name, desc, {-10, -10, 0, 0, -500, -500, 0, 7, 545}, "0", "0", 0);
    // Has to follow the call, since hole() marks every row as kHole. The next of 0 passed above
    // makes a narrator message the end of its chain.
    r.type = kNarrator;
    return r;
}

// Adds a city scroll to a finished row. The flag is separate from the target because 0, 0 is a
// real destination: step 6 scrolls there, while a row without the flag does not scroll.
Row moving(Row r, float x, float y) {
    r.hasMove = true;
    r.mianmove = {x, y};
    return r;
}

// When inserting or renumbering a step, adjust the next values that point to it and the events in
// the topic table, as both refer to steps by id.
std::vector<Row> build() {
    return {
        moving(hole(1, 1, 1, {224, 529, 300, 220, 224, 355, 180, 352, 252}, "CommandCentre", "0", 2), 32.3f, 0),
        narrator(2, 0, 2),
        moving(hole(3, 2, 3, {232, 326, 300, 220, 232, 503, 0, 353, 600}, "TankFactory", "0", 4), 32.3f, 0),
        narrator(4, 0, 4),
        hole(5, 3, 35, {73, 70, 150, 120, 161, 203, 45, 370, 307}, "InterfaceAction", "changeOutskirtsInterface", 6,
             "bottom|Button_1"),
        moving(hole(6, 0, 5, {254, 689, 160, 160, 254, 540, 180, 360, 448}, "PanelTabLayer", "0", 0), 0, 0),
        narrator(7, 0, 6),
        moving(hole(8, 4, 7, {313, 608, 250, 160, 313, 461, 180, 376, 368}, "ScienceCenterView", "0", 9), 9.23f, 0),
        narrator(9, 0, 8),
        // The city's resources and the commander.
        hole(10, 5, 9, {378, 1030, 530, 52, 378, 948, 180, 320, 850}, "ResInfo", "0", 11, "top|Button_1"),
        narrator(11, 0, 10),
        hole(12, 6, 11, {62, 1074, 120, 120, 62, 958, 180, 320, 860}, "PlayerInfo", "0", 13, "top|Button_2"),
        narrator(13, 0, 12),
        // Army and growth.
        hole(14, 7, 13, {543, 1064, 144, 40, 543, 990, 180, 400, 900}, "0", "0", 15, "top|LoadingBar_12"),
        hole(15, 0, 14, {172, 60, 96, 100, 172, 170, 0, 320, 300}, "PveAction", "openPve", 16,
             "bottom|ListView_1/Button_2"),
        narrator(16, 0, 15),
        hole(17, 8, 16, {264, 60, 96, 100, 264, 170, 0, 320, 300}, "0", "0", 18, "bottom|ListView_1/Button_4"),
        narrator(18, 0, 17),
        hole(19, 9, 18, {62, 1021, 84, 32, 62, 955, 180, 320, 860}, "0", "0", 20, "top|Image_levelbg"),
        hole(20, 0, 19, {356, 60, 96, 100, 356, 170, 0, 320, 300}, "TaskAction", "openTaskItem", 21,
             "bottom|ListView_1/Button_task"),
        narrator(21, 0, 20),
        hole(22, 10, 21, {530, 1110, 180, 44, 530, 1030, 180, 400, 930}, "0", "0", 23, "top|Image_goldbg"),
        hole(23, 0, 22, {606, 1110, 56, 56, 606, 1030, 180, 400, 930}, "0", "0", 24, "top|Button_5"),
        narrator(24, 0, 23),
        // Items and friends.
        hole(25, 11, 24, {448, 60, 96, 100, 448, 170, 0, 320, 300}, "0", "0", 26, "bottom|ListView_1/Button_6"),
        narrator(26, 0, 25),
        hole(27, 12, 26, {540, 60, 96, 100, 540, 170, 0, 320, 300}, "0", "0", 28, "bottom|ListView_1/Button_5"),
        narrator(28, 0, 27),
        narrator(29, 13, 28),
        narrator(30, 14, 29),
        // Rewards and events.
        hole(31, 15, 30, {50, 926, 96, 96, 150, 926, 90, 380, 926}, "0", "0", 32, "middle|Button_L3"),
        narrator(32, 0, 31),
        hole(33, 16, 32, {413, 1064, 124, 36, 413, 990, 180, 380, 900}, "0", "0", 34, "top|LoadingBar_11"),
        hole(34, 0, 33, {50, 746, 96, 96, 150, 746, 90, 380, 746}, "0", "0", 35, "middle|Button_L2"),
        narrator(35, 0, 34),
        hole(36, 17, 36, {148, 1064, 64, 64, 148, 975, 180, 360, 900}, "0", "0", 37, "top|Button_3"),
        hole(37, 0, 37, {50, 836, 96, 96, 150, 836, 90, 380, 836}, "0", "0", 38, "middle|Button_L5"),
        narrator(38, 0, 38),
        narrator(39, 18, 39),
    };
}

}  // namespace

const std::vector<Row>& rows() {
    static const std::vector<Row> table = build();
    return table;
}

// Step ids start at 1, so looking up a next of 0 gives null.
const Row* get(int id) { return byId(rows(), id); }

}  // namespace assistantstepdata
