/*
 * Builds the construction menu of an empty outskirts plot from the plot's record. Selecting the
 * single tab runs makeList, which turns the record's canBuild text into rows tagged with their
 * building id. Opening a row reads that tag back to make a panel of cost against stock, and the
 * panel's button sends the order. The reply updates the shared player state first and closes the
 * window after that.
 */
#include "app/views/buildings/ResBuild.h"

#include <algorithm>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/data/Build.h"
#include "app/data/BuildingId.h"
#include "app/data/TableFile.h"
#include "app/data/gBuilding.h"
#include "app/data/gDataResourse.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/showShader.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/ExpandListView.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/Log.h"

namespace {

using engine::NodePtr;
using WidgetPtr = std::shared_ptr<engine::Widget>;


// The ids of the canBuild text that name a building the menu can offer, in
// order; anything else is left out with a log line.
std::vector<int> offeredIds(const OutsideBlockVO& record) {
    // Order and duplicates are kept: "7,,x,7" gives 7 twice if 7 is in both tables, drops the
    // empty piece silently and logs x.
    std::vector<int> ids;
    for (const auto& piece : StringTemp::Split(record.canBuild, ",")) {
        if (piece.empty()) continue;
        const auto id = TableFile::wholeNumber(piece);
        // These tests are what lets makeList read the building row and the construction row
        // without null checks.
        if (!id || !gBuilding::get(*id) || !Build::get(*id)) {
            engine::logf("ResBuild: plot {} offers \"{}\", which is no building with a construction cost; left out",
                         record.blockId, piece);
            continue;
        }
        ids.push_back(*id);
    }
    return ids;
}

std::string shortNumber(long long value) { return StringTemp::toNumText(static_cast<double>(value)); }

void setText(const NodePtr& root, const char* name, const std::string& text) {
    CardUtil::setText(root ? root->seekNodeByName(name) : nullptr, text);
}

}  // namespace

std::shared_ptr<ResBuild> ResBuild::create(const engine::NodePtr& scene, const OutsideBlockVO& record) {
    auto window = PanelTabLayer::create<ResBuild>(
        scene, {StringRes::text("res_building"), std::vector<std::string>{StringRes::text("build")}});
    // Set before the tab is selected, because makeList reads the canBuild text from it.
    window->record_ = record;
    std::weak_ptr<ResBuild> weak = window;
    // Held weakly, since the window keeps this handler and a shared pointer in it would keep the
    // window alive.
    window->registerTabEvent(1, [weak] {
        if (auto w = weak.lock()) w->makeList();
    });
    window->setTabSelect(1);
    NoviceGuide::complete("ResBuild", "0", window);
    return window;
}

void ResBuild::makeList() {
    if (tab_) return;  // the one tab is built once
    tab_ = engine::LayoutLoader::load(kTabLayout);
    // tab_ stays empty after a failed load, so a later selection of the tab tries again.
    if (!tab_) return;
    addChild(tab_.root);
    auto list = tab_.find<engine::ListView>("listview");
    itemTemplate_ = engine::LayoutLoader::load(kItemLayout).find("content");
    detailTemplate_ = engine::LayoutLoader::load(kExpandLayout).find("content");
    // Only the row template is required here. Without the detail template the rows are still
    // listed, but makeDetail returns null and no panel goes in.
    if (!list || !itemTemplate_) return;
    list_ = list;
    std::weak_ptr<ResBuild> weak = std::static_pointer_cast<ResBuild>(shared_from_this());
    expand_ = ExpandListView::create(list, [weak](ExpandListView& l, const WidgetPtr& row, long index, int type) {
        if (auto w = weak.lock()) w->onRow(l, row, index, type);
    });

    ids_ = offeredIds(record_);
    for (int id : ids_) {
        auto row = CardUtil::cloneRow(itemTemplate_);
        if (!row) return;
        // onRow reads the tag back to know which building's cost to show.
        row->setTag(id);
        const gBuilding::Row* building = gBuilding::get(id);
        CardUtil::changePic(row->seekNodeByName("icon"), building->icon);
        setText(row, "name", StringRes::text(building->name));
        const auto output = gDataResourse::output(1, id);
        if (!output) engine::logf("ResBuild: no level-1 output of building {}; shown as 0", id);
        // An output of 1000 is shown with 1000 * 36 = 36000 as the second figure; a missing output
        // gives 0 for both.
        const long long perHour = output.value_or(0);
        setText(row, "info",
                StringRes::format(building->dec, shortNumber(perHour), shortNumber(perHour * kStorageFactor)));
        setText(row, "time", StringTemp::toTime(Build::get(id)->time));
        if (auto box = engine::nodeCast<engine::CheckBox>(row->seekNodeByName("checkbox"))) box->setSelected(false);
        expand_->pushExpandItem(row);
    }
}

// Has no effect until makeList has made expand_.
void ResBuild::expandIndex(int index) {
    if (expand_) expand_->selectItem(index);
}

void ResBuild::onRow(ExpandListView& list, const WidgetPtr& row, long index, int type) {
    auto box = engine::nodeCast<engine::CheckBox>(row->seekNodeByName("checkbox"));
    // Closing only clears the box here. Every other type is taken as an opening.
    if (type == ExpandListView_Type_Close) {
        if (box) box->setSelected(false);
        return;
    }
    if (box) box->setSelected(true);
    // The panel goes directly below its row, so row 2 puts it at 3. A null panel inserts nothing.
    if (auto detail = makeDetail(row->getTag())) list.insertExpandContent(detail, index + 1);
}

WidgetPtr ResBuild::makeDetail(int id) {
    const Build::Row* cost = Build::get(id);
    auto detail = detailTemplate_ ? CardUtil::cloneRow(detailTemplate_) : nullptr;
    if (!detail || !cost) return nullptr;
    auto bg = detail->seekNodeByName("bg");
    // A layout without a bg node is searched from the content node itself.
    if (!bg) bg = detail;

    setText(bg, "tHeadNeed", StringRes::text("res_build_need"));
    setText(bg, "tHeadHave", StringRes::text("res_build_have"));
    auto player = PlayerData::getInstanse();
    const BasicData owned = player->basic();
    // Raised to at least 0, so a negative result of the lookup is not shown as a level.
    const long long level = std::max<long long>(0, PlayerDataBuild::getBaseBuildLv(*player, BuildingId::CommandCentre));
    setText(bg, "tO1", StringRes::format("LV2", level));

    struct Resource {
        const char* need;
        const char* have;
        const char* mark;
        long long needed;
        long long owned;
    };
    const Resource resources[] = {
        {"tN2", "tO2", "iC2", cost->ferrum, owned.ferrum},
        {"tN3", "tO3", "iC3", cost->oil, owned.oil},
        {"tN4", "tO4", "iC4", cost->lead, owned.lead},
    };
    // A single short resource disables the button. The stock was read once above, so marks and
    // button keep the state of the moment the row was opened.
    bool enough = true;
    for (const auto& r : resources) {
        setText(bg, r.need, shortNumber(r.needed));
        setText(bg, r.have, shortNumber(r.owned));
        // Owning exactly the need is enough: 500 of 500 keeps the layout's own mark, 499 of 500
        // swaps in the cross.
        if (r.needed > r.owned) {
            enough = false;
            CardUtil::changePic(bg->seekNodeByName(r.mark), kCross);
        }
    }

    if (auto button = engine::nodeCast<engine::Button>(bg->seekNodeByName("btnBuild"))) {
        button->setTitleText(StringRes::text("build"));
        showShader::buttonToGray(button);
        if (enough) {
            std::weak_ptr<ResBuild> weak = std::static_pointer_cast<ResBuild>(shared_from_this());
            // The id is captured by value, because the tap comes long after makeDetail has
            // returned.
            DialogUtil::addClickEvent(button, [weak, id] {
                if (auto w = weak.lock()) w->build(id);
            });
        } else {
            Common::setButtonEnabled(button, false);
        }
    } else {
        engine::logf("layout {}: node \"btnBuild\" not found", kExpandLayout);
    }
    return detail;
}

void ResBuild::build(int id) {
    std::weak_ptr<ResBuild> weak = std::static_pointer_cast<ResBuild>(shared_from_this());
    Connect::sendMsg(
        "BuildAction", "buildingOutskirtsBuild", engine::Json{{"buildType", id}, {"blockId", record_.blockId}},
        [weak](const engine::Json& data) {
            // The state follows the reply even when the menu has been closed meanwhile.
            auto player = PlayerData::getInstanse();
            // A reply without a player record is logged, and the plot's change below is still
            // applied.
            if (const auto& info = JsonRecord::field(data, "playerInfoVO"); info.is_object()) {
                player->applyPlayerInfo(info);
            } else {
                engine::log("ResBuild: the construction reply has no player record");
            }
            PlayerDataBuild::changeOutSideBuild(*player, JsonRecord::field(data, "outskirtsBlockVO"));
            // The window can be off its parent and still be held by another pointer, so the parent
            // is tested before closing.
            if (auto w = weak.lock(); w && w->getParent()) w->close();
        },
        false);
}
