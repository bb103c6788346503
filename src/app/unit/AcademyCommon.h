#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"

// Stateless helpers shared by the war-college screens (and a few screens of
// other features): the recruit state and its free-recruit hint, the record
// the result pop-up shows, cost-string splitting, horizontal layout, record
// merging, the attribute display with its growth preview and the star row.
namespace AcademyCommon {

using Json = engine::Json;

// Scale of part and item icons in the reward cells of other screens.
inline constexpr float SCALE_PART = 0.75f;
// A general's six attributes in display order; also the index into the
// attribute icons (gGeneralAttributeIcon).
inline constexpr std::array<std::string_view, 6> AttributeKey = {"hit", "dodge", "crit", "armor", "pierce", "def"};
// The language keys of their labels, in the same order.
inline constexpr std::array<std::string_view, 6> AttributeTextKey = {
    "playerskill_name01", "playerskill_name02", "playerskill_name03", "playerskill_name04", "aca_pierce", "aca_def"};
// The labels in the current language.
std::array<std::string, 6> AttributeText();
// The growth factor of a quality 1 to 5 (1, 1.4, 1.8, 2.2, 2.6); absent for another.
std::optional<double> qualityFactor(long long que);
// The next-level value of a base attribute: base x f(que) x (0.08 lv + 1).
std::optional<double> nextAttribute(double base, long long lv, long long que);

// The player's recruit state as the server sends it; times in seconds with
// their fractions (the page counts them down).
struct RecruitState {
    long long freeCommonRecruitCount = 0;
    double freeCommonRecruitTime = 0;  // until the next free common recruit may be used; 0 = now
    long long freeEliteRecruitCount = 0;
    double freeEliteRecruitTime = 0;  // until the next free elite recruit is granted; 0 = no timer

    static RecruitState from(const Json& reply);
    bool commonUsable() const { return freeCommonRecruitCount > 0 && freeCommonRecruitTime <= 0; }
    bool eliteUsable() const { return freeEliteRecruitCount > 0 && freeEliteRecruitTime <= 0; }
    // The free-recruit hint of the war-college window.
    bool haveFree() const { return commonUsable() || eliteUsable(); }

    // One step of the page's countdown. A running common timer goes down (not
    // below 0); a running elite timer goes down and, reaching 0, grants one
    // free elite recruit. Says which timers were running (their rows redraw).
    struct Ticked {
        bool common = false;
        bool elite = false;
    };
    Ticked tick(double elapsed);
};

// The skill records of a general indexed by slot: `len` records, and the place
// in the list of the record of each slot (`skillindex`).
struct SkillIndex {
    size_t len = 0;
    std::map<long long, size_t> bySlot;
};
// Completes each record of the list in place with `icon`, `skillname` and
// `skilldes` of its skill row and `mType` / `mEffect` (the kind and the value
// of the row's `effect`). A record whose skill has no row is logged and left
// as it is; a value that is no list gives an empty index.
SkillIndex initGeneralSkillData(Json& skills);

// The record the war college's result pop-up shows.
struct RecruitSuccessInfo {
    std::string des1, des2, des3;
    std::string icon;
    std::function<void()> callback;  // run when the pop-up is confirmed; may be empty
    // `que`: absent an item (plain icon); 0 general fragments (white frame, no
    // stars); 1..5 a general of that quality. `recruitStar`: optional.
    Json data = Json::object();
};
RecruitSuccessInfo initRecruitScsData(std::string des1, std::string des2, std::string des3, std::string icon,
                                      std::function<void()> callback, Json data);

// "43:10,65:5" cut at `first`, each piece at `second`: ({"43", "65"}, {"10", "5"}).
// A piece without the second separator gives itself and "".
std::pair<std::vector<std::string>, std::vector<std::string>> splitFormat(std::string_view text, std::string_view first,
                                                                          std::string_view second);
// Left to right: from the second node on, x = previous x + previous width + gap.
// Null nodes are skipped.
void nodesFormatX(const std::vector<engine::NodePtr>& nodes, float gap = 6);
// Every field of the source into the destination (a shallow merge that keeps
// the destination's other fields). A source that is no object changes nothing.
void copyValues(Json& destination, const Json& source);

// The attribute display: `names` are the slot prefix, the icon and the label
// inside a slot, and optionally the arrow and the next value. Attributes that
// are absent or 0 take no slot; a slot the layout lacks is skipped.
void Attribute(const engine::NodePtr& parent, const std::vector<std::string>& names, const Json& general);
// Shows the child prefix+i only for i equal to the count (1..total); hides the others.
void showStar(const engine::NodePtr& parent, std::string_view prefix, long long count, int total = 5);

}  // namespace AcademyCommon
