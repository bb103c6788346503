#pragma once

#include <memory>
#include <string>

#include "app/unit/ArmyGroupData.h"
#include "engine/Node.h"

// The functions tab and the army-group list tab of the main window, so far
// only as far as this window needs them: each shows or hides its panel; the
// duty setting is the one function that opens, the others show the
// not-open-yet toast.
class ArmyGroupFunction {
public:
    static std::shared_ptr<ArmyGroupFunction> create(const engine::NodePtr& panel, const engine::NodePtr& content);
    void setTabVisible(bool visible, const ArmyGroupData::Record& record);

private:
    std::weak_ptr<engine::Node> panel_, content_;
};

// The list of all army groups with the own one in front, paged, with a
// search by name; its rows open the army-group card without a join button.
class ArmyGroupList : public std::enable_shared_from_this<ArmyGroupList> {
public:
    static std::shared_ptr<ArmyGroupList> create(const engine::NodePtr& panel, const engine::NodePtr& content = nullptr);
    // Any tab change ends a search; showing the tab restarts it at page 1.
    void setTabVisible(bool visible, const ArmyGroupData::Record& record);
    // A search by name; an empty name changes nothing.
    void searchArmyGroupData(const std::string& name);
    // The more-row: the next page in the current mode.
    void more();

    int nowPage() const { return nowPage_; }
    bool searching() const { return isShowSearchView_; }

private:
    void load();
    void drawRows(const engine::Json& reply, bool own);
    engine::NodePtr find(const char* name) const;

    std::weak_ptr<engine::Node> panel_, content_;
    int nowPage_ = 1;
    bool isShowSearchView_ = false;
    std::string searchName_;
};
