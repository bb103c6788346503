/*
 * Builds rich help texts from a table that cuts one numbered run of strings into labels and
 * groups. Both get and find go through make, which looks up the strings on each call, so nothing
 * built here is cached.
 */
#include "app/views/help/DescriptHelpCfg.h"

#include <initializer_list>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "engine/Log.h"

namespace DescriptHelpCfg {

namespace {

// The numbering must stay gapless: a label starts where the one before it ends. help_label02
// starts at 12 and has 4+4+5+3+3 = 19 lines, so help_label03 starts at 31. Changing a line count
// shifts every later firstText.
struct Label {
    const char* name;
    int firstText;  // the number of its first help_des text
    std::initializer_list<int> groups;  // lines of each group, its sub-heading included
};

// The texts help_des01 to help_des94, in order, cut into groups.
constexpr Label kLabels[] = {
    {"help_label01", 1, {11}},      {"help_label02", 12, {4, 4, 5, 3, 3}}, {"help_label03", 31, {4, 4}},
    {"help_label04", 39, {3, 3}},   {"help_label05", 45, {4, 4}},          {"help_label06", 53, {4}},
    {"help_label07", 57, {4}},      {"help_label08", 61, {3, 3}},          {"help_label09", 67, {4}},
    {"help_label10", 71, {4}},      {"help_label11", 75, {4}},             {"help_label12", 79, {4}},
    {"help_label13", 83, {4}},      {"help_label14", 87, {4, 4}},
};

// Pads to two digits: 5 gives help_des05, 12 gives help_des12.
std::string textKey(int n) { return n < 10 ? "help_des0" + std::to_string(n) : "help_des" + std::to_string(n); }

RichDescript make(const Label& label) {
    RichDescript d;
    d.interval = kInterval;
    int n = label.firstText;
    for (int lines : label.groups) {
        // n runs on across groups while i restarts in each. help_label04 takes texts 39 to 41,
        // then 42 to 44, and 39 and 42 get the sub-heading colour.
        for (int i = 0; i < lines; ++i, ++n) {
            RichLine line;
            line.runs.push_back({StringRes::text(textKey(n)), i == 0 ? CommonColor::Blue2 : CommonColor::White, kSize,
                                 "", nullptr});
            // The body after its first line stands together.
            line.intervalEnabled = i >= 2;
            d.lines.push_back(std::move(line));
        }
    }
    return d;
}

}  // namespace

std::map<std::string, RichDescript> get() {
    std::map<std::string, RichDescript> t;
    for (const auto& label : kLabels) t[label.name] = make(label);
    return t;
}

// Builds only the label asked for, not the whole table.
RichDescript find(const std::string& label) {
    for (const auto& l : kLabels) {
        if (label == l.name) return make(l);
    }
    engine::logf("DescriptHelpCfg: no help text \"{}\"", label);
    return {};
}

}  // namespace DescriptHelpCfg
