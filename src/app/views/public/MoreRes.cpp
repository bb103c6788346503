/*
 * Opens a card listing the items of one resource and lets the player use or buy them. The card
 * appears first, and its rows are built when the server's reply with the owned items arrives.
 * Using an item is a chain of two requests, the use itself and a player refresh, after which the
 * card closes. Buying goes through a price dialog and a purchase request, then joins the same
 * chain with the bag entry named in the reply. A shared Card and one shared Row per item carry the
 * state through these callbacks.
 */
#include "app/views/public/MoreRes.h"

#include <limits>

#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "app/data/gQuickbuy.h"
#include "app/data/gStore.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Log.h"

std::vector<int> MoreRes::itemList;
engine::Json MoreRes::lastReply;

namespace {

using engine::NodePtr;
using JsonRecord::getInt;

// Shared by the listeners and pending replies of one card. Root and list are weak, so a late reply
// can tell that they are gone.
struct Card {
    std::weak_ptr<engine::Node> root;
    std::weak_ptr<engine::ListView> list;
    std::shared_ptr<CardUtil::Pop> pop;
    MoreRes::Callback callback;
};

// One listed item. The price is empty when the store has none, and the node is weak because the
// node's own buttons hold this record.
struct Row {
    int itemId = 0;
    std::string name;
    std::optional<int> price;
    std::weak_ptr<engine::Widget> node;
};

// The bag entries of the reply: a list, or a list under "list" or "items".
const engine::Json& entriesOf(const engine::Json& reply) {
    // Static because the function returns a reference, which must outlive the call when the reply
    // holds no list.
    static const engine::Json none = engine::Json::array();
    if (reply.is_array()) return reply;
    for (const char* key : {"list", "items"}) {
        const auto& l = JsonRecord::field(reply, key);
        if (l.is_array()) return l;
    }
    return none;
}

void showCount(const Row& row, long long count) {
    auto node = row.node.lock();
    if (!node) return;
    CardUtil::setText(node->seekNodeByName("text_num"), StringRes::format("cur_num", count));
    // Exactly one button shows: a count of 3 offers use, a count of 0 offers buy.
    if (auto use = node->seekNodeByName("btn_use")) use->setVisible(count > 0);
    if (auto buy = node->seekNodeByName("btn_buy")) buy->setVisible(count <= 0);
}

void onClick(const NodePtr& node, std::function<void()> fn) {
    auto w = engine::nodeCast<engine::Widget>(node);
    if (!w) return;
    w->addClickEventListener([fn = std::move(fn)](engine::Widget*) {
        MyAudio::playButtonEffect();
        fn();
    });
}

// Here entryId names the player's bag entry, not the item; the item's own id is row->itemId.
void use(const std::shared_ptr<Card>& card, const std::shared_ptr<Row>& row, int64_t entryId) {
    Connect::sendMsg(
        "BagAction", "useBagItems", engine::Json{{"id", entryId}, {"count", 1}},
        [card, row](const engine::Json& data) {
            // Any state other than 1 ends the chain, leaving the card open and its count
            // unchanged.
            if (getInt(data, "state") != 1) return;
            showCount(*row, getInt(data, "count"));
            // Sent from inside the first reply so that the player record is fetched after the item
            // has been used.
            Connect::sendMsg(
                "PlayerAction", "getPlayerInfo", engine::Json(),
                [card, row](const engine::Json& info) {
                    // Must precede the callback, which may read the refreshed player values.
                    PlayerData::getInstanse()->applyPlayerInfo(info);
                    if (card->callback) card->callback();
                    card->pop->close();
                    FlyWordPrompt::prompt(StringRes::format("use_success", row->name));
                },
                false);
        },
        true);
}

void buyAndUse(const std::shared_ptr<Card>& card, const std::shared_ptr<Row>& row) {
    if (!row->price) {
        engine::logf("MoreRes: item {} has no store price; it cannot be bought", row->itemId);
        return;
    }
    // The purchase is sent only from the dialog's callback; opening the dialog spends nothing.
    DialogUtil::buy(*row->price, row->name, [card, row] {
        Connect::sendMsg(
            "ShopAction", "buyShopItems", engine::Json{{"id", row->itemId}},
            [card, row](const engine::Json& data) {
                if (getInt(data, "state") != 1) return;
                const auto& gold = JsonRecord::field(data, "gold");
                // The player's gold is replaced by the amount in the reply, not reduced by the
                // price, and stays as it is if the reply has no number there.
                if (gold.is_number()) PlayerData::getInstanse()->setBasicField("gold", JsonRecord::toInt(gold));
                const auto& id = JsonRecord::field(data, "id");
                // The id may come as a number or a string, and toInt below turns either into the
                // entry to use.
                if (!id.is_number() && !id.is_string()) {
                    engine::log("MoreRes: the purchase reply names no bag entry; nothing to use");
                    return;
                }
                use(card, row, JsonRecord::toInt(id));
            },
            true);
    });
}

void fill(const std::shared_ptr<Card>& card, const NodePtr& tmpl, int tag, const engine::Json& reply) {
    auto list = card->list.lock();
    if (!list) return;
    const auto& entries = entriesOf(reply);
    // Rows follow the order of gQuickbuy, not of the bag, so items the player does not own are
    // listed too.
    for (int id : gQuickbuy::items(tag)) {
        const gItem::Row* item = gItem::get(id);
        if (!item) {
            engine::logf("MoreRes: item {} of resource {} is not in the item table; left out", id, tag);
            continue;
        }
        auto node = CardUtil::cloneRow(tmpl);
        if (!node) return;
        auto row = std::make_shared<Row>();
        row->itemId = id;
        row->name = StringRes::text(item->name);
        row->price = gStore::price(id);
        row->node = node;
        CardUtil::changePic(node->seekNodeByName("icon_dtl"), item->icon);
        CardUtil::setText(node->seekNodeByName("text_title"), row->name);
        CardUtil::setText(node->seekNodeByName("text_info"), StringRes::text(item->desc));
        // An item without a price keeps its row with an empty price text; buyAndUse then refuses
        // the purchase.
        CardUtil::setText(node->seekNodeByName("num_coin"), row->price ? std::to_string(*row->price) : "");
        long long count = 0;
        int64_t entryId = 0;
        for (const auto& e : entries) {
            // The first entry with a matching templateId decides. For item 5, an entry with
            // templateId 5, count 3 and id 91 shows 3, and the use button sends 91.
            if (getInt(e, "templateId") == id) {
                count = getInt(e, "count");
                entryId = getInt(e, "id");
                break;
            }
        }
        showCount(*row, count);
        onClick(node->seekNodeByName("btn_use"), [card, row, entryId] { use(card, row, entryId); });
        onClick(node->seekNodeByName("btn_buy"), [card, row] { buyAndUse(card, row); });
        list->pushBackCustomItem(node);
    }
}

}  // namespace

engine::NodePtr MoreRes::show(const engine::NodePtr& parent, int tag, Callback callback) {
    if (!parent) {
        engine::log("MoreRes: show without a parent");
        return nullptr;
    }
    auto layout = engine::LayoutLoader::load(kLayout);
    if (!layout) return nullptr;
    auto content = layout.find("content");
    auto list = layout.find<engine::ListView>("content/listView");
    if (list) list->setSwallowTouches(false);
    auto tmpl = layout.find("item_detail");
    // The sample row leaves the layout so that it is not displayed; the reply handler below keeps
    // it alive for cloning.
    if (tmpl) tmpl->removeFromParent();

    auto card = std::make_shared<Card>();
    card->root = layout.root;
    card->list = list;
    card->pop = std::make_shared<CardUtil::Pop>(layout.root, content);
    card->callback = std::move(callback);
    itemList = gQuickbuy::items(tag);
    // Cleared so that the previous card's reply is not read as this one's while the request is
    // pending.
    lastReply = engine::Json();

    Connect::sendMsg(
        "PlayerAction", "getPlayerItemsByResourse", engine::Json{{"type", tag - 1}},
        [card, tmpl, tag](const engine::Json& data) {
            auto root = card->root.lock();
            // The card may have been closed meanwhile.
            if (!root || !root->getParent()) return;
            lastReply = data;
            fill(card, tmpl, tag, data);
        },
        false);

    card->pop->popIn();
    DialogUtil::addClickEvent2(layout.root, [card] { card->pop->close(); });
    // The reply handler accepts data only while the root has a parent, so the card has to be
    // attached before the reply arrives.
    parent->addChild(layout.root);
    return layout.root;
}
