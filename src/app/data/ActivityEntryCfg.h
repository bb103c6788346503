#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The dispatch table of the activity centre: which window shows an activity
// id and how the centre opens it. Pure data; the screens map each view name
// to its opener (views/activity/ActivityEntries).
namespace ActivityEntryCfg {

// How the centre opens the view: through the view's `open` or `show`, which
// add it to the centre themselves, or by building it and adding it at once
// (kBuiltSetId also hands it the id through its setActivityId).
enum class Way { kOpen, kShow, kBuilt, kBuiltSetId };

// One argument of the call: the centre, the activity id, the period text,
// or a fixed number.
struct Arg {
    enum Kind { kCentre, kId, kTime, kNumber } kind = kCentre;
    int number = 0;
};

struct Entry {
    std::string_view view;
    Way way = Way::kOpen;
    std::vector<Arg> args;
};

// The entry of an activity id; null for every id without one (100, 101, 102 among them).
const Entry* find(int64_t id);
// Every id that has an entry, ascending.
std::vector<int64_t> ids();
// The name of a way, as a call record writes it ("open", "show", "built").
std::string_view wayName(Way way);

}  // namespace ActivityEntryCfg
