#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/views/public/PanelTabLayer.h"
#include "engine/Types.h"

namespace engine {
class ListView;
}

// The army-group recharge boxes (activity 21): tab 1 lists the six kinds of
// box with the recharge tied to each (activityguildPayReward), tab 2 the
// boxes the player may collect as the server lists them.
class LegionQiHuanleView : public PanelTabLayer {
public:
    static constexpr const char* kName = "LegionQiHuanleView";
    static constexpr const char* kLayout =
        "csd/mainmap_left/activity_announcement/activity/cheers_army_group/ui_cheers_army_group_main.csb";

    // The activity centre's opener: the arguments as its dispatch table lists them.
    static void enter(const engine::NodePtr& centre, const engine::Json& args);
    // Asks for the record; the window opens on the parent only from a
    // successful reply, on the tab (1 when none).
    static void open(const engine::NodePtr& parent, std::optional<int> tab = std::nullopt);
    // Builds the window from a record and adds it to the parent (what open does with the reply).
    static std::shared_ptr<LegionQiHuanleView> create(const engine::NodePtr& parent, const engine::Json& record,
                                                      int tab);

    std::string typeName() const override { return kName; }
    void close() override;
    void initBaseData();
    void selectLabel(int tab);
    void collect(size_t index);
    std::shared_ptr<engine::ListView> boxes() const;
    std::shared_ptr<engine::ListView> awards() const;
    const engine::LayoutResult& content() const { return content_; }
    int label() const { return label_; }

private:
    friend class PanelTabLayer;
    LegionQiHuanleView() = default;
    void fillAwards();

    engine::LayoutResult content_;
    engine::NodePtr rowTemplate_;
    engine::Json record_;
    int label_ = 0;
};
