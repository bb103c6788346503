/*
 * Shows the player's rank and merit figures above a set of pages, one per row of the rank table,
 * with the requirements coloured by whether the player meets them. init() builds the window, wires
 * the arrows, the page listener and the help button, and calls Fresh(), which fills the header and
 * rebuilds the pages. Turning a page only changes the page title, through showPageName(), so the
 * player's own rank in the header stays.
 */
#include "app/views/PlayerInfo/Military.h"

#include <cmath>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gMilitary_rank.h"
#include "app/unit/PlayerData.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/preLoad.h"
#include "app/views/PlayerInfo/PlainWindow.h"
#include "app/views/PlayerInfo/PlayerInfoUtil.h"
#include "app/views/public/DescriptView.h"
#include "engine/Actions.h"
#include "engine/Layout.h"
#include "engine/PageView.h"

using namespace PlayerInfoUtil;

namespace {

constexpr engine::Color3B kShort{230, 10, 10};
constexpr engine::Color3B kMet{53, 226, 143};

PlayerState& player() { return *PlayerData::getInstanse(); }

std::string rankName(long page) {
    // Pages count from 0 and ranks from 1: page 0 is rank 1. A rank without a row gives an empty
    // title.
    const auto* row = gMilitary_rank::get(static_cast<int>(page + 1));
    return row ? StringRes::text(row->military) : std::string();
}

// A page: from the pool once it is filled, else a copy of the layout's template.
std::shared_ptr<engine::Layout> takePage(const engine::LayoutResult& content) {
    // An unfilled pool, or one that hands out nothing, falls back to cloning; without a template
    // either, Fresh() skips the rank.
    engine::NodePtr page = preLoad::isFilled() ? preLoad::getPanel(Military::kPagePool) : nullptr;
    if (!page) {
        auto tmpl = content.find("Panel_1");
        page = tmpl ? tmpl->clone() : nullptr;
    }
    return engine::nodeCast<engine::Layout>(page);
}

}  // namespace

std::shared_ptr<Military> Military::create() {
    std::shared_ptr<Military> window(new Military());
    window->init();
    return window;
}

void Military::init() {
    setName("Military");
    content_ = PlainWindow::build(std::static_pointer_cast<engine::Layer>(shared_from_this()), "junxian", kLayout);
    if (!content_) return;
    // Hidden but kept, since takePage() clones it; Fresh() therefore makes each page visible.
    showNode(content_.root, "Panel_1", false);
    pages_ = content_.find<engine::PageView>("PageView_rank");
    // The window owns the page view and the nodes that store these handlers. A strong pointer in
    // them would form a cycle and the window would never be freed.
    std::weak_ptr<Military> weak = std::static_pointer_cast<Military>(shared_from_this());
    if (pages_) {
        pages_->addEventListener([weak](engine::PageView* view, engine::PageView::EventType) {
            auto self = weak.lock();
            if (self && view) self->showPageName(view->getCurrentPageIndex());
        });
    }
    onTap(content_.root, "Image_left", [weak] {
        auto self = weak.lock();
        if (self && self->pages_ && self->pages_->getCurrentPageIndex() > 0)
            self->pages_->scrollToPage(self->pages_->getCurrentPageIndex() - 1);
    });
    onTap(content_.root, "Image_right", [weak] {
        auto self = weak.lock();
        // The last page has index kMaxRank - 1: with 10 ranks, index 9 gives 10 < 10 and the tap
        // does nothing.
        if (self && self->pages_ && self->pages_->getCurrentPageIndex() + 1 < gMilitary_rank::kMaxRank)
            self->pages_->scrollToPage(self->pages_->getCurrentPageIndex() + 1);
    });
    onTap(content_.root, "Button_about", [weak] {
        if (auto self = weak.lock()) DescriptView::open(self, StringTemp::Descript(StringRes::text("Military_rank_0")));
    });
    // The opposite signs make the two arrows set off in opposite directions.
    pulse("Image_left", kArrowShift);
    pulse("Image_right", -kArrowShift);
    Fresh();
}

// Moves the arrow while fading it out, then moves it back while fading it in. The two shifts
// cancel, so the endless loop does not drift; one round takes twice kArrowSeconds, one second.
void Military::pulse(const char* arrow, float firstShift) {
    auto node = content_.root ? content_.root->seekNodeByName(arrow) : nullptr;
    if (!node) return;
    auto out = engine::Spawn::create(engine::MoveBy::create(kArrowSeconds, {firstShift, 0}),
                                     engine::FadeOut::create(kArrowSeconds));
    auto back = engine::Spawn::create(engine::MoveBy::create(kArrowSeconds, {-firstShift, 0}),
                                      engine::FadeIn::create(kArrowSeconds));
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(out, back)));
}

void Military::showPageName(long page) { setText(content_.root, "Text_page", rankName(page)); }

void Military::Fresh() {
    if (!player().hasBasicData() || !content_) return;
    const BasicData b = player().basic();
    const auto* own =
        gMilitary_rank::get(static_cast<int>(b.warLv >= 1 && b.warLv <= gMilitary_rank::kMaxRank ? b.warLv : 1));
    const auto& root = content_.root;
    if (own) CardUtil::changePic(child(root, "Image_head_rank"), own->icon);
    setText(root, "Text_player", b.name);
    setText(root, "Text_rankname", own ? StringRes::text(own->military) : std::string());
    setText(root, "Text_page", own ? StringRes::text(own->military) : std::string());
    setText(root, "Text_day", std::to_string(b.dayWarCon));
    setText(root, "Text_all", std::to_string(b.allWarCon));
    showNode(root, "Text_cur_label", false);
    showNode(root, "Text_cur", false);
    // The header above is complete even when the layout has no page view.
    if (!pages_) return;
    pages_->removeAllPages();
    preLoad::updateRelese();
    // Pages are added in rank order because rankName() and the jump at the end both take page
    // index + 1 as the rank.
    for (int rank = 1; rank <= gMilitary_rank::kMaxRank; ++rank) {
        const auto* row = gMilitary_rank::get(rank);
        auto page = takePage(content_);
        if (!row || !page) continue;
        page->setVisible(true);
        localise(page);
        page->setPosition({0, 0});
        pages_->addPage(page);
        CardUtil::changePic(child(page, "Image_rank"), row->icon);
        setText(page, "Text_name", StringRes::text(row->military));
        setText(page, "Text_exp", std::to_string(row->exp));
        // Equality counts as met: a rank that needs 500 is green for a player with exactly 500.
        tintText(page, "Text_exp", row->exp > b.allWarCon ? kShort : kMet);
        setText(page, "Text_lv", std::to_string(row->lv));
        tintText(page, "Text_lv", row->lv > b.lv ? kShort : kMet);
        setText(page, "Text_count",
                gMilitary_rank::holdersText(*row, [](std::string_view k) { return StringRes::get(k); }));
        setText(page, "Text_troop", gMilitary_rank::troopsText(*row));
        setText(page, "Text_atc", gMilitary_rank::attackText(*row));
        setText(page, "Text_hp", gMilitary_rank::hpText(*row));
        setText(page, "Text_prestige", gMilitary_rank::prestigeText(*row));
    }
    // Runs after the loop, when the target page exists. Rank 4 opens index 3; rank 1 is already
    // the first page, and a level outside the table stays there too.
    if (b.warLv > 1 && b.warLv <= gMilitary_rank::kMaxRank) pages_->setCurrentPageIndex(static_cast<long>(b.warLv - 1));
}
