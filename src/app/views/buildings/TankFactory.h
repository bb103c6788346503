#pragma once

#include <memory>

#include "engine/LayoutLoader.h"
#include "engine/ListView.h"

// The production lists of the tank factories and the refit workshop. Both
// production-tab layouts are built once, after the widget pool's fill, and
// kept for the rest of the run: one shared by the two tank factories, one for
// the refit workshop.
class TankFactory {
public:
    static constexpr const char* kTabLayout = "res/csd/public/TabProduce.csb";
    // The building id of the refit workshop; every other factory shares the factories' list.
    static constexpr int kRefitWorkshop = 11;

    struct ProduceList {
        engine::LayoutResult layout;
        std::shared_ptr<engine::ListView> list;  // listview: one "buildtank" row per unit, tagged with its id
    };

    // Builds both lists once; later calls do nothing.
    static void preload();
    // The refit workshop's list for its building id, the factories' list
    // otherwise; builds both first when they were not built yet. Null when
    // the layout did not load.
    static const ProduceList* getPrePro(int buildingId);
    // Test only: forgets both lists.
    static void resetForTests();
};
