/*
 * Calls the progress callback with 100, then the completion callback, before start returns.
 */
#include "app/util/preLoad.h"

void preLoad::start(Progress onProgress, Done onComplete) {
    if (onProgress) onProgress(100);
    if (onComplete) onComplete();
}

engine::NodePtr preLoad::getPanel(const std::string&) { return nullptr; }

void preLoad::updateRelese() {}
