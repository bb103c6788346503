/*
 * Lets the player spend experience books on a general, one request per tap, and redraws the window
 * from each reply. Opening builds the fixed parts once, the head and one row per book, and then
 * draws the parts that levelling changes. A tap is checked against the counts and level in the
 * shared list reply before anything is sent. The reply is merged back into that same record, after
 * which the body is redrawn and the detail window behind is told to refresh.
 */
#include "app/views/academy/AcademyManageLevelUp.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gGeneral.h"
#include "app/data/gItem.h"
#include "app/unit/AcademyCommon.h"
#include "app/unit/GeneralData.h"
#include "app/util/ColorMgr.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/academy/AcademyManageDetail.h"
#include "app/views/academy/AcademyWindow.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/ViewManager.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"

namespace {

using engine::Json;
using AcademyWindow::child;

using AcademyWindow::generalAt;

}  // namespace

void AcademyManageLevelUp::show(const engine::NodePtr& parent, const std::shared_ptr<Json>& list) {
    if (!parent) return;
    auto window = create(parent, list);
    if (!window) return;
    parent->addChild(window);
    NodeTranslator::transUp(window);
}

// The order matters: build loads the layout and fills bookRows_, and drawBody then writes into
// both. The window is returned unattached; show adds it to the parent.
std::shared_ptr<AcademyManageLevelUp> AcademyManageLevelUp::create(const engine::NodePtr& parent,
                                                                   const std::shared_ptr<Json>& list) {
    if (!generalAt(list)) {
        engine::log("AcademyManageLevelUp: no general at the list's place; nothing opens");
        return nullptr;
    }
    auto window =
        PanelTabLayer::create<AcademyManageLevelUp>(parent, Data{StringRes::text("maname_2"), std::nullopt});
    window->setName(kName);
    window->list_ = list;
    ViewManager::OpenView(window);
    window->build();
    window->drawBody();
    return window;
}

// Looked up afresh on each call and pointing into the shared reply, so writes through it are seen
// by the other holders of the list. Test for null each time, as the general may be gone by the
// time a reply arrives.
AcademyManageLevelUp::Json* AcademyManageLevelUp::general() const { return generalAt(list_); }

void AcademyManageLevelUp::build() {
    auto ui = AcademyWindow::loadList(shared_from_this(), kLayout, "ListView_book", {"Panel_book"}, kName);
    content_ = ui.layout;
    const Json* g = general();
    if (!content_ || !g) return;
    // The header does not change by levelling.
    AcademyWindow::drawGeneralHead(content_.find("Image_head"), *g, JsonRecord::getInt(*g, "que"), "panel_star_0", kName);
    // The first row of the layout serves as the template for the book rows; without it or the
    // list, the window keeps its head but has no books.
    if (!ui.list || ui.rows.empty() || !ui.rows[0]) return;
    std::weak_ptr<AcademyManageLevelUp> weak = std::static_pointer_cast<AcademyManageLevelUp>(shared_from_this());
    for (size_t i = 0; i < std::size(kBooks); ++i) {
        auto row = CardUtil::cloneRow(ui.rows[0]);
        // Stopping, rather than skipping, keeps bookRows_[i] in step with kBooks[i], which
        // drawCounts relies on.
        if (!row) break;
        // An item absent from the table leaves the cloned picture and texts as they are; the use
        // button is still wired.
        if (const gItem::Row* item = gItem::get(kBooks[i].item)) {
            CardUtil::changePic(child(row, "Image_icon"), item->icon);
            CardUtil::setText(child(row, "Text_name"), StringRes::text(item->name));
            CardUtil::setText(child(row, "Text_desc"), StringRes::text(item->desc));
        }
        CardUtil::setText(child(row, "Button_use"), StringRes::text("aca_use"));
        // The row index is captured by value and later selects the book in tapUse; the weak handle
        // keeps the handler from holding the window.
        DialogUtil::addClickEvent(child(row, "Button_use"), [weak, i] {
            if (auto self = weak.lock()) self->tapUse(i);
        });
        bookRows_.push_back(row);
        ui.list->pushBackCustomItem(row);
    }
}

// Draws everything that a level-up can change, so it runs at opening and again after each merged
// reply.
void AcademyManageLevelUp::drawBody() {
    const Json* g = general();
    if (!g || !content_) return;
    AcademyCommon::Attribute(content_.find("Image_attr"),
                             {"icon_item_0", "icon_item", "text_desc", "icon_arrow", "num_desc"}, *g);
    const long long exp = JsonRecord::getInt(*g, "exp"), maxexp = JsonRecord::getInt(*g, "maxexp");
    CardUtil::setText(content_, "Text_exp", StringRes::format("aca_levelup_need", maxexp));
    CardUtil::setText(content_, "Text_level", StringRes::format("army_group_lv", JsonRecord::getInt(*g, "lv")));
    // maxexp is the experience still needed, not the level's total, so the bar is not exp /
    // maxexp: with exp 300 and maxexp 700 it stands at 300 / 1000, or 30 percent.
    if (auto bar = content_.find<engine::LoadingBar>("LoadingBar_exp"))
        bar->setPercent(AcademyManageDetail::expPercent(exp, maxexp));
    drawCounts();
}

void AcademyManageLevelUp::drawCounts() {
    for (size_t i = 0; i < bookRows_.size() && i < std::size(kBooks); ++i) {
        const long long count = JsonRecord::getInt(*list_, kBooks[i].countField);
        auto text = child(bookRows_[i], "Text_count");
        CardUtil::setText(text, StringRes::format("aca_have", count));
        CardUtil::setTextColor(text, count > 0 ? CommonColor::White : CommonColor::Red);
    }
}

// Checks the count first and the level second, so a player with no such book at the level cap sees
// the message about the book. An index beyond the three books is ignored.
void AcademyManageLevelUp::tapUse(size_t book) {
    const Json* g = general();
    if (!g || book >= std::size(kBooks)) return;
    if (JsonRecord::getInt(*list_, kBooks[book].countField) <= 0) {
        FlyWordPrompt::prompt(StringRes::text("aca_promt1"));
        return;
    }
    if (JsonRecord::getInt(*g, "lv") >= JsonRecord::getInt(*g, "maxlv")) {
        FlyWordPrompt::prompt(StringRes::text("cannot_LevelUp"));
        return;
    }
    std::weak_ptr<AcademyManageLevelUp> weak = std::static_pointer_cast<AcademyManageLevelUp>(shared_from_this());
    // Nothing is deducted here; the counts change only when the reply brings new ones.
    Connect::sendMsg("WarCollegeAction", "updateCommanderLv",
                     Json{{"uuid", JsonRecord::field(*g, "uuid")},
                          {"itemId", JsonRecord::field(*list_, kBooks[book].idField)}},
                     [weak](const Json& reply) {
                         if (auto self = weak.lock()) self->takeReply(reply);
                     });
}

// The general is looked up again, because the list may have changed while the request was under
// way; if he is gone, the reply is dropped.
void AcademyManageLevelUp::takeReply(const Json& reply) {
    Json* g = general();
    if (!g) return;
    const Json& upgraded = JsonRecord::field(reply, "commanderVO");
    // The values go into the existing record in place, so the detail window reads the new level
    // from the same object.
    AcademyCommon::copyValues(*g, upgraded);
    if (upgraded.is_object()) GeneralData::set(upgraded);
    for (const Book& b : kBooks) {
        const Json& count = JsonRecord::field(reply, b.countField);
        // A count missing from the reply, or not a number, leaves the old one standing instead of
        // resetting it.
        if (count.is_number()) (*list_)[b.countField] = count;
    }
    if (JsonRecord::getInt(*g, "lv") >= JsonRecord::getInt(*g, "maxlv"))
        FlyWordPrompt::prompt(StringRes::text("cannot_LevelUp"));
    // Both redraws read the merged record, so they must come after the merge. The detail window is
    // refreshed only if it is still this window's parent.
    drawBody();
    if (auto detail = std::dynamic_pointer_cast<AcademyManageDetail>(parent())) detail->updateLevel();
}
