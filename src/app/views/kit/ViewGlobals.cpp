/*
 * Holds the shared widget template sheet and fills it from its layout, leaving it unchanged when
 * loading fails.
 */
#include "app/views/kit/ViewGlobals.h"

#include "engine/LayoutLoader.h"
#include "engine/Log.h"

engine::NodePtr gLittleUi;

void loadLittleUi() {
    auto layout = engine::LayoutLoader::load(kLittleUiLayout);
    if (!layout.root) {
        engine::logf("IncludeList: {} did not load; no small widget templates", kLittleUiLayout);
        return;
    }
    gLittleUi = layout.root;
}
