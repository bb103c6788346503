/*
 * Shows one mission before the fight, with two optional items, the rewards and the enemy's troops,
 * and then hands over to the troops window. Everything is read from mission_, the record shared
 * with the chapter window, into which the tap has already copied the overview. The list is filled
 * once in build(); afterwards only an item row is redrawn, when its item is chosen, dropped or
 * bought. The choices live in flags_ and reach the server side of the fight only through the
 * parameters that challenge() gives to TroopsView.
 */
#include "app/views/armygroup/ArmyGroupFBDetailInfo.h"

#include <string>

#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gGuildFb.h"
#include "app/data/gGuildFbReward.h"
#include "app/data/gItem.h"
#include "app/data/gStore.h"
#include "app/net/Connect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/views/armygroup/ArmyGroupFBDetail.h"
#include "app/views/armygroup/ArmyGroupPopup.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/kit/showShader.h"
#include "app/views/troops/TroopsView.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Widget.h"

namespace {

using engine::Json;
using JsonRecord::getInt;

// The mission fields of the two items: template, count owned.
constexpr const char* kTemplate[2] = {"jdtempId", "kztempId"};
// The index is shared with kTemplate, itemRows_ and flags_, so the order must agree in all of
// them: challenge() passes flag 0 as "avoid" and flag 1 as "support".
constexpr const char* kCount[2] = {"jdcount", "kzcount"};

void setText(const engine::NodePtr& root, const std::string& name, const std::string& text) {
    if (!root) return;
    if (auto t = std::dynamic_pointer_cast<engine::Text>(root->seekNodeByName(name))) t->setString(text);
}

std::shared_ptr<engine::Widget> copyOf(const engine::LayoutResult& layout, const char* name) {
    auto model = layout.find(name);
    auto row = model ? std::dynamic_pointer_cast<engine::Widget>(model->clone()) : nullptr;
    // build() hides the models, so a clone has to be made visible again. The result is null when
    // the model is absent or no Widget, and callers then leave the row out.
    if (row) row->setVisible(true);
    return row;
}

}  // namespace

std::shared_ptr<ArmyGroupFBDetailInfo> ArmyGroupFBDetailInfo::show(const std::shared_ptr<ArmyGroupFBDetail>& chapter,
                                                                   const std::shared_ptr<Json>& mission) {
    // The other methods dereference mission_ without a test, so a missing or malformed record must
    // be refused here.
    if (!chapter || !mission || !mission->is_object()) return nullptr;
    std::shared_ptr<ArmyGroupFBDetailInfo> window(new ArmyGroupFBDetailInfo());
    window->setName("ArmyGroupFBDetailInfo");
    window->chapter_ = chapter;
    // Shared and not copied: a count written after a purchase is still there when the same record
    // is opened again from its panel.
    window->mission_ = mission;
    if (!ArmyGroupPopup::mount(window, window->layout_, kLayout, chapter)) return nullptr;
    window->build();
    NodeTranslator::transUp(window);
    return window;
}

bool ArmyGroupFBDetailInfo::canChallenge() const {
    const Json& overview = JsonRecord::field(*mission_, "overview");
    // Strictly less: with a maximum of 5, 4 attempts used still allow a fight and 5 do not. The
    // counts are those copied into the record at the tap.
    return getInt(overview, "atkCount") < getInt(overview, "atkCountMax");
}

void ArmyGroupFBDetailInfo::build() {
    const Json& overview = JsonRecord::field(*mission_, "overview");
    const int charId = static_cast<int>(getInt(overview, "tag_charId"));
    const int missionId = static_cast<int>(getInt(*mission_, "missionId"));
    // The same key finds the stage and the box. Either row may be missing, and then the texts fall
    // back to blank and the experience to 0.
    const std::string key = gGuildFb::key(charId, missionId);
    const gGuildFb::Row* stage = gGuildFb::get(key);
    const gGuildFbReward::Row* box = gGuildFbReward::get(key);
    setText(layout_.root, "text_title", stage ? stage->fbname : "");
    setText(layout_.root, "text_count",
            StringRes::format("atk_count_info", getInt(overview, "atkCount"), getInt(overview, "atkCountMax")));
    std::weak_ptr<ArmyGroupFBDetailInfo> weak = std::static_pointer_cast<ArmyGroupFBDetailInfo>(shared_from_this());
    if (auto b = layout_.find("btn_close")) {
        DialogUtil::addClickEvent(b, [weak] {
            if (auto w = weak.lock()) w->close();
        });
    }
    if (auto b = layout_.find<engine::Button>("btn_challenge")) {
        b->setTitleText(StringRes::text("agfb_challenge"));
        showShader::buttonToGray(b);
        const bool can = canChallenge();
        b->setEnabled(can);
        b->setBright(can);
        // Without attempts left the button is greyed and gets no handler at all.
        if (can) {
            DialogUtil::addClickEvent(b, [weak] {
                if (auto w = weak.lock()) w->challenge();
            });
        }
    }
    // These four only serve as sources for copyOf(); what the player sees in the list are their
    // clones.
    for (const char* model : {"panel_head", "panel_item", "panel_reward", "panel_enemy"}) {
        if (auto m = layout_.find(model)) m->setVisible(false);
    }
    auto list = layout_.find<engine::ListView>("list_info");
    if (!list) return;
    auto head = [&](const char* textKey) {
        if (auto row = copyOf(layout_, "panel_head")) {
            setText(row, "text_head", StringRes::text(textKey));
            list->pushBackCustomItem(row);
        }
    };
    head("agfb_items_head");
    for (int item = 0; item < 2; ++item) {
        auto row = copyOf(layout_, "panel_item");
        if (!row) continue;
        // Stored before drawItem() is called, because that method finds the row through itemRows_
        // and would otherwise draw nothing.
        itemRows_[static_cast<size_t>(item)] = row;
        if (auto use = row->seekNodeByName("btn_use")) {
            DialogUtil::addClickEvent(use, [weak, item] {
                if (auto w = weak.lock()) w->tapUse(item);
            });
        }
        list->pushBackCustomItem(row);
        drawItem(item);
    }
    head("agfb_rewards_head");
    if (auto row = copyOf(layout_, "panel_reward")) {
        setText(row, "text_exp", StringRes::format("army_group_exp_info", stage ? stage->expguild : 0));
        setText(row, "text_box", box ? box->boxname : "");
        if (auto pic = std::dynamic_pointer_cast<engine::ImageView>(row->seekNodeByName("image_box")); pic && box)
            pic->loadTexture(box->icon1);
        list->pushBackCustomItem(row);
    }
    head("agfb_enemy_head");
    if (auto row = copyOf(layout_, "panel_enemy")) {
        const Json& troops = JsonRecord::field(*mission_, "troopsInfoVOs");
        for (int i = 0; i < kSlots; ++i) {
            // Slot names count from 1 and the troops from 0, so slot_3 shows troops[2].
            auto slot = row->seekNodeByName("slot_" + std::to_string(i + 1));
            if (!slot) continue;
            // A slot past the end of the array, or one whose entry is no object, is hidden. The
            // troops after such an entry keep their own places and do not move up.
            const bool has = troops.is_array() && static_cast<size_t>(i) < troops.size() && troops[i].is_object();
            slot->setVisible(has);
            if (!has) continue;
            const Json& t = troops[static_cast<size_t>(i)];
            const Tank::Row* unit = Tank::get(static_cast<int>(getInt(t, "tankTempId")));
            setText(slot, "text_name", unit ? StringRes::text(unit->name) : "");
            if (auto pic = std::dynamic_pointer_cast<engine::ImageView>(slot->seekNodeByName("image_icon"));
                pic && unit)
                pic->loadTexture(unit->icon);
            setText(slot, "text_count", StringRes::format("item_num", getInt(t, "count"), getInt(t, "countMax")));
            setText(slot, "text_atk", std::to_string(getInt(t, "atk")));
            setText(slot, "text_hp", std::to_string(getInt(t, "hp")));
        }
        list->pushBackCustomItem(row);
    }
}

void ArmyGroupFBDetailInfo::drawItem(int item) {
    // Empty when the layout had no item model or the row no longer exists; there is nothing to
    // draw then.
    auto row = itemRows_[static_cast<size_t>(item)].lock();
    if (!row) return;
    const gItem::Row* info = gItem::get(static_cast<int>(getInt(*mission_, kTemplate[item])));
    if (auto pic = std::dynamic_pointer_cast<engine::ImageView>(row->seekNodeByName("image_icon")); pic && info)
        pic->loadTexture(info->icon);
    setText(row, "text_name", info ? StringRes::text(info->name) : "");
    setText(row, "text_desc", info ? StringRes::text(info->desc) : "");
    setText(row, "text_have", StringRes::format("have_count", getInt(*mission_, kCount[item])));
    if (auto use = std::dynamic_pointer_cast<engine::Button>(row->seekNodeByName("btn_use"))) {
        // The button shows what the next tap will do: a chosen item offers "cancel", an unchosen
        // one "use".
        const bool used = flags_[static_cast<size_t>(item)] == 1;
        use->setTitleText(StringRes::text(used ? "cancel" : "use"));
        use->loadTextures(ResIconCfg::path(used ? "btn_delete" : "btn_positive"),
                          ResIconCfg::path(used ? "btn_deletePress" : "btn_positivePress"), "");
    }
}

void ArmyGroupFBDetailInfo::tapUse(int item) {
    if (item != 0 && item != 1) return;
    // An owned item is only switched between 0 and 1; the count is not lowered here, as the choice
    // takes effect with the fight. With none owned, the tap becomes an offer to buy.
    if (getInt(*mission_, kCount[item]) > 0) {
        flags_[static_cast<size_t>(item)] ^= 1;
        drawItem(item);
        return;
    }
    buy(item);
}

void ArmyGroupFBDetailInfo::buy(int item) {
    const int templateId = static_cast<int>(getInt(*mission_, kTemplate[item]));
    const auto price = gStore::price(templateId);
    const gItem::Row* info = gItem::get(templateId);
    // The offer needs both the price and the item's name, so an item lacking either is logged and
    // no dialog appears.
    if (!price || !info) {
        engine::logf("ArmyGroupFBDetailInfo: item {} is not sold; nothing is offered", templateId);
        return;
    }
    std::weak_ptr<ArmyGroupFBDetailInfo> weak = std::static_pointer_cast<ArmyGroupFBDetailInfo>(shared_from_this());
    DialogUtil::buy(*price, StringRes::text(info->name), [weak, item, templateId] {
        Connect::sendMsg("ShopAction", "buyShopItems", Json{{"id", templateId}}, [weak, item](const Json& reply) {
            // Any state other than 1 leaves the gold, the count and the choice untouched.
            if (getInt(reply, "state") != 1) return;
            // Done before the window is looked up, so the player's gold is brought up to date even
            // if this window was closed while the purchase was under way.
            if (const Json& gold = JsonRecord::field(reply, "gold"); gold.is_number())
                PlayerData::getInstanse()->setBasicField("gold", JsonRecord::toInt(gold));
            auto w = weak.lock();
            if (!w) return;
            (*w->mission_)[kCount[item]] = 1;
            // A bought item is chosen at once. The flag is assigned and not flipped, so a second
            // purchase reply cannot unselect it. The count beside it becomes 1, since buying is
            // reached only with none owned.
            w->flags_[static_cast<size_t>(item)] = 1;
            w->drawItem(item);
        });
    });
}

void ArmyGroupFBDetailInfo::challenge() {
    // The button's state dates from build(), so the attempts are checked again, and a window
    // already closing cannot start a second fight.
    if (closing_ || !canChallenge()) return;
    // The chapter window is the opener that the troops window gets; if it is gone, no fight is
    // started and this window stays open.
    auto chapter = chapter_.lock();
    if (!chapter) return;
    const Json& overview = JsonRecord::field(*mission_, "overview");
    // For mission 2 of chapter 3 with only the first item chosen, this passes cid 3, mid 2, avoid
    // 1 and support 0.
    TroopsView::open(chapter, kTroopsType,
                     Json{{"cid", getInt(overview, "tag_charId")},
                          {"mid", getInt(*mission_, "missionId")},
                          {"avoid", flags_[0]},
                          {"support", flags_[1]}});
    close();
}

void ArmyGroupFBDetailInfo::close() {
    // Reached from the close button and from challenge(); whichever comes first starts the one
    // transition, and the other returns here.
    if (closing_) return;
    closing_ = true;
    std::weak_ptr<engine::Node> node = shared_from_this();
    NodeTranslator::transDown(shared_from_this(), [node] {
        if (auto n = node.lock()) n->removeFromParent();
    });
}
