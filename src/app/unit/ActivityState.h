#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Types.h"

// The activity centre's state in the core: the push that replaces the list of
// running activities (folded a second after it arrives, then the screens that
// listen redraw), the red-dot states of the hints record, and the read marks
// kept in the key-value store.
namespace ActivityState {

using Json = engine::Json;

inline constexpr const char* kOwner = "ActivityState";
inline constexpr const char* kPush = "notifyActivity";
// The list of the push becomes the player's this long after it arrives.
inline constexpr float kPushDelay = 1.0f;

// The read marks: an object from ids (decimal text) to 1.
inline constexpr const char* kActivityMarks = "ActivityList";
inline constexpr const char* kNoticeMarks = "Announcement";
// A stored mark text longer than this is not parsed and reads as empty.
inline constexpr size_t kMarksMaxBytes = 64 * 1024;

// Registers the push with the request layer as its owner; each session start runs it.
void registerPush();
// What the push does on its body (the link calls it; tests may too).
void onPush(const Json& body);

// Listeners of a folded list: the centre listens while it is on stage.
using Listener = std::function<void()>;
uint64_t listen(Listener fn);
void unlisten(uint64_t id);

// The marks of one key: an object; anything unreadable or too long reads as {}.
Json readMarks(const std::string& key);
bool isSeen(const std::string& key, int64_t id);
// Sets the id's member to 1 and writes the whole object back.
void markSeen(const std::string& key, int64_t id);

// The `state` of the first entry of the hints' activityStateVOs with that id; 0 without one.
int64_t stateOf(int64_t id);
// The entries of activityStateVOs in state 1, whether or not their activity is listed.
int newCount();
// Sets state 2 on every entry of that id.
void markOpened(int64_t id);

// Sorts the list in place by the order of each entry's `type`, ascending and
// stable. Anything not a list becomes [].
void sortByOrder(Json& list, const std::function<int64_t(int64_t id)>& orderOf);
// Removes the first entry whose `type` is that id; false when none.
bool removeFirst(Json& list, int64_t type);

}  // namespace ActivityState
