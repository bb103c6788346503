#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"

// The openers of the event windows, reached through the dispatch table
// ActivityEntryCfg: each view name has one opener that receives the centre
// and the arguments the table names for the id. A window that is not built
// yet has a least opener that records the call and shows the not-open-yet
// toast; the issue that builds it puts its real opener in with setOpener.
namespace ActivityEntries {

using Json = engine::Json;

// One call as the table resolves it: the view, the way it is opened
// ("open", "show", "built", "built+setActivityId") and the arguments in
// order, the centre written as the text "centre".
struct Call {
    std::string view;
    std::string way;
    Json args;
};

using Opener = std::function<void(const engine::NodePtr& centre, const Call& call)>;

// Replaces the opener of a view (a window built later, or a test's stand-in).
void setOpener(const std::string& view, Opener opener);
// Puts every opener back to the one of the program.
void resetOpeners();

// Opens the view of an id with the centre as parent; false for an id without an entry.
bool enter(const engine::NodePtr& centre, int64_t id, const std::string& time);
// Runs the opener of the call's view (the least opener without one).
void enterView(const engine::NodePtr& centre, const Call& call);
// The call the table makes for an id; null args (and an empty view) without an entry.
Call callFor(int64_t id, const std::string& time);

// The calls the least openers received, oldest first.
const std::vector<Call>& recorded();
void clearRecorded();

// The least opener: records the call and shows the not-open-yet toast.
void leastOpener(const engine::NodePtr& centre, const Call& call);

}  // namespace ActivityEntries
