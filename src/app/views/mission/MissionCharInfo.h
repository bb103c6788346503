#pragma once

#include <memory>

#include "engine/Node.h"

// The campaign chapter view. Only its re-entry exists yet, and it only logs.
class MissionCharInfo : public engine::Node {
public:
    static std::shared_ptr<MissionCharInfo> create() { return std::shared_ptr<MissionCharInfo>(new MissionCharInfo()); }
    std::string typeName() const override { return "MissionCharInfo"; }
    // Re-requests the chapter's stages.
    void enter();

private:
    MissionCharInfo() = default;
};

// The open chapter view; empty when none is open.
extern std::weak_ptr<MissionCharInfo> g_charInfo;
