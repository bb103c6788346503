#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/unit/PlayerState.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

namespace engine {
class Button;
class ImageView;
class LoadingBar;
class Text;
class Widget;
}  // namespace engine

// The build and upgrade tab, first tab of the building windows: what the
// building does at its level, what the next level needs against what the
// player holds, and the building's life cycle through BuildAction: build,
// upgrade, upgrade at once for gold, speed up, cancel and, for an outskirts
// building, demolish. It counts nothing down itself: every second it redraws
// from the player state, which the state's tick and the replies keep current.
class BuildView : public engine::Layer {
public:
    static constexpr const char* kLayout = "res/csd/public/TabBuild.csb";
    static constexpr const char* kIconShort = "res/pic/common/icon/function/icon_falt.png";
    static constexpr const char* kIconMet = "res/pic/common/icon/function/icon_check.png";

    // What the tab shows per refresh.
    enum class State { Ready = 0, Maximum = 1, LevelShort = 2, ResourcesShort = 3 };

    // The tab of a base building, or of the outskirts building on a plot
    // (demolish offered). The window adds it as a child.
    static std::shared_ptr<BuildView> create(const engine::NodePtr& scene, const BaseBuildVO& record);
    static std::shared_ptr<BuildView> create(const engine::NodePtr& scene, const OutsideBlockVO& record);

    std::string typeName() const override { return "BuildView"; }

    // Redraws from the player state: the record, the texts, the bar, the buttons.
    void refresh();
    State state() const { return state_; }
    bool isOutskirts() const { return isResBld_; }
    int64_t templateId() const { return templateId_; }

    void onExit() override;

    // The building's record as the tab reads it, base or plot alike.
    struct Record {
        int64_t templateId = 0;
        int64_t blockId = 0;
        int64_t buildLv = 0;
        double time = 0;
        double allTime = 0;
        int64_t buildType = 0;
        int64_t dbId = 0;
    };

private:
    BuildView() = default;
    void init(const engine::NodePtr& scene, int64_t templateId, int64_t blockId, bool isResBld);

    struct Row {
        std::shared_ptr<engine::Widget> widget;
        int tag = 0;  // the more-resources card's resource; 0 for the level row
    };

    std::optional<Record> current() const;
    void showDescription(const Record& r);
    void showMaximum();
    void refreshRow(const Row& row, int64_t needed, int64_t owned);
    void setRightGroup(bool gold, bool time, bool tips);

    void onRight();
    void onMiddle();
    void onLeft();
    void upgrade(const Record& r);
    void upgradeNow(const Record& r);
    void speedUp(const Record& r);
    void cancel(const Record& r);
    void demolish(const Record& r);

    std::weak_ptr<engine::Node> scene_;
    int64_t templateId_ = 0;
    int64_t blockId_ = 0;
    bool isResBld_ = false;
    bool maximumAtStart_ = false;
    bool missingLogged_ = false;
    State state_ = State::Ready;
    std::optional<Record> shown_;

    engine::LayoutResult layout_;
    std::shared_ptr<engine::Button> left_, middle_, right_;
    std::vector<Row> rows_;  // the level row (not for the command centre), iron ore, oil, lead
};
