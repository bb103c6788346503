/*
 * Lists the candidate generals as a grid of cards, strongest first, and hands the tapped one to
 * the caller. Sorting, building and wiring all happen in open; afterwards the window lives on the
 * click handlers alone, which hold it weakly. A pick runs the callback and then closes the window,
 * while the view button opens the general's details and leaves the choice open.
 */
#include "app/views/troops/SelectRoleView.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gGeneral.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/academy/GeneralDetailView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/troops/PickerUtil.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

engine::NodePtr child(const engine::NodePtr& node, const std::string& name) {
    return node ? node->seekNodeByName(name) : nullptr;
}

void fillCard(const engine::NodePtr& card, const Formation::Entry& entry) {
    const int64_t quality = entry.quality.value_or(0);
    if (auto frame = gGeneralQualityIcon.get(quality)) CardUtil::changePic(child(card, "image_frame"), std::string(*frame));
    // At most one star panel stays visible: quality 3 shows panel_star_3 only, and a missing
    // quality counts as 0 and hides them all.
    for (int n = 1; n <= SelectRoleView::kStarPanels; ++n) {
        if (auto stars = child(card, "panel_star_" + std::to_string(n))) stars->setVisible(n == quality);
    }
    const gGeneral::Row* general = gGeneral::get(static_cast<int>(entry.id));
    // Frame and stars are already drawn here, and the card can still be picked.
    if (!general) {
        engine::logf("SelectRoleView: general {} is not in the general table; shown without name", entry.id);
        return;
    }
    CardUtil::changePic(child(card, "image_icon"), general->icon);
    CardUtil::setText(child(card, "text_name"), fmt::format("{}LV.{}", general->generalname, entry.lv.value_or(0)));
}

}  // namespace

void SelectRoleView::open(const engine::NodePtr& editor, PickFn callback, Formation::Candidates& troopslist) {
    // Sorts the caller's own list, so the new order remains there even if no window opens. Equal
    // strengths keep their order, and a missing strength counts as 0.
    std::stable_sort(troopslist.begin(), troopslist.end(), [](const Formation::Entry& a, const Formation::Entry& b) {
        return a.fight.value_or(0) > b.fight.value_or(0);
    });
    std::shared_ptr<SelectRoleView> view(new SelectRoleView());
    view->callback_ = std::move(callback);
    auto layout = engine::LayoutLoader::load(kLayout);
    if (!PickerUtil::mount(view, kName, editor, layout)) return;

    CardUtil::setText(layout.find("text_title"), StringRes::text("select_general_title"));
    std::weak_ptr<SelectRoleView> weak = view;
    DialogUtil::addClickEvent(layout.find("btn_close"), [weak] {
        if (auto self = weak.lock()) self->close();
    });
    auto list = layout.find<engine::ListView>("listview_general");
    auto tmpl = PickerUtil::takeTemplate(layout, "panel_general");
    if (!list || !tmpl) return;
    list->removeAllItems();
    for (size_t i = 0; i < troopslist.size(); ++i) {
        // The handler needs its own copy, because the caller's list may change or go away while
        // the window is open.
        const Formation::Entry entry = troopslist[i];
        auto card = CardUtil::cloneRow(tmpl);
        if (!card) return;
        fillCard(card, entry);
        DialogUtil::addClickEvent(card, [weak, entry] {
            if (auto self = weak.lock()) self->pick(entry);
        });
        const long long templateId = entry.id;
        DialogUtil::addClickEvent(child(card, "btn_view"), [weak, templateId] {
            if (auto self = weak.lock()) GeneralDetailView::open(self, templateId);
        });
        // The index follows the sorted order, so the strongest general takes the first place of
        // the first row.
        PickerUtil::addCard(list, card, i);
    }
}

void SelectRoleView::pick(const Formation::Entry& entry) {
    // Keeps the window alive through the callback, which may itself remove it, so that close still
    // has an object to work on.
    auto self = shared_from_this();
    if (callback_) callback_(entry, 1);
    close();
}

void SelectRoleView::close() {
    // Does nothing when the callback has already taken the window off its parent.
    if (getParent()) removeFromParent();
}
