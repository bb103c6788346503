#pragma once

#include <memory>

#include "app/unit/PlayerState.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Node.h"

class PanelTabLayer;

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

    // The production window of the building record (2 and 3 the factories, 11
    // the refit workshop) on the parent, on its build tab, for the caller to
    // add and slide in (Buildings::showWindow). The window is not built yet:
    // this shows the not-open-yet toast and gives null.
    static std::shared_ptr<PanelTabLayer> create(const engine::NodePtr& parent, const BaseBuildVO& record);

    // Builds both lists once; later calls do nothing.
    static void preload();
    // The refit workshop's list for its building id, the factories' list
    // otherwise; builds both first when they were not built yet. Null when
    // the layout did not load.
    static const ProduceList* getPrePro(int buildingId);
    // Test only: forgets both lists.
    static void resetForTests();
};
