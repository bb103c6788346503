#pragma once

#include <memory>
#include <vector>

#include "app/unit/PlayerState.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Node.h"
#include "engine/Widget.h"

class ExpandListView;

// The construction menu of an empty outskirts plot: one expandable row for
// each building the plot allows, in the order of its canBuild text; an open
// row shows the first construction's cost against the stock and the build
// button. Unlike the other building windows it is not entered among the open
// views.
class ResBuild : public PanelTabLayer {
public:
    static constexpr const char* kTabLayout = "res/csd/public/TabProduce.csb";
    static constexpr const char* kItemLayout = "res/csd/public/ResBuildItem.csb";
    static constexpr const char* kExpandLayout = "res/csd/public/ResBuildExpand.csb";
    // The mark of a resource the player has too little of.
    static constexpr const char* kCross = "res/pic/common/icon/function/icon_falt.png";
    // The mark of one there is enough of (the expand layout's own marks).
    static constexpr const char* kTick = "res/pic/common/icon/function/icon_check.png";
    // Days of output a building stores: the second figure of the description.
    static constexpr long long kStorageFactor = 36;

    // The window of the plot record, on its one tab, for the caller to add and
    // slide in.
    static std::shared_ptr<ResBuild> create(const engine::NodePtr& scene, const OutsideBlockVO& record);

    // Expands the row at the 0-based index of the list, as a tap on it does.
    void expandIndex(int index);

    const OutsideBlockVO& record() const { return record_; }
    // The building ids listed, in list order.
    const std::vector<int>& ids() const { return ids_; }
    std::shared_ptr<engine::ListView> listView() const { return list_.lock(); }

private:
    friend class PanelTabLayer;
    ResBuild() = default;

    void makeList();
    void onRow(ExpandListView& list, const std::shared_ptr<engine::Widget>& row, long index, int type);
    std::shared_ptr<engine::Widget> makeDetail(int id);
    void build(int id);

    OutsideBlockVO record_;
    std::vector<int> ids_;
    engine::LayoutResult tab_;
    std::weak_ptr<engine::ListView> list_;
    std::shared_ptr<ExpandListView> expand_;
    // The row and detail templates, loaded with the list.
    engine::NodePtr itemTemplate_;
    engine::NodePtr detailTemplate_;
};
