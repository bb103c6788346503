#pragma once

#include <map>

#include "engine/Types.h"

// The cache of the player's generals (commanderVO records as the server sent
// them) by templateId. Only ever replaced or added to: it is not emptied on
// log-out, so it holds the previous player's generals until the next list.
class GeneralData {
public:
    using Json = engine::Json;
    using Map = std::map<long long, Json>;

    // Asks the server for the generals (WarCollegeAction openWorldTroopCommander,
    // with the wait layer); the reply's recruitCommanderVOs replace the cache.
    // A refused request leaves the cache as it was.
    static void init();
    // Replaces the cache by the records of the list, each under its
    // templateId (a later record of an id replaces an earlier one), each with
    // the client field `_pos`, its place in the list counted from 1. Entries
    // that are no object or have no whole-number templateId are skipped
    // (logged); a value that is no list leaves the cache as it was.
    static void reset(const Json& list);
    // Puts one record under its templateId; a record without one is ignored (logged).
    static void set(const Json& general);
    // The record of that general; null when the player does not have it.
    static const Json* get(long long templateId);
    static const Map& all();
};
