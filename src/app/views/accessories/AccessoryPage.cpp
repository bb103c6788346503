/*
 * Draws the parts slots of four unit kinds, one page each, with bonus totals and badges, and
 * handles the taps on them. The layout, pages and badges are kept between openings, while an
 * AccessoryPage object holds the state of one opening: lock records, sums and current page. create
 * attaches the kept layout to the new panel, updateAllPage draws the slots from the AccessoryItem
 * store, and tapSlot opens a popup whose callback redraws a single slot. destroy detaches the
 * layout again and saves whether badges remain.
 */
#include "app/views/accessories/AccessoryPage.h"

#include <cmath>

#include <fmt/format.h>

#include "app/cfg/PartsQualityCfg.h"
#include "app/cfg/StringRes.h"
#include "app/views/kit/ViewGlobals.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/KeptOnce.h"
#include "app/views/accessories/PartPromptView.h"
#include "app/views/accessories/SupplyLineView.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/ImageView.h"
#include "engine/Layout.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

// Points to the pages of the latest opening without owning them. Controls set up once in uiLoad
// reach the current object through it.
std::weak_ptr<AccessoryPage> gAccessoryPage;

// Without the shared sheet of small widgets (not loaded yet) the dot is drawn alone.
constexpr const char* kBadgePicture = "res/pic/troops/icon_tip.png";
constexpr const char* kShownAttrs[4] = {"atk", "hp", "def", "pierce"};

// Passes a null root through as null, so a lookup below a missing node needs no check of its own.
engine::NodePtr child(const engine::NodePtr& root, std::string_view name) {
    return root ? root->seekNodeByName(name) : nullptr;
}

bool validType(int type) { return type >= 1 && type <= AccessoryPage::kPageCount; }
bool validSlot(int slot) { return slot >= 1 && slot <= AccessoryPage::kSlots; }

// A copy of the shared small red dot, its number hidden.
engine::NodePtr makeBadge() {
    engine::NodePtr dot;
    if (gLittleUi) {
        if (auto tmpl = gLittleUi->seekNodeByName("Image_7")) dot = tmpl->clone();
    }
    if (!dot) dot = engine::ImageView::create(kBadgePicture);
    dot->setVisible(true);
    if (auto n = dot->seekNodeByName("Text_num")) n->setVisible(false);
    dot->setScale(0.8f);
    return dot;
}

}  // namespace

// Runs the setup once for the kept layout. The listeners installed here capture no page object,
// since they outlive each opening; they ask current() when fired and do nothing if no pages are
// open.
void AccessoryPage::uiLoad() {
    keptOf<Ui>().loadLayoutOnce(kLayout, [](Ui& ui) {
        for (int i = 0; i < kPageCount; ++i) ui.pageButtons[i] = ui.layout.find(fmt::format("btn_page_{}", i + 1));
        ui.left = ui.layout.find("ani_left");
        ui.right = ui.layout.find("ani_right");
        ui.pageView = ui.layout.find<engine::PageView>("PageView_tank");
        ui.pageTemplate = ui.layout.find<engine::Layout>("Panel_item");
        if (ui.pageView && ui.pageTemplate) {
            // The template stands in the view as its only page; the four kinds get copies.
            ui.pageView->removeAllPages();
            for (int i = 0; i < kPageCount; ++i) {
                auto page = engine::nodeCast<engine::Layout>(ui.pageTemplate->clone());
                if (!page) break;
                // Tags are the 1-based kind, whereas the view's page index starts at 0.
                page->setTag(i + 1);
                ui.pageView->addPage(page);
            }
            ui.pageView->setCurrentPageIndex(0);
            ui.pageView->addEventListener([](engine::PageView* view, engine::PageView::EventType) {
                if (auto self = current()) self->turnTo(static_cast<int>(view->getCurrentPageIndex()) + 1);
            });
        }
        // The arrows are plain nodes; their pictures take the taps.
        DialogUtil::addClickEvent(child(ui.left, "Image_arrow"), [] {
            // Wraps at the start: from page 1, (1 + 4 - 2) % 4 + 1 = 4.
            if (auto self = current()) self->previous();
        });
        DialogUtil::addClickEvent(child(ui.right, "Image_arrow"), [] {
            // Wraps at the end: from page 4, 4 % 4 + 1 = 1.
            if (auto self = current()) self->next();
        });
    });
}

const AccessoryPage::Ui* AccessoryPage::ui() { return keptOf<Ui>().get(); }

void AccessoryPage::resetForTests() { keptOf<Ui>().reset(); }

std::shared_ptr<AccessoryPage> AccessoryPage::current() { return gAccessoryPage.lock(); }

engine::NodePtr AccessoryPage::pageOf(int type) {
    const Ui* u = ui();
    if (!u || !u->pageView || !validType(type)) return nullptr;
    return u->pageView->getPage(type - 1);
}

std::shared_ptr<AccessoryPage> AccessoryPage::create(const std::shared_ptr<PanelTabLayer>& panel, const Json& locks) {
    std::shared_ptr<AccessoryPage> self(new AccessoryPage());
    // Registered before the kept controls are touched, so a page event raised from here on reaches
    // this object and not that of an earlier opening.
    gAccessoryPage = self;
    self->panel_ = panel;
    if (locks.is_array()) {
        for (const Json& r : locks) {
            const int64_t type = JsonRecord::getInt(r, "type");
            if (validType(static_cast<int>(type))) {
                // A later record of the same type replaces the earlier one.
                self->locks_[static_cast<int>(type)] = r;
            } else {
                engine::logf("AccessoryPage: a slot-lock record of the unknown type {}; left out", type);
            }
        }
    }
    uiLoad();
    const Ui* u = ui();
    if (!u) {
        engine::logf("AccessoryPage: no layout {}; the pages stay empty", kLayout);
        return self;
    }
    // The kept root may still hang under an earlier panel, and it has to leave that parent before
    // it can join this one.
    if (u->layout.root->getParent()) u->layout.root->removeFromParent(false);
    if (panel) panel->addChild(u->layout.root, 1);
    // Stays hidden until AccessoryView::show makes the chosen tab visible.
    u->layout.root->setVisible(false);
    // The kept pages outlive this object, so their handlers hold it weakly: a handler whose object
    // is gone does nothing.
    std::weak_ptr<AccessoryPage> weak = self;
    for (int type = 1; type <= kPageCount; ++type) {
        const AccessoryClass* kind = AccessoryClassCfg::get(type);
        auto page = pageOf(type);
        if (!kind || !page) continue;
        CardUtil::setText(child(page, "Text_name"), StringRes::text(kind->name));
        CardUtil::changePic(child(page, "Image_tank"), kind->icon);
        const RichDescript descript = kind->descript;
        DialogUtil::addClickEvent(child(page, "Button_descript"), [weak, descript] {
            auto s = weak.lock();
            auto p = s ? s->panel_.lock() : nullptr;
            if (p) DescriptView::open(p, descript);
        });
        for (int slot = 1; slot <= kSlots; ++slot) {
            DialogUtil::addClickEvent(child(page, fmt::format("Image_back{}", slot)), [weak, type, slot] {
                if (auto s = weak.lock()) s->tapSlot(type, slot);
            });
        }
    }
    // Resets the page left from the last opening first, so that turnTo(1) finds the view already
    // there and has nothing to scroll.
    if (u->pageView) u->pageView->setCurrentPageIndex(0);
    self->turnTo(1);
    if (u->layout.timeline && u->layout.timeline->getDuration() > 0)
        u->layout.timeline->playTimeline(0, u->layout.timeline->getDuration(), true);
    return self;
}

// Touches the root only while it hangs under a panel; once destroy has detached it, this does
// nothing.
void AccessoryPage::setVisible(bool visible) {
    if (const Ui* u = ui(); u && u->layout.root->getParent()) u->layout.root->setVisible(visible);
}

// Takes a 1-based page and ignores one outside 1..4. The page view's listener calls this too, so
// the index is compared before scrolling: a swipe that has already reached the page isn't scrolled
// again. For page 3 the view's index is 2, and the third button gets opacity 255 while the others
// get 90.
void AccessoryPage::turnTo(int page) {
    if (!validType(page)) return;
    page_ = page;
    const Ui* u = ui();
    if (!u) return;
    if (u->pageView && u->pageView->getCurrentPageIndex() != page - 1) u->pageView->scrollToPage(page - 1);
    for (int i = 0; i < kPageCount; ++i) {
        if (u->pageButtons[i]) u->pageButtons[i]->setOpacity(i + 1 == page ? 255 : 90);
    }
}

// The flag is read by its slot number, "set3lock" for slot 3. A kind without a record, or a slot
// outside 1..8, counts as not locked.
bool AccessoryPage::locked(int type, int slot) const {
    auto it = locks_.find(type);
    if (it == locks_.end() || !validSlot(slot)) return false;
    return JsonRecord::getBool(it->second, fmt::format("set{}lock", slot));
}

// Returns a reference to the live sums, which change with the next redraw or popup; copy them to
// keep a value. An unknown kind gives a shared empty map.
const std::map<std::string, double>& AccessoryPage::totals(int type) const {
    static const std::map<std::string, double> none;
    return validType(type) ? totals_[static_cast<size_t>(type - 1)] : none;
}

bool AccessoryPage::hasBadge(int type, int slot) const {
    const Ui* u = ui();
    if (!u || !validType(type)) return false;
    return u->badges[static_cast<size_t>(type - 1)].count(slot) > 0;
}

int AccessoryPage::badgeCount() const {
    const Ui* u = ui();
    if (!u) return 0;
    size_t n = 0;
    for (const auto& m : u->badges) n += m.size();
    return static_cast<int>(n);
}

// Clears each kind's sums before drawing, because drawSlot adds to them; without that, a second
// call would double the totals. The totals line needs all eight slots drawn, and the badges are
// counted once at the end.
void AccessoryPage::updateAllPage() {
    for (int type = 1; type <= kPageCount; ++type) {
        totals_[static_cast<size_t>(type - 1)].clear();
        for (int slot = 1; slot <= kSlots; ++slot) drawSlot(type, slot);
        drawTotals(type);
    }
    recountBadges();
}

// Redraws one slot and adds its part's bonuses to the kind's sums. The caller must have taken the
// slot's former share out first: updateAllPage clears the sums, openPopup subtracts the part.
void AccessoryPage::drawSlot(int type, int slot) {
    const AccessorySlot* cfg = AccessoryClassCfg::slot(type, slot);
    auto page = pageOf(type);
    if (!cfg || !page) return;
    auto back = child(page, fmt::format("Image_back{}", slot));
    const bool isLocked = locked(type, slot);
    if (auto lock = child(page, fmt::format("Image_lock{}", slot))) lock->setVisible(isLocked);
    auto& store = AccessoryItem::instance();
    // A locked slot is drawn as empty whatever the store holds, so it adds no bonus.
    const PartPtr part = isLocked ? nullptr : store.getEquip(type, slot);
    auto icon = child(back, "Image_icon");
    auto level = back ? back->getChildByName("Text_level") : nullptr;
    auto reform = child(back, "Image_level");
    if (!part) {
        if (auto q = PartsQualityCfg::get(0)) CardUtil::changePic(back, std::string(q->icon));
        CardUtil::changePic(icon, cfg->icon);
        // The same level text shows the unlock level on an empty slot and strLv on a filled one.
        CardUtil::setText(level, StringRes::format("LV2", cfg->unlock));
        if (reform) reform->setVisible(false);
    } else {
        if (auto q = PartsQualityCfg::get(part->que())) CardUtil::changePic(back, std::string(q->icon));
        CardUtil::changePic(icon, part->data ? part->data->icon : std::string());
        CardUtil::setText(level, StringRes::format("LV2", part->strLv));
        if (reform) {
            reform->setVisible(true);
            CardUtil::setText(child(reform, "Text_level"), std::to_string(part->relv));
        }
        auto& sums = totals_[static_cast<size_t>(type - 1)];
        for (const auto& b : AccessoryItem::bonusOf(*part)) sums[b.attr] += b.value;
    }
    // Not null here, since pageOf found a page in the kept layout.
    const Ui* u = ui();
    auto& badges = u->badges[static_cast<size_t>(type - 1)];
    // A badge means the slot is open and empty, and the store has a part that fits it.
    const bool wants = !isLocked && !part && !store.getByTypeAndPos(type, slot).empty();
    auto it = badges.find(slot);
    // The map outlives the opening together with the page, so a dot from an earlier opening is
    // found here and not added twice. On a 100 x 100 frame the dot stands at (92, 92).
    if (wants && it == badges.end() && back) {
        if (auto dot = makeBadge()) {
            const auto size = back->getContentSize();
            dot->setPosition({size.width - 8, size.height - 8});
            back->addChild(dot, 5, "slot_badge");
            badges[slot] = dot;
        }
    } else if (!wants && it != badges.end()) {
        it->second->removeFromParent();
        badges.erase(it);
    }
}

// Adding and subtracting doubles leaves residue: 0.1 + 0.2 - 0.1 - 0.2 gives about 2.8e-17, not 0.
// Anything below kZero is therefore set to 0 in the sums themselves before the text is made. An
// attribute without an entry is drawn as 0.
void AccessoryPage::drawTotals(int type) {
    auto page = pageOf(type);
    if (!validType(type)) return;
    auto& sums = totals_[static_cast<size_t>(type - 1)];
    for (auto& [attr, v] : sums) {
        if (std::abs(v) < kZero) v = 0;
    }
    for (int i = 0; i < 4; ++i) {
        auto it = sums.find(kShownAttrs[i]);
        const double v = it == sums.end() ? 0 : it->second;
        CardUtil::setText(child(page, fmt::format("Text_item_{}", i + 1)),
                          StringRes::format(std::string(kShownAttrs[i]) + "_add", AccessoryItem::percentText(v)));
    }
    // The lines stand in the list as its items: laid out one below the other.
    if (auto list = engine::nodeCast<engine::ListView>(child(page, "ListView_attr"))) list->forceDoLayout();
}

void AccessoryPage::recountBadges() {
    if (auto p = panel_.lock()) p->setWarningCount(1, badgeCount());
}

// Strict comparisons keep the earlier candidate on a tie. Quality comes first: quality 4 at 0 + 0
// beats quality 3 at 5 + 2, which in turn beats quality 3 at 4 + 1. Null entries are skipped, and
// with no candidate left the result is null, which tapSlot relies on.
PartPtr AccessoryPage::bestCandidate(const std::vector<PartPtr>& candidates) {
    PartPtr best;
    for (const auto& c : candidates) {
        if (!c) continue;
        if (!best || c->que() > best->que() ||
            (c->que() == best->que() && c->strLv + c->relv > best->strLv + best->relv)) {
            best = c;
        }
    }
    return best;
}

// The first case that fits decides: a locked slot shows its unlock level, a fitted part opens,
// then the best stored candidate, and with none the player is offered the supply lines.
void AccessoryPage::tapSlot(int type, int slot) {
    const AccessorySlot* cfg = AccessoryClassCfg::slot(type, slot);
    if (!cfg) return;
    if (locked(type, slot)) {
        FlyWordPrompt::prompt(StringRes::format("part_unlock", cfg->unlock));
        return;
    }
    auto& store = AccessoryItem::instance();
    if (auto part = store.getEquip(type, slot)) {
        openPopup(type, slot, part);
        return;
    }
    if (auto best = bestCandidate(store.getByTypeAndPos(type, slot))) {
        openPopup(type, slot, best);
        return;
    }
    std::weak_ptr<PanelTabLayer> panel = panel_;
    PromptView::type2("", StringRes::text("have_not_part"), StringRes::text("ok"), StringRes::text("cancel"),
                      [panel] {
                          if (auto p = panel.lock()) SupplyLineView::open(p);
                      });
}

void AccessoryPage::openPopup(int type, int slot, const PartPtr& part) {
    // A fitted part's share leaves the sums now, while its bonuses are still those that were
    // added; the popup may change them. With a sum of 30 and a part giving 10, 20 remains, and if
    // the part then gives 12 the redraw makes it 32. A candidate that isn't fitted was never
    // counted, so nothing is subtracted.
    if (part->eq) {
        auto& sums = totals_[static_cast<size_t>(type - 1)];
        for (const auto& b : AccessoryItem::bonusOf(*part)) sums[b.attr] -= b.value;
    }
    const Ui* u = ui();
    std::weak_ptr<AccessoryPage> weak = shared_from_this();
    PartPromptView::open(
        u ? u->layout.root : nullptr, part,
        [weak, type, slot] {
            auto s = weak.lock();
            if (!s) return;
            s->drawSlot(type, slot);
            s->drawTotals(type);
            s->recountBadges();
        },
        true);
}

// Must run before AccessoriesView::update, which reads partTips for its tip. The root is detached
// but stays in the kept layout, badges included, ready for the next create.
void AccessoryPage::destroy() {
    auto player = PlayerData::getInstanse();
    auto& tips = player->getGametipsVO;
    if (!tips.is_object()) tips = Json::object();
    tips["partTips"] = badgeCount() > 0 ? 1 : 0;
    if (const Ui* u = ui(); u && u->layout.root->getParent()) u->layout.root->removeFromParent(false);
    // Cleared only if it still points here, so closing an older object can't unregister the pages
    // of a newer opening.
    if (gAccessoryPage.lock().get() == this) gAccessoryPage.reset();
}
