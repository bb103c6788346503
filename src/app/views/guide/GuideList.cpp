/*
 * Lists the hints that suit the player's level and buildings, and sends the player to the matching
 * screen when a row's button is tapped. show() builds the rows through init() and then slides the
 * list in. Each button carries the jump code of its row to jump(), which opens the screen on the
 * stored parent or the current city and then dismisses the list. The parent is held weakly, and
 * without it jump() does nothing at all.
 */
#include "app/views/guide/GuideList.h"

#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/gGuide.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/PlayerInfo/PlayerInfo.h"
#include "app/views/accessories/AccessoryView.h"
#include "app/views/accessories/SupplyLineView.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/buildings/DeviceFactory.h"
#include "app/views/study/ScienceCenterView.h"
#include "app/views/vip/Recharge.h"
#include "app/views/vip/VipInfo.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

constexpr int kMonthCardPage = 2;
// This code is both a case in jump() and the test after the switch that skips the closing slide.
constexpr int kRemovedAtOnce = 9;

// Finds the player's highest-level building of the given kind. The result is null when there is no
// player data, and callers then open nothing.
const BaseBuildVO* building(int templateId) {
    if (!PlayerData::hasInstance()) return nullptr;
    return PlayerDataBuild::getBaseBuildMaxLvData(*PlayerData::getInstanse(), templateId);
}

void openPlayerInfo(const engine::NodePtr& parent, int tab) {
    auto window = PlayerInfo::create(parent, tab);
    if (!window) return;
    parent->addChild(window);
    // The city keeps a reference to the window it shows; another kind of parent only gets the
    // child.
    if (auto city = std::dynamic_pointer_cast<WorldScene>(parent)) city->PlayerInfo = window;
}

}  // namespace

std::shared_ptr<GuideList> GuideList::show(const engine::NodePtr& parent) {
    if (!parent) {
        engine::log("GuideList: show without a parent");
        return nullptr;
    }
    // init() calls shared_from_this(), so the list has to be owned by a shared pointer first.
    std::shared_ptr<GuideList> list(new GuideList());
    list->parent_ = parent;
    list->init();
    parent->addChild(list);
    NodeTranslator::transUp(list);
    return list;
}

void GuideList::init() {
    setName("GuideList");
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) {
        engine::log("GuideList: the list's layout did not load");
        return;
    }
    addChild(layout_.root);
    if (auto title = layout_.find<engine::Text>("text_title")) title->setString(StringRes::text("guide"));
    // Weak, because the handlers are stored on nodes that belong to this list.
    std::weak_ptr<GuideList> weak = std::static_pointer_cast<GuideList>(shared_from_this());
    DialogUtil::onTouchEnded(layout_.find("btn_close"), [weak] {
        if (auto v = weak.lock()) v->close();
    });
    auto list = layout_.find<engine::ListView>("listview_guide");
    auto model = layout_.find<engine::Widget>("panel_itembg");
    if (!list || !model) {
        engine::log("GuideList: the list or its row is missing");
        return;
    }
    // The template row is taken out of the layout so that it does not show as an item, and is
    // cloned for each hint below.
    model->removeFromParent();
    // The level counts as 0 until the player's basic data is present, so the rows are filtered as
    // for a player at level 0.
    const int64_t level =
        PlayerData::hasInstance() && PlayerData::getInstanse()->hasBasicData() ? PlayerData::getInstanse()->basic().lv : 0;
    for (const auto& row : gGuide::rows()) {
        // The filter is applied once, while the list is built. A level or building gained while it
        // is open shows up only the next time show() runs.
        if (!gGuide::isShown(row.c_display, level, [](int64_t id) { return Buildings::baseBuildLv(id); })) continue;
        auto item = std::dynamic_pointer_cast<engine::Widget>(model->clone());
        if (!item) continue;
        item->setName("guide_" + std::to_string(row.id));
        if (auto text = std::dynamic_pointer_cast<engine::Text>(item->seekNodeByName("text_guide"))) {
            text->setString(StringRes::text(row.guide_des));
        }
        if (auto go = std::dynamic_pointer_cast<engine::Button>(item->seekNodeByName("btn_goto"))) {
            go->setTitleText(StringRes::text("goto"));
            // The code is copied out of the row, so the handler needs nothing from the table when
            // it is tapped later.
            const int code = row.jump;
            DialogUtil::onTouchEnded(go, [weak, code] {
                if (auto v = weak.lock()) v->jump(code);
            });
        }
        list->pushBackCustomItem(item);
    }
}

void GuideList::jump(int code) {
    auto parent = parent_.lock();
    if (!parent) return;
    // Two targets are in play: some codes open on the parent the list was given, others on the
    // current city. The latter may be null, and those codes then open nothing but still dismiss
    // the list.
    auto city = WorldScene::current();
    switch (code) {
        case 1:
            if (auto c = std::dynamic_pointer_cast<WorldScene>(parent)) c->gotoPve();
            break;
        case 2:
            openPlayerInfo(parent, 0);
            break;
        case 3:
            openPlayerInfo(parent, 2);
            break;
        case 4:
            if (city) city->toField();
            break;
        case 5:
            if (const auto* record = building(BuildingId::DeviceWorkshop)) {
                // The pointer is only borrowed, so a copy is made that stays unchanged while the
                // window is created and shown.
                const BaseBuildVO copy = *record;
                Buildings::showWindow(parent, DeviceFactory::create(parent, copy), 1);
            }
            break;
        case 6:
            if (const auto* record = building(BuildingId::ScienceCentre)) {
                const BaseBuildVO copy = *record;
                ScienceCenterView::open(parent, copy, 1);
            }
            break;
        case 7:
            if (city) Recharge::show(city);
            break;
        case 8:
            if (city) VipInfo::showPackageTab(city);
            break;
        case kRemovedAtOnce:
            if (city) Recharge::show(city, kMonthCardPage);
            break;
        case 10:
            Buildings::openMaxTankFactory(parent, 2);
            break;
        case 11:
            SupplyLineView::open(parent);
            break;
        case 12:
            AccessoryView::open(parent);
            break;
        default:
            // An unknown code is logged and the list still closes, the same as after a known one.
            engine::logf("GuideList: no jump code {}", code);
            break;
    }
    // Here the list leaves in the same call, with no slide running over the page just opened.
    // After any other code close() animates it out.
    if (code == kRemovedAtOnce) {
        removeFromParent();
    } else {
        close();
    }
}

void GuideList::close() {
    // A second call while the list slides down would start the animation again, so it is ignored.
    if (closing_) return;
    closing_ = true;
    // The callback at the end of the slide holds the list weakly and does nothing if the list was
    // removed in the meantime.
    std::weak_ptr<engine::Node> weak = shared_from_this();
    NodeTranslator::transDown(shared_from_this(), [weak] {
        if (auto v = weak.lock()) v->removeFromParent();
    });
}
