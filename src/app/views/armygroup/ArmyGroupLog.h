#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

// The army group's log, a page at a time in the order the server sends it:
// joins, departures, removals, promotions and demotions, technologies,
// plunder and dungeon stages. Slides in with the first page; a refused first
// page removes it (and its touch block).
class ArmyGroupLog : public engine::Layer {
public:
    using Json = engine::Json;
    static constexpr const char* kLayout = "res/csd/army_group/ui_army_group_log.csb";
    // The request's log type of the army group (the territory war's is 2).
    static constexpr int kArmyGroupLog = 1;

    static std::shared_ptr<ArmyGroupLog> show(const engine::NodePtr& parent);
    // The event text of a row of types 1 to 8; empty for other types, nullopt
    // for a row that names a stage or technology without a table row.
    static std::optional<std::string> eventText(const Json& row);

    std::string typeName() const override { return "ArmyGroupLog"; }
    void drawPage(const Json& reply);
    void more();
    void close();
    int page() const { return nowPage_; }
    const engine::LayoutResult& layout() const { return layout_; }

private:
    ArmyGroupLog() = default;
    void build();
    void load();

    engine::LayoutResult layout_;
    int nowPage_ = 1;
    bool slid_ = false;
    bool closing_ = false;
};
