#pragma once

#include <memory>
#include <optional>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

class ArmyGroupFBDetail;

// The army-group dungeon's chapter list: the day's challenges and, per
// chapter, the missions beaten and the boxes opened. Opens only once the
// first overview has come; a chapter above the army group's highest open one
// is locked.
class ArmyGroupFB : public engine::Layer {
public:
    using Json = engine::Json;
    static constexpr const char* kLayout = "csd/army_group/ui_army_group_copy.csb";
    static constexpr const char* kAction = "GuildAction";
    static constexpr int kChapters = 5;
    // The tag by which the list finds its one chapter window among its children.
    static constexpr int kDetailTag = 5901;

    // Sends the overview request (wait layer) and builds the list on parent in its reply.
    static void show(const engine::NodePtr& parent);
    // The contribution the fifth mission's box of a chapter costs; none outside 1 to 5.
    static std::optional<int> cost(int charId);

    std::string typeName() const override { return "ArmyGroupFB"; }
    // Reloads the overview, redraws the rows and hands it to an open chapter window.
    void getFBData(bool showWait);
    // Rebuilds the rows from an overview.
    void draw(const Json& overview);
    // Opens the chapter window of a chapter at or below the highest open one.
    void enterChapter(int charId);
    void close();
    const Json& overview() const { return overview_; }
    std::shared_ptr<ArmyGroupFBDetail> detail() const;
    const engine::LayoutResult& layout() const { return layout_; }

private:
    ArmyGroupFB() = default;
    void build();

    engine::LayoutResult layout_;
    Json overview_ = Json::object();
    bool closing_ = false;
};
