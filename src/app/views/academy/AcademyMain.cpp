/*
 * Shows the war college's entry window, with one row per entry of the academy table. Opening
 * starts with a server request, whose reply becomes the recruit state; the window is then built,
 * and only afterwards is the state applied, because building finds the node that carries the
 * free-recruit hint. The go buttons lead on to the recruit and manage windows, which open on this
 * one.
 */
#include "app/views/academy/AcademyMain.h"

#include "app/cfg/StringRes.h"
#include "app/data/gMilitaryAcademy.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/StringTemp.h"
#include "app/views/academy/AcademyManage.h"
#include "app/views/academy/AcademyRecruit.h"
#include "app/views/academy/AcademyWindow.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/ViewManager.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

constexpr float kRuleSpacing = 10;

using AcademyWindow::child;

}  // namespace

void AcademyMain::show(const engine::NodePtr& parent) {
    AcademyWindow::openOnReply(
        parent, "openCommanderRecruit",
        [](const engine::NodePtr& p, const Json& reply) { return create(p, AcademyCommon::RecruitState::from(reply)); },
        kName);
}

std::shared_ptr<AcademyMain> AcademyMain::create(const engine::NodePtr& parent,
                                                 const AcademyCommon::RecruitState& state) {
    auto window = PanelTabLayer::create<AcademyMain>(parent, Data{StringRes::text("Building_Name_9"), std::nullopt});
    window->setName(kName);
    ViewManager::OpenView(window);
    window->build();
    // Must follow build(), which stores the hint node; called earlier, it would keep the state but
    // show no hint.
    window->updateHaveFree(state);
    return window;
}

void AcademyMain::build() {
    auto ui = AcademyWindow::loadList(shared_from_this(), kLayout, "ListView_entry", {"Panel_entry"}, kName);
    // Kept before the check, so content() gives what the load returned even when the rows cannot
    // be built.
    content_ = ui.layout;
    if (!ui) return;
    auto list = ui.list;
    auto templ = ui.rows.front();
    // The handlers hang on rows inside this window, so they hold it weakly; a shared pointer would
    // make the window keep itself alive.
    std::weak_ptr<AcademyMain> weak = std::static_pointer_cast<AcademyMain>(shared_from_this());
    for (const auto& [id, entry] : gMilitaryAcademy::rows()) {
        auto row = CardUtil::cloneRow(templ);
        if (!row) break;
        row->setTag(id);
        row->setName("Panel_entry_" + std::to_string(id));
        CardUtil::changePic(child(row, "Image_icon"), entry.icon);
        CardUtil::setText(child(row, "Text_name"), entry.maname);
        CardUtil::setText(child(row, "Button_go"), StringRes::text("aca_go"));
        auto tip = child(row, "Image_tip");
        // The hint starts hidden on each row; only the recruit row's node is remembered, so the
        // others stay hidden.
        if (tip) tip->setVisible(false);
        if (id == gMilitaryAcademy::kRecruit) recruitTip_ = tip;
        // Copied into the handler, so the tap does not depend on the loop's entry.
        const std::string rule = entry.ruledes;
        DialogUtil::addClickEvent(child(row, "Button_info"), [weak, rule] {
            if (auto self = weak.lock()) DescriptView::open(self, StringTemp::Descript(rule), kRuleSpacing);
        });
        const int entryId = id;
        DialogUtil::addClickEvent(child(row, "Button_go"), [weak, entryId] {
            auto self = weak.lock();
            if (!self) return;
            if (entryId == gMilitaryAcademy::kRecruit) {
                AcademyRecruit::show(self);
            } else if (entryId == gMilitaryAcademy::kManage) {
                AcademyManage::show(self);
            } else {
                // A table entry with another id still gets its row, but its go button only logs.
                engine::logf("AcademyMain: entry {} opens nothing", entryId);
            }
        });
        list->pushBackCustomItem(row);
    }
}

void AcademyMain::updateHaveFree(const AcademyCommon::RecruitState& state) {
    state_ = state;
    // The node is null when the layout lacks it or the table has no recruit entry; the state is
    // kept all the same.
    if (recruitTip_) recruitTip_->setVisible(state_.haveFree());
}

bool AcademyMain::hintShown() const { return recruitTip_ && recruitTip_->isVisible(); }
