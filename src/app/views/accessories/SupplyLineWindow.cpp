/*
 * Answers a request to refresh with one log line only.
 */
#include "app/views/accessories/SupplyLineWindow.h"

#include "engine/Log.h"

void SupplyLineWindow::updateFromServer() {
    engine::log("SupplyLineView: updateFromServer (the stage list is not read yet)");
}
