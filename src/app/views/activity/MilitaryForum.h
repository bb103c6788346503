#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"

// The military forum (activity 76): three courses studied for gold once or
// ten times, a free single study of course 2 while the server grants one,
// the credit ranking and its reward. Prices and the free rule's grant are the
// server's; the client makes no gold check.
class MilitaryForum : public PanelTabLayer {
public:
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/army_education/ui_army_education_main.csb";
    static constexpr int kFreeCourse = 2;
    static constexpr int kTenPriceFactor = 9;

    // Asks for the forum; on the reply builds the window, adds it to the parent and slides it in.
    static void show(const engine::NodePtr& parent, int64_t activityId = 76, const std::string& time = {});
    static std::shared_ptr<MilitaryForum> create(const engine::NodePtr& parent, const engine::Json& reply);
    std::string typeName() const override { return "MilitaryForum"; }
    void close() override;

    const engine::LayoutResult& page() const { return page_; }
    const engine::Json& state() const { return state_; }
    int selected() const { return selected_; }
    // The free rule: a free count, course 2 and the single button.
    bool singleIsFree() const;

    void study(int ten);
    void selectIndex(int course);
    void claim();
    void showTab(int tab);

private:
    MilitaryForum() = default;
    friend class PanelTabLayer;
    void build(const engine::Json& reply);
    void initTabs();
    void selectIndexCost();
    void updateFreeInfo();
    void updateRankInfo();
    void addRankItem(const engine::Json& row);
    int64_t coursePrice() const;

    engine::LayoutResult page_;
    engine::NodePtr rankTemplate_;
    engine::Json state_;
    int selected_ = 1;
};
