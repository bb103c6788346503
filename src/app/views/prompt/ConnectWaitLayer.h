#pragma once

#include <memory>

#include "app/util/ScreenHooks.h"
#include "engine/Timeline.h"

// The wait layer of the request layer: a full-screen blocker on the running
// scene holding the layout "csd/ConnectWaitLayer.csb" with its looping
// timeline; one at a time.
class ConnectWaitLayer : public ScreenHooks::WaitLayer {
public:
    engine::NodePtr open() override;
    void close() override;
    engine::NodePtr current() override;

private:
    std::weak_ptr<engine::Node> layer_;
    std::shared_ptr<engine::TimelinePlayer> timeline_;
};
