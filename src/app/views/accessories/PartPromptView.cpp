/*
 * Shows the dialog of one part or fragment and carries out its buttons: equip or take off,
 * compose, decompose, strengthen and reform. open checks the entry, build loads the layout and
 * wires the taps, and update draws the entry; it runs again after the upgrade window closes. Each
 * server action works through a reply handler that may run after the dialog is gone, so handlers
 * hold it weakly and look up the store's records by id where they change them. closing_ is set
 * once by close and stops further taps while the zoom plays. The opener's refresh callback redraws
 * whatever lies beneath.
 */
#include "app/views/accessories/PartPromptView.h"

#include <fmt/format.h>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/PartsQualityCfg.h"
#include "app/cfg/StringRes.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/ViewGlobals.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/accessories/AddAttributeView.h"
#include "app/views/accessories/ReformGetView.h"
#include "app/views/accessories/SupplyLineView.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/Button.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// Tests the layout first, so a layout that did not load gives null instead of a lookup.
std::shared_ptr<engine::Button> buttonOf(const engine::LayoutResult& l, std::string_view name) {
    return l ? l.find<engine::Button>(name) : nullptr;
}

std::string qualityText(const PartEntry& e) { return StringRes::text(fmt::format("part_quality_{}", e.que())); }

// The panel window that holds a node (the parts panel for the class pages and the warehouse).
std::shared_ptr<PanelTabLayer> panelOf(const engine::NodePtr& node) {
    // Starts at the node itself and climbs the parents, so a node that is a panel finds itself.
    // Returns an owning pointer, which keeps the panel alive while the caller closes it.
    for (engine::Node* n = node.get(); n; n = n->getParent()) {
        if (auto* p = dynamic_cast<PanelTabLayer*>(n)) return std::static_pointer_cast<PanelTabLayer>(p->shared_from_this());
    }
    return nullptr;
}

}  // namespace

// A whole part takes the unlock level of its own slot. A fragment takes that of the part it is
// composed into, found through upId. Without a slot the result is 0, which any player level meets.
int PartPromptView::requiredLevel(const PartEntry& entry) {
    if (!entry.data) return 0;
    if (parts::isWholePart(*entry.data)) {
        const auto* slot = AccessoryClassCfg::slot(entry.type(), entry.pos());
        return slot ? slot->unlock : 0;
    }
    if (parts::isFragment(*entry.data)) {
        const parts::Row* up = parts::get(entry.data->upId);
        const auto* slot = up && parts::isWholePart(*up) ? AccessoryClassCfg::slot(up->type, up->pos) : nullptr;
        return slot ? slot->unlock : 0;
    }
    return 0;
}

std::shared_ptr<PartPromptView> PartPromptView::open(const engine::NodePtr& opener, const PartPtr& entry,
                                                     Refresh refresh, bool fromClassPage) {
    if (!entry || !entry->data) {
        engine::log("PartPromptView: no entry with a template; not opened");
        return nullptr;
    }
    // Tested before the kind of entry: the universal fragment gets a message in place of a dialog.
    if (entry->templateId == parts::kUniversalFragment) {
        FlyWordPrompt::prompt(StringRes::text("universal_prompt"));
        return nullptr;
    }
    if (!parts::isWholePart(*entry->data) && !parts::isFragment(*entry->data)) {
        engine::logf("PartPromptView: template {} is neither a part nor a fragment; not opened", entry->templateId);
        return nullptr;
    }
    if (!opener) {
        engine::log("PartPromptView: no opener to show on");
        return nullptr;
    }
    // The shared pointer must own the view before build runs, because build calls weakSelf, which
    // relies on shared_from_this.
    std::shared_ptr<PartPromptView> view(new PartPromptView());
    if (!view->build(opener, entry, std::move(refresh), fromClassPage)) return nullptr;
    // One step below PromptView's dialog order. The zoom starts after the view is added to the
    // opener.
    opener->addChild(view, PromptView::kDialogZOrder - 1);
    NodeTranslator::transZoomOut(view->layout_.find("Image_bg"));
    return view;
}

std::weak_ptr<PartPromptView> PartPromptView::weakSelf() {
    return std::static_pointer_cast<PartPromptView>(shared_from_this());
}

// Returns false only when the layout does not load, and then nothing has been added to the opener.
// The fields are set before update is called at the end, since update reads them.
bool PartPromptView::build(const engine::NodePtr& opener, const PartPtr& entry, Refresh refresh, bool fromClassPage) {
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) {
        engine::logf("PartPromptView: no layout {}; not opened", kLayout);
        return false;
    }
    setName("PartPromptView");
    setContentSize(layout_.root->getContentSize());
    addChild(layout_.root);
    entry_ = entry;
    refresh_ = std::move(refresh);
    opener_ = opener;
    fromClassPage_ = fromClassPage;
    const auto universal = AccessoryItem::instance().getByDataId(parts::kUniversalFragment);
    // Counted once here; the button label and equipFragment both use this number, so they agree
    // with each other.
    universal_ = universal ? universal->count : 0;
    // Blank by default; update fills it for fragments only.
    CardUtil::setText(layout_.find("Text_count"), "");

    const bool fragment = parts::isFragment(*entry->data);
    if (fragment) {
        for (const char* name : {"Button_strength", "Button_reform"}) {
            if (auto b = layout_.find(name)) b->setVisible(false);
        }
        // Shorter panel: the lower edge comes up by the height of the hidden row.
        if (auto bg = layout_.find("Image_bg")) {
            // Children are placed from the lower edge, so each moves down by the amount the height
            // loses and keeps its distance from the top. With a cut of 100, a child at 450 in a
            // height of 500 goes to 350 in 400, still 50 below the top.
            const auto size = bg->getContentSize();
            bg->setContentSize({size.width, size.height - kFragmentCut});
            for (const auto& c : bg->getChildren()) c->setPositionY(c->getPositionY() - kFragmentCut);
        }
    }
    if (auto b = buttonOf(layout_, "Button_recount")) b->setTitleText(StringRes::text("part_decompose"));
    if (auto b = buttonOf(layout_, "Button_strength")) b->setTitleText(StringRes::text("strength"));
    if (auto b = buttonOf(layout_, "Button_reform")) b->setTitleText(StringRes::text("reform"));
    // The badge is a clone, so the shared template in gLittleUi stays untouched. Without the
    // button or the template badge_ stays null, and update checks for that.
    if (auto equip = layout_.find("Button_equip"); equip && gLittleUi) {
        if (auto tmpl = gLittleUi->seekNodeByName("Image_7")) {
            badge_ = tmpl->clone();
            if (auto n = badge_->seekNodeByName("Text_num")) n->setVisible(false);
            badge_->setScale(0.8f);
            // Placed 6 units in from the button's upper right corner.
            const auto size = equip->getContentSize();
            badge_->setPosition({size.width - 6, size.height - 6});
            equip->addChild(badge_, 5, "equip_badge");
        }
    }
    // The buttons belong to this view's own tree, so their handlers hold it weakly; shared
    // pointers would keep the dialog alive after its removal.
    auto weak = weakSelf();
    DialogUtil::addClickEvent(layout_.find("Button_close"), [weak] {
        if (auto s = weak.lock()) s->tapClose();
    });
    DialogUtil::addClickEvent(layout_.find("Button_equip"), [weak] {
        if (auto s = weak.lock()) s->tapEquip();
    });
    DialogUtil::addClickEvent(layout_.find("Button_recount"), [weak] {
        if (auto s = weak.lock()) s->tapDecompose();
    });
    DialogUtil::addClickEvent(layout_.find("Button_strength"), [weak] {
        if (auto s = weak.lock()) s->tapUpgrade(AddAttributeView::kStrengthTab);
    });
    DialogUtil::addClickEvent(layout_.find("Button_reform"), [weak] {
        if (auto s = weak.lock()) s->tapUpgrade(AddAttributeView::kReformTab);
    });
    update(entry);
    return true;
}

// An entry without a template, or a missing layout, leaves the dialog as it was.
void PartPromptView::update(const PartPtr& entry) {
    if (!entry || !entry->data || !layout_) return;
    entry_ = entry;
    const PartEntry& e = *entry;
    const parts::Row& row = *e.data;
    CardUtil::changePic(layout_.find("Image_icon"), row.icon);
    CardUtil::setText(layout_.find("Text_name"), row.name);
    CardUtil::setText(layout_.find("Text_rebuild"), StringRes::format("reform_lv", e.relv));
    CardUtil::setText(layout_.find("Text_strength"), StringRes::format("strength_lv", e.strLv));
    const int need = requiredLevel(e);
    auto property = layout_.find("Text_property");
    CardUtil::setText(property, StringRes::format("user_lv", need));
    // The level turns red when the player is below it.
    CardUtil::setTextColor(property, PlayerData::getInstanse()->basic().lv >= need ? CommonColor::White
                                                                                  : CommonColor::Red);
    const auto bonus = AccessoryItem::bonusOf(e);
    const char* lines[2] = {"Text_addattr", "Text_entrench"};
    for (size_t i = 0; i < 2; ++i) {
        auto line = layout_.find(lines[i]);
        if (!line) continue;
        // A line with no bonus to show is hidden, so text from an earlier draw can't remain.
        line->setVisible(i < bonus.size());
        if (i < bonus.size()) CardUtil::setText(line, AccessoryItem::bonusLine(bonus[i]));
    }
    CardUtil::setText(layout_.find("Text_descript"), row.decript);
    auto equip = buttonOf(layout_, "Button_equip");
    const auto quality = PartsQualityCfg::get(e.que());
    if (parts::isWholePart(row)) {
        if (equip) equip->setTitleText(StringRes::text(e.eq ? "unload" : "equip"));
        CardUtil::setText(layout_.find("Text_title"), qualityText(e) + StringRes::text("accessories"));
        if (quality) CardUtil::changePic(layout_.find("Image_quality"), std::string(quality->icon));
    } else {
        CardUtil::setText(layout_.find("Text_count"), fmt::format("{}/{}", e.count, row.comcount));
        // Uses the same sum as equipFragment, so the label tells what a tap will do. With 20
        // needed and 12 owned, 8 universal fragments give "Synthesis" and 7 give "get".
        if (equip) equip->setTitleText(StringRes::text(e.count + universal_ < row.comcount ? "get" : "Synthesis"));
        if (quality) CardUtil::changePic(layout_.find("Image_quality"), std::string(quality->pieceicon));
        CardUtil::setText(layout_.find("Text_title"), qualityText(e) + StringRes::text("part_type_5"));
    }
    if (badge_) badge_->setVisible(AccessoryItem::instance().compareEquip(e));
    // This only dims the button. The tap still arrives, and tapDecompose decides by whether the
    // entry is equipped.
    if (auto recount = layout_.find("Button_recount")) recount->setOpacity(fromClassPage_ ? 128 : 255);
}

void PartPromptView::refresh() {
    if (refresh_) refresh_();
}

// May be called repeatedly; only the first call acts. The view is removed when the zoom ends, or
// at once when there is no background to zoom.
void PartPromptView::close() {
    if (closing_) return;
    closing_ = true;
    // Out of name lookups at once; it stays on screen for the zoom only.
    setName("PartPromptView_closing");
    std::weak_ptr<engine::Node> weak = shared_from_this();
    auto bg = layout_ ? layout_.find("Image_bg") : nullptr;
    if (!bg) {
        removeFromParent();
        return;
    }
    NodeTranslator::transZoomIn(bg, [weak] {
        if (auto s = weak.lock()) s->removeFromParent();
    });
}

void PartPromptView::tapClose() {
    if (closing_) return;
    // The opener is redrawn on a plain close as well, since strengthening or reforming may have
    // changed the part while the dialog was open.
    refresh();
    close();
}

void PartPromptView::tapEquip() {
    if (closing_ || !entry_ || !entry_->data) return;
    if (parts::isWholePart(*entry_->data)) {
        equipPart();
    } else {
        equipFragment();
    }
}

void PartPromptView::equipPart() {
    // The part and the direction are fixed at the tap, so the reply is applied to what was asked
    // even if entry_ or its eq flag changes meanwhile.
    const PartPtr part = entry_;
    const bool takeOff = part->eq;
    // Only putting a part on needs the slot check; taking it off is possible at any level.
    if (!takeOff) {
        const auto check = AccessoryItem::canEquipItem(*part);
        if (!check.open) {
            FlyWordPrompt::prompt(StringRes::format("part_unlock", check.slot ? check.slot->unlock : 0));
            return;
        }
    }
    auto weak = weakSelf();
    // eqtype is 1 to equip and 2 to take off. A reply whose state is not 1 changes nothing and
    // leaves the dialog open.
    Connect::sendMsg(
        kAction, "eqParts2Parts", Json{{"id", part->id}, {"eqtype", takeOff ? 2 : 1}},
        [weak, part, takeOff](const Json& reply) {
            if (JsonRecord::getInt(reply, "state") != 1) return;
            auto& store = AccessoryItem::instance();
            // The reply may come after a reload replaced the records: act on the store's own.
            const PartPtr own = store.getById(part->id);
            if (!own) {
                engine::logf("PartPromptView: part {} is no longer in the store", part->id);
            } else if (takeOff) {
                // The eq flag is tested again so that a record already in the wanted state, for
                // example after a reload, isn't unloaded or equipped twice.
                if (own->eq) store.unloadItem(own);
            } else if (!own->eq) {
                store.equipItem(own);
            }
            auto s = weak.lock();
            // The store has been changed by now, so the opener's redraw shows the new state.
            if (s && !s->closing_) {
                s->refresh();
                s->close();
            }
            FlyWordPrompt::prompt(StringRes::text(takeOff ? "succ_takeoff" : "succ_equip"));
        },
        true);
}

// Three outcomes, here with 20 needed. 12 owned and 5 universal make 17, so the supply line opens.
// 25 owned compose at once without universal ones. 12 owned and 10 universal suffice only
// together, so the player is asked first.
void PartPromptView::equipFragment() {
    const PartEntry& e = *entry_;
    const int64_t need = e.data->comcount;
    if (e.count + universal_ < need) {
        auto opener = opener_.lock();
        auto panel = panelOf(opener);
        // Taken before the panel closes, as the supply line needs the window beneath it as its
        // parent.
        auto beneath = panel ? panel->parent() : nullptr;
        if (panel) panel->close();
        if (beneath) {
            SupplyLineView::open(beneath);
        } else {
            engine::log("PartPromptView: no window beneath the parts panel for the supply line");
        }
        close();
        return;
    }
    if (e.count >= need) {
        compose(0);
        return;
    }
    auto weak = weakSelf();
    // Composes with universal fragments only after the player confirms, and not at all if the
    // dialog is gone by then.
    PromptView::type2("", StringRes::text("frament_unenough"), StringRes::text("ok"), StringRes::text("cancel"),
                      [weak] {
                          if (auto s = weak.lock()) s->compose(1);
                      });
}

void PartPromptView::compose(int wanneng) {
    // Copied out because close runs below without waiting for the reply; the handler then needs
    // only the callback and not the dialog. It runs only when the state is 1.
    Refresh done = refresh_;
    Connect::sendMsg(
        kAction, "composeParts", Json{{"id", entry_->id}, {"wanneng", wanneng}},
        [done](const Json& reply) {
            if (JsonRecord::getInt(reply, "state") == 1 && done) done();
        },
        true);
    close();
}

void PartPromptView::tapDecompose() {
    if (closing_ || !entry_) return;
    // An equipped part must be taken off before it can be decomposed.
    if (entry_->eq) {
        FlyWordPrompt::prompt(StringRes::text("only_in_hourse"));
        return;
    }
    auto weak = weakSelf();
    // open returns the summary text, but the callback handed to it is created before that value
    // exists. The shared string lets the callback read the text filled in afterwards.
    auto summary = std::make_shared<std::string>();
    const PartPtr e = entry_;
    *summary = ReformGetView::open(shared_from_this(), {e}, false, [weak, e, summary] {
        // Sent only from the callback given to ReformGetView. It captures the entry itself, so the
        // request doesn't depend on this dialog still existing.
        Connect::sendMsg(
            kAction, "decomposeParts", Json{{"id", e->id}},
            [weak, e, summary](const Json& reply) {
                auto player = PlayerData::getInstanse();
                // Falls back to the present crystal count when the reply carries none.
                player->setBasicField("crystal", JsonRecord::getInt(reply, "crystal", player->basic().crystal));
                // The entry is gone on the server: out of the store at once, so that the
                // opener's redraw before the reload's reply no longer offers it.
                auto& store = AccessoryItem::instance();
                if (auto own = store.getById(e->id)) store.removeItem(own);
                // Only the redraw and the close depend on the dialog; the store, the crystals and
                // the message are handled without it.
                if (auto s = weak.lock(); s && !s->closing_) {
                    s->refresh();
                    s->close();
                }
                FlyWordPrompt::prompt(*summary);
            },
            true);
    });
}

// The upgrade window is added to the opener and not to this dialog, which stays open. When that
// window closes, its callback draws entry_ again with the new levels and bonuses.
void PartPromptView::tapUpgrade(int tab) {
    if (closing_ || !entry_) return;
    auto opener = opener_.lock();
    if (!opener) return;
    auto weak = weakSelf();
    AddAttributeView::open(
        opener, entry_,
        [weak] {
            if (auto s = weak.lock()) s->update(s->entry_);
        },
        tab);
}
