/*
 * Lists the combat centre's entries for the player's level, opens what lies behind the go buttons
 * and keeps the red dots current. attach() takes the row design out of the layout once, and
 * update() rebuilds the rows from it with their click handlers. shown_ and shownIds_ are filled
 * side by side, so freshTips() can match a row to its entry by position. Between onEnter() and
 * onExit() a timer calls freshTips(); the list itself changes only when update() runs.
 */
#include "app/views/combat/CombatCenterView.h"

#include "app/cfg/StringRes.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/showShader.h"
#include "app/views/accessories/SupplyLineView.h"
#include "app/views/combat/CombatCenterCfg.h"
#include "app/views/combat/MilitaryExerciseView.h"
#include "app/views/combat/TerritoriesWar.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

constexpr const char* kTipTimer = "CombatCenterView.tips";

int64_t playerLevel() {
    auto player = PlayerData::getInstanse();
    // At the fallback level 13 the arena, the supply line and the territory war are listed with
    // working buttons, while the expedition, listed from 150, is left out.
    return player && player->hasBasicData() ? player->basic().lv : CombatCenterView::kFallbackLevel;
}

int64_t counter(std::string_view name) {
    if (name.empty()) return 0;
    auto player = PlayerData::getInstanse();
    return player ? JsonRecord::getInt(player->getGametipsVO, std::string(name)) : 0;
}

const CombatCenterCfg::Entry* entryOf(int id) {
    // The returned pointer stays good after the loop because entries() gives a reference to a
    // static table.
    for (const auto& e : CombatCenterCfg::entries())
        if (e.id == id) return &e;
    return nullptr;
}

}  // namespace

std::shared_ptr<CombatCenterView> CombatCenterView::create(const engine::NodePtr& parent) {
    auto view = PanelTabLayer::create<CombatCenterView>(parent, Data{StringRes::text("Building_Name_13"), std::nullopt});
    view->setName("CombatCenterView");
    view->attach();
    return view;
}

void CombatCenterView::open(const engine::NodePtr& parent) {
    if (!parent) {
        engine::log("CombatCenterView: no parent to open on");
        return;
    }
    auto view = create(parent);
    view->update();
    parent->addChild(view);
}

void CombatCenterView::attach() {
    content_ = engine::LayoutLoader::load(kLayout);
    if (!content_) {
        engine::logf("CombatCenterView: no layout {}; the list stays empty", kLayout);
        return;
    }
    addChild(content_.root);
    auto list = content_.find<engine::ListView>("ListView_list");
    // The layout's first item is the row design; it is held here before the list is emptied.
    // Without a list it stays null and update() stops early.
    rowTemplate_ = list ? list->getItem(0) : nullptr;
    if (list) list->removeAllItems();
}

void CombatCenterView::update() {
    // Cleared ahead of the early return, so freshTips() does not go on working with rows of a
    // former list.
    shown_.clear();
    shownIds_.clear();
    auto list = content_ ? content_.find<engine::ListView>("ListView_list") : nullptr;
    if (!list || !rowTemplate_) return;
    list->removeAllItems();
    // The level is read once per listing, so a level gained later shows only after another
    // update().
    const int64_t level = playerLevel();
    std::weak_ptr<CombatCenterView> weak = std::static_pointer_cast<CombatCenterView>(shared_from_this());
    for (const auto& e : CombatCenterCfg::entries()) {
        if (e.show > level) continue;
        auto row = CardUtil::cloneRow(rowTemplate_);
        if (!row) break;
        row->setTag(e.id);
        row->setName("Panel_item_" + std::to_string(e.id));
        CardUtil::changePic(row->seekNodeByName("Image_icon"), std::string(e.icon));
        CardUtil::setText(row->seekNodeByName("Text_name"), StringRes::text(e.name));
        const RichDescript descript = CombatCenterCfg::descriptOf(e);
        DialogUtil::addClickEvent(row->seekNodeByName("Button_descript"), [weak, descript] {
            if (auto self = weak.lock()) DescriptView::open(self, descript);
        });
        if (auto go = engine::nodeCast<engine::Button>(row->seekNodeByName("Button_go"))) {
            go->setTitleText(StringRes::text("part_go"));
            showShader::buttonToGray(go);
            SpecialView::setEnabled(go, level >= e.unlock);
            const int id = e.id;
            DialogUtil::addClickEvent(go, [weak, id] {
                if (auto self = weak.lock()) self->go(id);
            });
        }
        list->pushBackCustomItem(row);
        shown_.push_back(row);
        shownIds_.push_back(e.id);
    }
    freshTips();
}

void CombatCenterView::freshTips() {
    for (size_t i = 0; i < shown_.size() && i < shownIds_.size(); ++i) {
        const auto* e = entryOf(shownIds_[i]);
        // The counter is read from the player data on each call; an entry with an empty tips name
        // counts 0 and its dot stays hidden.
        if (auto tip = shown_[i]->seekNodeByName("icon_tip")) tip->setVisible(e && counter(e->tips) > 0);
    }
}

void CombatCenterView::go(int id) {
    auto self = std::static_pointer_cast<CombatCenterView>(shared_from_this());
    switch (id) {
        case CombatCenterCfg::kArena:
            MilitaryExerciseView::open(self, engine::Json(), MilitaryExerciseView::kChallengeTab);
            break;
        case CombatCenterCfg::kSupplyLine: {
            SupplyLineView::open(self);
            // Closing the supply line lists this window again.
            std::weak_ptr<CombatCenterView> weak = self;
            // The lookup works only once open() has added the window under this name; when it
            // finds nothing, no close event is registered. The callback holds this window weakly,
            // since a strong pointer kept by its own child would form a cycle.
            if (auto supply = std::dynamic_pointer_cast<PanelTabLayer>(getChildByName("SupplyLineView")))
                supply->registerCloseEvent([weak](const engine::NodePtr&) {
                    if (auto centre = weak.lock()) centre->update();
                });
            break;
        }
        case CombatCenterCfg::kTerritoryWar:
            openGuildwar();
            break;
        default:
            break;  // the expedition does nothing
    }
}

void CombatCenterView::openGuildwar() {
    std::weak_ptr<CombatCenterView> weak = std::static_pointer_cast<CombatCenterView>(shared_from_this());
    Connect::sendMsg(TerritoriesWar::kAction, "openGuildwar", engine::Json(), [weak](const engine::Json& reply) {
        auto self = weak.lock();
        if (!self) return;  // the centre closed while the request was out
        self->addChild(TerritoriesWar::create(reply));
    });
}

void CombatCenterView::onEnter() {
    PanelTabLayer::onEnter();
    // Drawn at once, so the dots need not wait for the first tick of the timer.
    freshTips();
    std::weak_ptr<CombatCenterView> weak = std::static_pointer_cast<CombatCenterView>(shared_from_this());
    schedule(
        [weak](float) {
            if (auto self = weak.lock()) self->freshTips();
        },
        kTipSeconds, kTipTimer);
}

void CombatCenterView::onExit() {
    // Pairs with the schedule() in onEnter(); a window that comes back starts the timer again
    // there.
    unschedule(kTipTimer);
    PanelTabLayer::onExit();
}
