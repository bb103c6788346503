/*
 * Builds a single event page and handles its one button. show() makes the page, build() fills in
 * the texts and wires btn_supply, and the page joins the parent once both have worked. A tap runs
 * goSupplyLine(), which hands the next step to removeHubThenGo and takes the page down itself.
 */
#include "app/views/activity/SupplyLineChallenge.h"

#include "app/cfg/StringRes.h"
#include "app/unit/Buildings.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/views/accessories/SupplyLineView.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "engine/Button.h"
#include "engine/Log.h"

std::shared_ptr<SupplyLineChallenge> SupplyLineChallenge::show(const engine::NodePtr& parent, const std::string& time) {
    if (!parent) {
        engine::log("SupplyLineChallenge: no parent to open on");
        return nullptr;
    }
    std::shared_ptr<SupplyLineChallenge> page(new SupplyLineChallenge());
    // A page that fails to build is dropped before the parent has seen it, so the caller gets null
    // and nothing is added.
    if (!page->build(time)) return nullptr;
    EventWindow::Window::show(parent, page, true);
    return page;
}

bool SupplyLineChallenge::build(const std::string& time) {
    setName(kName);
    if (!initPanel(StringRes::text("activitydes_30"), EventWindow::kSlideReload)) return false;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("SupplyLineChallenge: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    CardUtil::setText(page_.find("text_title"), StringRes::text("activitydes_30"));
    CardUtil::setText(page_.find("text_desc"), StringRes::text("activity_descript_68"));
    CardUtil::setText(page_.find("text_time"), time);
    if (auto b = page_.find<engine::Button>("btn_supply")) b->setTitleText(StringRes::text("goto"));
    // The button belongs to the page, so a strong pointer in its callback would keep the page
    // alive for good.
    std::weak_ptr<SupplyLineChallenge> weak = std::static_pointer_cast<SupplyLineChallenge>(shared_from_this());
    DialogUtil::addClickEvent(page_.find("btn_supply"), [weak] {
        if (auto self = EventWindow::Handle<SupplyLineChallenge>(weak.lock()).lock()) self->goSupplyLine();
    });
    return true;
}

void SupplyLineChallenge::goSupplyLine() {
    // This reference keeps the page alive until the last line, after its parent has let go of it.
    auto self = shared_from_this();
    EventWindow::removeHubThenGo(self, [] {
        // hasInstance() comes first because getInstanse() is dereferenced right after it.
        const bool enterable = PlayerData::hasInstance() && Buildings::isCanEnter(PlayerDataBuild::getBaseBuildData(
                                                                *PlayerData::getInstanse(), kPartsFactory));
        auto city = CityView::scene();
        if (enterable && city) {
            SupplyLineView::open(city);
        } else {
            FlyWordPrompt::prompt(StringRes::text("jumptip_2"));
        }
    });
    // Without a centre above it the page leaves all the same.
    EventWindow::markClosed(self);
    self->removeFromParent();
}
