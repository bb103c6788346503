/*
 * Builds a list of entry rows from a fixed two-row table. attach loads the layout and takes the
 * list's first item out as a template; update then clones it for each row the player's level lists
 * and fills in picture, texts, tip and buttons. update needs attach to have run, and can be
 * repeated because it empties the list first. The tip on the first row follows partTips, which
 * AccessoryPage::destroy writes when the parts panel closes.
 */
#include "app/views/accessories/AccessoriesView.h"

#include "app/cfg/StringRes.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/showShader.h"
#include "app/views/accessories/AccessoryView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

RichLine whiteLine(std::string text) {
    RichLine line;
    line.runs.push_back(RichRun{std::move(text), {255, 255, 255}, 24, "", nullptr});
    return line;
}

}  // namespace

const std::array<AccessoriesView::Row, 2>& AccessoriesView::rows() {
    static const std::array<Row, 2> table = {{
        {1, 8, 1, "pic/accessory/warehouse/material/icon_accessoryFragment_toolbox.png", "accessories",
         {"accessories_descript1", "accessories_descript2", ""}},
        {2, 150, 50, "pic/mission/battle/icon_supply_lines.png", "refine",
         {"refine_descript1", "refine_descript2", "refine_descript3"}},
    }};
    return table;
}

// Empty keys mark unused places and are skipped, so row 1 gives two lines and row 2 gives three.
RichDescript AccessoriesView::descriptOf(const Row& row) {
    RichDescript d;
    for (auto key : row.descript) {
        if (!key.empty()) d.lines.push_back(whiteLine(StringRes::text(key)));
    }
    return d;
}

std::shared_ptr<AccessoriesView> AccessoriesView::create(const engine::NodePtr& scene) {
    auto view = PanelTabLayer::create<AccessoriesView>(scene, Data{StringRes::text("Building_Name_12"), std::nullopt});
    view->setName("AccessoriesView");
    view->attach();
    return view;
}

void AccessoriesView::open(const engine::NodePtr& scene) {
    if (!scene) {
        engine::log("AccessoriesView: no scene to open on");
        return;
    }
    auto view = create(scene);
    // The rows are filled before the view joins the scene, so it arrives there complete.
    view->update();
    scene->addChild(view);
}

void AccessoriesView::attach() {
    content_ = engine::LayoutLoader::load(kLayout);
    if (!content_) {
        engine::logf("AccessoriesView: no layout {}; the list stays empty", kLayout);
        return;
    }
    addChild(content_.root);
    auto list = content_.find<engine::ListView>("ListView_list");
    // The member keeps the template alive once removeAllItems has taken it out of the list.
    // Without a list or a first item it stays null, and update then draws nothing.
    rowTemplate_ = list ? list->getItem(0) : nullptr;
    if (list) list->removeAllItems();
}

void AccessoriesView::update() {
    shown_.clear();
    auto list = content_ ? content_.find<engine::ListView>("ListView_list") : nullptr;
    if (!list || !rowTemplate_) return;
    list->removeAllItems();
    auto player = PlayerData::getInstanse();
    const bool known = player && player->hasBasicData();
    // Without basic data the level is 13, which lists row 1 (from 8) and leaves out row 2 (from
    // 150).
    const int64_t level = known ? player->basic().lv : kFallbackLevel;
    const int64_t partTips = player ? JsonRecord::getInt(player->getGametipsVO, "partTips") : 0;
    // The click handlers belong to buttons inside this view, so a strong pointer in them could
    // keep the view alive through its own children.
    std::weak_ptr<AccessoriesView> weak = std::static_pointer_cast<AccessoriesView>(shared_from_this());
    for (const Row& r : rows()) {
        if (r.show > level) continue;
        auto row = CardUtil::cloneRow(rowTemplate_);
        if (!row) break;
        row->setTag(r.id);
        CardUtil::changePic(row->seekNodeByName("Image_icon"), std::string(r.icon));
        CardUtil::setText(row->seekNodeByName("Text_name"), StringRes::text(r.name));
        if (auto tip = row->seekNodeByName("icon_tip")) tip->setVisible(r.id == 1 && partTips > 0);
        const RichDescript descript = descriptOf(r);
        // The text is captured by copy because the local one ends with this pass of the loop.
        DialogUtil::addClickEvent(row->seekNodeByName("Button_descript"), [weak, descript] {
            if (auto self = weak.lock()) DescriptView::open(self, descript);
        });
        auto go = engine::nodeCast<engine::Button>(row->seekNodeByName("Button_go"));
        if (go) {
            go->setTitleText(StringRes::text("part_go"));
            showShader::buttonToGray(go);
            SpecialView::setEnabled(go, level >= r.unlock);
        }
        if (r.id == 1) {
            DialogUtil::addClickEvent(go, [weak] {
                if (auto self = weak.lock()) AccessoryView::open(self);
            });
        }
        list->pushBackCustomItem(row);
        shown_.push_back(row);
    }
}
