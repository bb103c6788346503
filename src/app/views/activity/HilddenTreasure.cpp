/*
 * Shows the pieces a player has gathered towards a treasure and lets them be combined through the
 * server. The first reply to the open request fills record_ and state_, and buildPage() turns them
 * into one scrolling list: a header with the pieces and the button, two item rows and a rule.
 * combine() replaces the pieces with those in its reply and rebuilds the list. Since the rows are
 * clones made anew each time, their widgets have to be looked up through the list and not kept
 * across a rebuild.
 */
#include "app/views/activity/HilddenTreasure.h"

#include <climits>

#include "app/cfg/StringRes.h"
#include "app/data/gActivity.h"
#include "app/data/gItem.h"
#include "app/util/JsonRecord.h"
#include "app/views/activity/ItemDetail.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// The range is tested before the cast, because an id above INT_MAX would be narrowed to some other
// number and could name the wrong item. Ids of 0 or less give null as well, so callers must be
// ready for no item.
const gItem::Row* itemOf(int64_t id) { return id > 0 && id <= INT_MAX ? gItem::get(static_cast<int>(id)) : nullptr; }

}  // namespace

std::shared_ptr<HilddenTreasure> HilddenTreasure::create() {
    // Owned by a shared_ptr before build() runs, which needs shared_from_this() for its listener
    // and its request.
    std::shared_ptr<HilddenTreasure> window(new HilddenTreasure());
    if (!window->build()) return nullptr;
    return window;
}

bool HilddenTreasure::build() {
    setName(kName);
    const gActivity::Row* act = gActivity::find(kActivityId);
    if (!initPanel(act ? act->name : "", EventWindow::kRemoveReload)) return false;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("HilddenTreasure: no layout {}; the page stays unfilled", kLayout);
        // Still a success: the caller gets the bare panel, no open request is sent, and pageList()
        // returns null from then on.
        return true;
    }
    addChild(page_.root);
    // The go button belongs to the window's own tree, so its listener holds the window weakly to
    // avoid a cycle that would keep both alive.
    std::weak_ptr<HilddenTreasure> weak = std::static_pointer_cast<HilddenTreasure>(shared_from_this());
    DialogUtil::onTouchEnded(page_.find("btn_go"), [weak] {
        if (auto self = EventWindow::Handle<HilddenTreasure>(weak.lock()).lock()) self->go();
    });
    EventWindow::send<HilddenTreasure>(std::static_pointer_cast<HilddenTreasure>(shared_from_this()), kAction, "open",
                                       nullptr, [](HilddenTreasure& self, const Json& reply) { self.onOpen(reply); });
    return true;
}

std::shared_ptr<engine::ListView> HilddenTreasure::pageList() const {
    return page_ ? page_.find<engine::ListView>("list_page") : nullptr;
}

// The button exists in the cloned header and not under a fixed place in page_, so it is found
// through list item 0. This relies on buildPage() adding the header first.
std::shared_ptr<engine::Button> HilddenTreasure::combineButton() const {
    auto list = pageList();
    if (!list || list->getItemCount() == 0) return nullptr;
    return engine::nodeCast<engine::Button>(list->getItem(0)->seekNodeByName("btn_combine"));
}

void HilddenTreasure::onOpen(const Json& reply) {
    // Later open replies are dropped, as they could put back pieces that combine() has already
    // replaced.
    if (opened_ || !page_) return;
    opened_ = true;
    record_ = reply.is_object() ? reply : Json::object();
    state_ = JsonRecord::getInt(record_, "state");
    buildPage();
}

void HilddenTreasure::buildPage() {
    auto list = pageList();
    if (!list) return;
    // The old rows go first, so a rebuild after combine() doesn't add a second header. Pointers
    // taken from the earlier rows no longer belong to the list.
    list->removeAllItems();
    std::weak_ptr<HilddenTreasure> weak = std::static_pointer_cast<HilddenTreasure>(shared_from_this());
    if (auto header = CardUtil::cloneRow(page_.find("panel_header"))) {
        header->setVisible(true);
        CardUtil::setText(
            header->seekNodeByName("text_time"),
            JsonRecord::getText(record_, "startTime") + "\xEF\xBD\x9E" + JsonRecord::getText(record_, "endTime"));
        CardUtil::setText(header->seekNodeByName("text_desc"), StringRes::text("activity_descript_52"));
        auto button = engine::nodeCast<engine::Button>(header->seekNodeByName("btn_combine"));
        // Any state but 0 allows combining, the same test combine() makes. The listener is
        // attached either way, and combine() refuses in state 0.
        if (button) Common::setButtonEnabled(button, state_ != 0);
        DialogUtil::onTouchEnded(button, [weak] {
            if (auto self = EventWindow::Handle<HilddenTreasure>(weak.lock()).lock()) self->combine();
        });
        const Json& pieces = JsonRecord::field(record_, "pieces");
        // Pieces beyond the slots are not shown; slots left over keep their look.
        for (size_t k = 0; pieces.is_array() && k < pieces.size() && k < kSlots; ++k) {
            const Json& p = pieces[k];
            // Node names count from 1, so pieces[0] goes to icon_peace_01 and pieces[3] to
            // icon_peace_04.
            auto slot = header->seekNodeByName("icon_peace_0" + std::to_string(k + 1));
            // A missing slot skips just this piece, since the others have nodes of their own.
            if (!slot) continue;
            const gItem::Row* item = itemOf(JsonRecord::getInt(p, "baseId"));
            if (item) CardUtil::changePic(slot, item->icon);
            const int64_t num = JsonRecord::getInt(p, "num"), need = JsonRecord::getInt(p, "need");
            auto count = slot->seekNodeByName("text_count");
            CardUtil::setText(count, std::to_string(num) + "/" + std::to_string(need));
            // Having more than needed counts as complete too. With 3 of 5 the text is "3/5" and
            // picture and count take kMissing; with 5 of 5 both take kComplete.
            const engine::Color3B tint = num >= need ? kComplete : kMissing;
            slot->setColor(tint);
            CardUtil::setTextColor(count, tint);
            // Captured as a number from 1, the form showPiece() expects.
            const size_t index = k + 1;
            DialogUtil::onTouchEnded(slot, [weak, index] {
                if (auto self = EventWindow::Handle<HilddenTreasure>(weak.lock()).lock()) self->showPiece(index);
            });
            // Touch is switched on here so that the slot's listener can receive taps whatever the
            // layout has set.
            if (auto w = engine::nodeCast<engine::Widget>(slot)) w->setTouchEnabled(true);
        }
        list->pushBackCustomItem(header);
    }
    // These two record fields hold item ids. A row is added even when its id names no known item,
    // and it then keeps the template's picture and texts.
    for (const char* field : {"tmId", "hpId"}) {
        auto row = CardUtil::cloneRow(page_.find("panel_item"));
        if (!row) break;
        row->setVisible(true);
        if (const gItem::Row* item = itemOf(JsonRecord::getInt(record_, field))) {
            CardUtil::changePic(row->seekNodeByName("icon_item"), item->icon);
            CardUtil::setText(row->seekNodeByName("text_name"), StringRes::text(item->name));
            CardUtil::setText(row->seekNodeByName("text_desc"), StringRes::text(item->desc));
        }
        list->pushBackCustomItem(row);
    }
    if (auto rule = CardUtil::cloneRow(page_.find("panel_rule"))) {
        rule->setVisible(true);
        CardUtil::setText(rule->seekNodeByName("text_rule"), StringRes::text("activity_descript_54"));
        list->pushBackCustomItem(rule);
    }
}

void HilddenTreasure::showPiece(size_t slot) {
    const Json& pieces = JsonRecord::field(record_, "pieces");
    // Slot 0 is refused before slot - 1 is computed, since an unsigned 0 - 1 would wrap to a huge
    // index. Slot 1 reads pieces[0].
    if (!pieces.is_array() || slot == 0 || slot > pieces.size()) return;
    const Json& p = pieces[slot - 1];
    const gItem::Row* item = itemOf(JsonRecord::getInt(p, "baseId"));
    // A piece with an unknown item opens no popup, though buildPage() still shows its count.
    if (!item) return;
    // The count is read from record_ at the time of the tap, so after a combine the popup shows
    // the new number.
    ItemDetail::show(CityView::scene(), Json{{"icon", item->icon},
                                             {"title", StringRes::text(item->name)},
                                             {"des", StringRes::text(item->desc)},
                                             {"count", JsonRecord::getInt(p, "num")}});
}

void HilddenTreasure::combine() {
    // Guards against calls that don't come through an enabled button; the reply below sets the
    // state to 0, so a finished combine can't be sent again.
    if (state_ == 0) return;
    EventWindow::send<HilddenTreasure>(std::static_pointer_cast<HilddenTreasure>(shared_from_this()), kAction, "piece",
                                       nullptr, [](HilddenTreasure& self, const Json& reply) {
                                           self.state_ = 0;
                                           const Json& pieces = JsonRecord::field(reply, "pieces");
                                           // Anything but an array becomes an empty one. The
                                           // rebuilt header then fills no slots, and they keep the
                                           // template's look.
                                           self.record_["pieces"] = pieces.is_array() ? pieces : Json::array();
                                           // Called after state_ and the pieces are both updated,
                                           // so the new header shows the new counts with its
                                           // button disabled.
                                           self.buildPage();
                                           const gItem::Row* item = itemOf(JsonRecord::getInt(reply, "itemId"));
                                           // If the reply's item is unknown its name is left out,
                                           // and the prompt ends in just "x" and the number, for
                                           // example "x1".
                                           FlyWordPrompt::prompt(StringRes::text("new_server_combat2") + " " +
                                                                 (item ? StringRes::text(item->name) : std::string()) +
                                                                 "x" +
                                                                 std::to_string(JsonRecord::getInt(reply, "num")));
                                       });
}

void HilddenTreasure::go() {
    // The jump to the field comes first; the window is handed to leaveAfterJump() once that has
    // been called.
    CityView::toField();
    EventWindow::leaveAfterJump(shared_from_this());
}
