#pragma once

#include <memory>
#include <vector>

#include "app/views/public/PanelTabLayer.h"

namespace engine {
class Widget;
}

// The general list of the war college: the owned generals (name in their
// quality's colour, frame, portrait, stars, level, the away label and an
// information button), then the fragment sets held with their progress and
// the recruit button of a complete set. It keeps the server's list reply,
// which the detail window shares, and keeps the generals cache in step.
class AcademyManage : public PanelTabLayer {
public:
    using Json = engine::Json;
    static constexpr const char* kLayout = "csd/academy/manage/ui_academy_manage_main.csb";
    static constexpr const char* kName = "AcademyManage";
    static constexpr const char* kAction = "WarCollegeAction";

    // Asks for the list (with the wait layer); the reply resets the generals
    // cache, builds the window on the parent and slides it in.
    static void show(const engine::NodePtr& parent);
    // The window for a list reply, not added anywhere.
    static std::shared_ptr<AcademyManage> create(const engine::NodePtr& parent, const Json& reply);

    std::string typeName() const override { return "AcademyManage"; }

    // Redraws the level of the general at `tag_index` from its record.
    void updateLevel();
    // After a star grade-up: asks for the list again, rebuilds it, names the
    // new star count, and reopens the general's detail without its slide-in.
    void updateviews(const engine::NodePtr& gradeUpWindow, const Json& gradeReply);

    // The kept list reply, shared with the detail window.
    const std::shared_ptr<Json>& reply() const { return reply_; }
    // The rows of the owned generals, in list order, and of the fragment sets.
    const std::vector<std::shared_ptr<engine::Widget>>& generalRows() const { return generalRows_; }
    const std::vector<std::shared_ptr<engine::Widget>>& fragmentRows() const { return fragmentRows_; }
    void tapInfo(size_t place);
    void tapCompose(size_t index);
    // The bar's percent of a fragment set: owned / needed x 100, within 0..100;
    // 0 when nothing is needed.
    static float progressPercent(long long owned, long long needed);

private:
    AcademyManage() = default;
    friend class PanelTabLayer;

    void build();
    void rebuild();
    void takeList(const Json& reply);
    // Asks for the list again; `then` runs after the rebuild.
    void refresh(std::function<void()> then = {});
    void drawGeneral(const std::shared_ptr<engine::Widget>& row, const Json& general);
    void drawFragment(const std::shared_ptr<engine::Widget>& row, const Json& set, size_t index);
    void openDetail(size_t place, bool withAni);

    engine::LayoutResult content_;
    engine::NodePtr generalTemplate_, headerTemplate_, fragmentTemplate_;
    std::shared_ptr<Json> reply_ = std::make_shared<Json>(Json::object());
    std::vector<std::shared_ptr<engine::Widget>> generalRows_, fragmentRows_;
};
