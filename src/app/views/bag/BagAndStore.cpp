/*
 * Runs a two-tab window whose pages are filled from server replies rather than when the window
 * opens. Selecting a tab sends a list request; the reply is folded into PlayerData, the page
 * layout is built if it does not exist yet, and the rows are redrawn from PlayerData. Both pages
 * share SelectType, so a category chosen on one tab also applies when the other is next drawn.
 * Using an item changes its row in place through showRowCount or reloads the bag, while buying
 * works without touching the window. Reply handlers hold the window weakly, since it may be closed
 * before the server answers.
 */
#include "app/views/bag/BagAndStore.h"

#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "app/data/gStore.h"
#include "app/data/gUIeffect.h"
#include "app/net/Connect.h"
#include "app/unit/Bag.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/views/bag/ManyUseItem.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/kit/ViewGlobals.h"
#include "app/views/kit/preLoad.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/SpecialView.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"

using engine::Json;
using engine::NodePtr;
using JsonRecord::getInt;

namespace {

// Gives null for a null node, a missing name or a node that is not a button, so callers test the
// result or hand it to onRelease, which ignores null.
std::shared_ptr<engine::Button> buttonIn(const NodePtr& node, const char* name) {
    return node ? engine::nodeCast<engine::Button>(node->seekNodeByName(name)) : nullptr;
}

// The button keeps fn for as long as it keeps the handler, so callers capture the window weakly; a
// strong pointer would let a button keep its own window alive.
void onRelease(const std::shared_ptr<engine::Button>& button, std::function<void()> fn) {
    if (!button) return;
    SpecialView::registerEvent(button, engine::TouchEventType::ENDED,
                               [fn = std::move(fn)](engine::Widget*, engine::TouchEventType) { fn(); });
}

// The range is checked before narrowing to int: 4294967297 would otherwise wrap to 1 and find an
// unrelated item. Zero gives null, which UseQuest relies on when the entry is gone.
const gItem::Row* itemOf(int64_t templateId) {
    return templateId > 0 && templateId <= INT32_MAX ? gItem::get(static_cast<int>(templateId)) : nullptr;
}

// A row: from the widget pool, or a copy of the page's template before the pool is filled.
std::shared_ptr<engine::Widget> rowFrom(const char* pool, const engine::LayoutResult& page, const char* model) {
    NodePtr row = preLoad::getPanel(pool);
    if (!row) {
        if (auto tmpl = page.find(model)) row = CardUtil::cloneRow(tmpl);
    }
    auto widget = engine::nodeCast<engine::Widget>(row);
    // buildPage hides the row templates, and a copy may carry that flag, so the row is shown
    // explicitly.
    if (widget) widget->setVisible(true);
    return widget;
}

void stopGlow(const NodePtr& icon) { Animation::stopAnimation(icon, gUIeffect::effect(gUIeffect::kRotatingGlow)); }

}  // namespace

NodePtr BagAndStore::create(const NodePtr& scene, int page, int category) {
    if (!scene) {
        engine::log("BagAndStore: no scene; no window");
        return nullptr;
    }
    auto window = PanelTabLayer::create<BagAndStore>(
        scene, {StringRes::text("item_title"),
                std::vector<std::string>{StringRes::text("bag_title"), StringRes::text("store_title")}});
    // Set before init, because init selects the tab and the page drawing that follows reads
    // SelectType. A category of 7 or 0 falls back to 1.
    window->SelectType = category >= 1 && category <= Bag::kCategories ? category : 1;
    // Any page number other than kStorePage opens the bag.
    window->init(page == kStorePage ? kStorePage : kBagPage);
    return window;
}

// shared_from_this needs the object to be owned by a shared_ptr already, so this must not be
// called from the constructor; create calls init only once it holds the window.
std::shared_ptr<BagAndStore> BagAndStore::self() { return std::static_pointer_cast<BagAndStore>(shared_from_this()); }

void BagAndStore::init(int page) {
    setName(kName);
    // The window stores these handlers itself, so a strong capture would form a cycle and it would
    // never be freed.
    std::weak_ptr<BagAndStore> weak = self();
    registerTabEvent(kBagPage, [weak] {
        if (auto s = weak.lock()) s->BagQuest();
    });
    registerTabEvent(kStorePage, [weak] {
        if (auto s = weak.lock()) s->StoreQuest();
    });
    // Both lists are emptied here so that running icon effects are stopped along with the rows.
    // The city reload stands outside the lock and runs even if the window is already gone.
    registerCloseEvent([weak](const NodePtr&) {
        if (auto s = weak.lock()) {
            s->clearList(s->bag_);
            s->clearList(s->store_);
        }
        // The city's reload brings the resources, units and base the uses changed.
        CityView::reloadBase();
    });
    // Comes last, so that the tab handlers are registered before a tab is selected.
    setTabSelect(page);
}

void BagAndStore::onEnter() {
    PanelTabLayer::onEnter();
    // A node can enter the scene more than once, for example when it is added again; the flag
    // keeps the opening steps to the first time.
    if (slid_) return;
    slid_ = true;
    ViewManager::OpenView(ptr());
    NodeTranslator::transUp(ptr());
}

// ---- pages --------------------------------------------------------------------------------

engine::LayoutResult BagAndStore::buildPage(bool bag) {
    // Bag and shop each load their own copy of the same layout, so their lists and buttons are
    // independent. If loading fails the root stays null, and pageQuest tries again on the next
    // reply.
    auto page = engine::LayoutLoader::load(kLayout);
    if (!page.root) {
        engine::logf("BagAndStore: no page layout {}", kLayout);
        return page;
    }
    page.root->setName(bag ? "bag" : "store");
    // The two models are only templates that rowFrom copies, so they must not show on the page
    // themselves.
    CardUtil::setVisible(page, "Image_BagItemModel", false);
    CardUtil::setVisible(page, "Image_StoreItemModel", false);
    std::weak_ptr<BagAndStore> weak = self();
    for (int category = 1; category <= Bag::kCategories; ++category) {
        // Categories count from 1 and the array from 0: category 1 is Button_Res at index 0,
        // category 4 is Button_Else at index 3. The index is not checked, so kCategories must not
        // exceed the number of names in the array.
        auto button = page.find<engine::Button>(ItemBTypebtnKey[category - 1]);
        if (!button) continue;
        button->setTitleText(StringRes::text("bag_type_" + std::to_string(category)));
        onRelease(button, [weak, bag, category] {
            auto s = weak.lock();
            if (!s) return;
            if (bag) {
                s->BagChangeType(category);
            } else {
                s->StoreChangeType(category);
            }
        });
    }
    addChild(page.root);
    return page;
}

// A page not yet built has no root and is skipped; pageQuest calls this again once it has built
// one.
void BagAndStore::ViewPage(int page) {
    if (bag_.root) bag_.root->setVisible(page == kBagPage);
    if (store_.root) store_.root->setVisible(page == kStorePage);
}

void BagAndStore::drawCategoryButtons(const engine::LayoutResult& page) {
    for (int category = 1; category <= Bag::kCategories; ++category) {
        auto button = page.find<engine::Button>(ItemBTypebtnKey[category - 1]);
        // The chosen category's button is disabled and the others enabled: with SelectType 2,
        // button 2 is off while 1, 3 and 4 can be tapped.
        if (button) SpecialView::setEnabled(button, category != SelectType, true);
    }
}

// Effects are stopped while the rows are still in the list and reachable, then the rows are
// removed, and only then is the pool told to update. An unbuilt page or one without a list is left
// alone.
void BagAndStore::clearList(const engine::LayoutResult& page) {
    auto list = page ? page.find<engine::ListView>("ListView_list") : nullptr;
    if (!list) return;
    for (const auto& row : list->getItems()) {
        if (auto icon = row->seekNodeByName("Image_icon")) stopGlow(icon);
    }
    list->removeAllItems();
    preLoad::updateRelese();
}

// ---- the bag ------------------------------------------------------------------------------

void BagAndStore::pageQuest(int page) {
    std::weak_ptr<BagAndStore> weak = self();
    const bool bag = page == kBagPage;
    Connect::sendMsg(bag ? "BagAction" : "ShopAction", bag ? "openBag" : "openShop", Json(),
                     [weak, bag, page](const Json& reply) {
                         // If the window closed before the reply came, the reply is dropped whole
                         // and PlayerData is not updated from it.
                         auto s = weak.lock();
                         if (!s) return;
                         auto& state = *PlayerData::getInstanse();
                         if (bag) {
                             Bag::applyOpenBag(state, reply);
                         } else {
                             Bag::applyOpenShop(state, reply);
                         }
                         // A reference to the member, so the page assigned below is stored in the
                         // window and later replies reuse it instead of building another.
                         auto& layout = bag ? s->bag_ : s->store_;
                         if (!layout.root) layout = s->buildPage(bag);
                         s->ViewPage(page);
                         if (bag) {
                             s->FreshBag();
                         } else {
                             s->FreshStore();
                         }
                     });
}

void BagAndStore::BagQuest() { pageQuest(kBagPage); }

// Sends no list request: the rows are redrawn from the entries PlayerData already holds.
void BagAndStore::BagChangeType(int category) {
    SelectType = category;
    FreshBag();
}

void BagAndStore::openBagSendMes() {
    std::weak_ptr<BagAndStore> weak = self();
    // Copied because SelectType may change before the reply: after quick taps on 2 and then 3, the
    // first reply must still clear category 2.
    const int category = SelectType;
    Connect::sendMsg("BagAction", "resetItemsNewCount", Json{{"type", category}}, [weak, category](const Json&) {
        // The counter belongs to the player, so it is cleared even when the window has gone; only
        // the badge redraw needs the window.
        Bag::clearNewCount(*PlayerData::getInstanse(), category);
        if (auto s = weak.lock()) s->dobiaoqian();
    });
}

// Looks at the direct children of the scene only; the cast picks out these windows, and one placed
// deeper in the tree would not be found.
void BagAndStore::freshBadges(const NodePtr& scene) {
    if (!scene) return;
    for (const auto& child : scene->getChildren()) {
        if (auto window = std::dynamic_pointer_cast<BagAndStore>(child)) window->dobiaoqian();
    }
}

// Badges are drawn on the bag page's buttons only, so nothing happens until that page exists or
// while the shared badge image cannot be found.
void BagAndStore::dobiaoqian() {
    auto badge = gLittleUi ? engine::LayoutLoader::lookup(gLittleUi, "Image_7") : nullptr;
    if (!badge || !bag_.root) return;
    auto pd = PlayerData::getInstanse();
    for (int category = 1; category <= Bag::kCategories; ++category) {
        auto button = bag_.find(ItemBTypebtnKey[category - 1]);
        if (!button) continue;
        const int64_t count = Bag::newCount(*pd, category);
        if (count > 0) {
            Animation::showNum(button, badge, count);
        } else {
            Animation::hideNum(button, badge);
        }
    }
}

void BagAndStore::FreshBag() {
    if (!bag_.root) return;
    drawCategoryButtons(bag_);
    // Sent on each redraw, category changes included, because showing a category counts as having
    // seen its new items.
    openBagSendMes();
    auto pd = PlayerData::getInstanse();
    // Checked before clearList, so that without a valid entry list the rows already shown stay in
    // place.
    if (!pd->openBagVOs.is_array()) return;
    clearList(bag_);
    auto list = bag_.find<engine::ListView>("ListView_list");
    if (!list) return;
    const auto entries = Bag::entriesOf(*pd, SelectType);
    for (const auto& e : entries) {
        // makeBagRow gives null for an item missing from the item table or when no row can be
        // made; such entries are skipped.
        if (auto row = makeBagRow(e.id, e.templateId, e.count)) list->pushBackCustomItem(row);
    }
    CardUtil::setText(bag_.find("Text_empty"), entries.empty() ? StringRes::text("bag_empty") : "");
    CardUtil::setVisible(bag_, "Text_empty", entries.empty());
}

// entryId is one stack in the player's bag and templateId the kind of item. The entry id becomes
// the row's name, which bagRow searches for, so two entries of the same item keep separate rows.
std::shared_ptr<engine::Widget> BagAndStore::makeBagRow(int64_t entryId, int64_t templateId, int64_t count) {
    const gItem::Row* item = itemOf(templateId);
    if (!item) return nullptr;
    auto row = rowFrom(kBagPool, bag_, "Image_BagItemModel");
    if (!row) return nullptr;
    row->setName(std::to_string(entryId));
    auto icon = row->seekNodeByName("Image_icon");
    CardUtil::changePic(icon, item->icon);
    if (icon && gItem::playsHighlight(*item)) {
        Animation::playAnimation(icon, gUIeffect::effect(gUIeffect::kRotatingGlow), true);
        std::weak_ptr<engine::Node> weakIcon = icon;
        // Ties the effect's end to the row's release, for rows that leave by another way than
        // clearList. The icon is held weakly because it belongs to the row that stores this
        // handler.
        preLoad::setOnRelease(row, [weakIcon] {
            if (auto i = weakIcon.lock()) stopGlow(i);
        });
    } else if (icon) {
        stopGlow(icon);
    }
    CardUtil::setText(row->seekNodeByName("Text_name"), StringRes::text(item->name));
    CardUtil::setText(row->seekNodeByName("Text_desc"), StringRes::text(item->desc));
    CardUtil::setText(row->seekNodeByName("Text_count"), StringRes::format("bag_count", count));
    auto use = buttonIn(row, "Button_use");
    auto many = buttonIn(row, "Button_many");
    const bool usable = gItem::showsUseButton(*item);
    if (use) {
        use->setVisible(usable);
        use->setTitleText(StringRes::text("use"));
    }
    if (many) {
        // The count is capped at 2 before narrowing to int: 5000000000 is passed as 2 and cannot
        // wrap, while 1 stays 1.
        many->setVisible(usable && gItem::showsManyUseButton(*item, static_cast<int>(std::min<int64_t>(count, 2))));
        many->setTitleText(StringRes::text("use_many"));
    }
    std::weak_ptr<BagAndStore> weak = self();
    const bool relocation = item->id == gItem::kBaseRelocation;
    onRelease(use, [weak, entryId, relocation] {
        auto s = weak.lock();
        if (!s) return;
        if (relocation) {
            s->UseQianYiQuest(entryId);
        } else {
            s->UseQuest(entryId, 1);
        }
    });
    onRelease(many, [weak, entryId] {
        auto s = weak.lock();
        if (!s) return;
        // Looked up at the tap rather than when the row was made, so the dialog starts from the
        // current entry, and does not open if the entry is gone.
        auto entry = Bag::entry(*PlayerData::getInstanse(), entryId);
        if (!entry) return;
        ManyUseItem::show(s, *entry, [weak](int64_t id, int64_t n) {
            if (auto s2 = weak.lock()) s2->UseQuest(id, n);
        });
    });
    return row;
}

// Updates one row without redrawing the list, which spares the other rows. PlayerData is updated
// even when no row is found, for example when another category is showing by the time the reply
// arrives.
void BagAndStore::showRowCount(int64_t entryId, int64_t count) {
    auto list = bag_ ? bag_.find<engine::ListView>("ListView_list") : nullptr;
    auto row = bagRow(entryId);
    if (list && row) {
        // Nothing left: the effect is stopped before the row leaves the list, and the local
        // pointer keeps the row alive until this function ends.
        if (count <= 0) {
            if (auto icon = row->seekNodeByName("Image_icon")) stopGlow(icon);
            list->removeItem(list->getIndex(row));
            list->refreshView();
            preLoad::updateRelese();
        } else {
            // With a single item left, using many makes no sense: using 2 of 3 leaves 1, so the
            // button goes and the count text is still updated.
            if (count == 1) {
                if (auto many = buttonIn(row, "Button_many")) many->setVisible(false);
            }
            CardUtil::setText(row->seekNodeByName("Text_count"), StringRes::format("bag_count", count));
        }
    }
    Bag::resetBagVOsData(*PlayerData::getInstanse(), entryId, count);
}

// Nothing changes locally until the server answers with state 1; any other state leaves the row
// and the data as they were.
void BagAndStore::UseQuest(int64_t entryId, int64_t count) {
    std::weak_ptr<BagAndStore> weak = self();
    Connect::sendMsg("BagAction", "useBagItems", Json{{"id", entryId}, {"count", count}},
                     [weak, entryId](const Json& reply) {
                         if (getInt(reply, "state") != 1) return;
                         // Read before showRowCount changes the player's data, since the toast
                         // needs the item's name. An unknown entry becomes template 0, hence no
                         // item and an empty name.
                         auto entry = Bag::entry(*PlayerData::getInstanse(), entryId);
                         const gItem::Row* item = itemOf(entry ? entry->templateId : 0);
                         FlyWordPrompt::prompt(Bag::useToast(item ? StringRes::text(item->name) : "", reply));
                         auto s = weak.lock();
                         if (!s) return;
                         // Items of btype 3 can change more than their own count, so the whole bag
                         // is requested again and the count in this reply is not used.
                         if (item && item->btype == 3) {
                             s->BagQuest();
                             return;
                         }
                         // The reply names the entry whose count it gives.
                         const Json& id = JsonRecord::field(reply, "id");
                         s->showRowCount(id.is_null() ? entryId : JsonRecord::toInt(id), getInt(reply, "count"));
                     });
}

// The request is sent only from the ok handler; cancelling has an empty handler and leaves
// everything as it is.
void BagAndStore::UseQianYiQuest(int64_t entryId) {
    std::weak_ptr<BagAndStore> weak = self();
    PromptView::type2(StringRes::text("notice"), StringRes::text("jidi_chuansong"), StringRes::text("ok"),
                      StringRes::text("cancel"), [weak, entryId] {
                          Connect::sendMsg(
                              "BagAction", "userTrans", Json{{"id", entryId}}, [weak, entryId](const Json& reply) {
                                  if (getInt(reply, "state") != 1) return;
                                  const int64_t x = getInt(reply, "x");
                                  const int64_t y = getInt(reply, "y");
                                  FlyWordPrompt::prompt(StringRes::text("base_goto1") + "(" + std::to_string(x) +
                                                        "," + std::to_string(y) + ")");
                                  auto pd = PlayerData::getInstanse();
                                  // The base's new position comes from the reply and is stored
                                  // even if the window was closed meanwhile.
                                  pd->setBasicField("x", x);
                                  pd->setBasicField("y", y);
                                  const Json& id = JsonRecord::field(reply, "id");
                                  const int64_t shown = id.is_null() ? entryId : JsonRecord::toInt(id);
                                  // showRowCount updates both the row and the data; without a
                                  // window only the data remains to be corrected, so the used item
                                  // does not linger in the player's bag.
                                  if (auto s = weak.lock()) {
                                      s->showRowCount(shown, getInt(reply, "count"));
                                  } else {
                                      Bag::resetBagVOsData(*pd, shown, getInt(reply, "count"));
                                  }
                              });
                      },
                      {});
}

// ---- the shop -----------------------------------------------------------------------------

void BagAndStore::StoreQuest() { pageQuest(kStorePage); }

// Like BagChangeType, this redraws from data already received and sends nothing.
void BagAndStore::StoreChangeType(int category) {
    SelectType = category;
    FreshStore();
}

void BagAndStore::FreshStore() {
    if (!store_.root) return;
    drawCategoryButtons(store_);
    clearList(store_);
    auto list = store_.find<engine::ListView>("ListView_list");
    if (!list) return;
    const auto onSale = Bag::shopIds(*PlayerData::getInstanse());
    // Narrows the ids on sale to the chosen category; the empty text below follows this filtered
    // list, so it can show while other categories still have goods.
    const auto ids = gStore::storeTab(onSale, SelectType);
    for (int id : ids) {
        if (auto row = makeStoreRow(id)) list->pushBackCustomItem(row);
    }
    CardUtil::setText(store_.find("Text_empty"), ids.empty() ? StringRes::text("store_empty") : "");
    CardUtil::setVisible(store_, "Text_empty", ids.empty());
}

std::shared_ptr<engine::Widget> BagAndStore::makeStoreRow(int itemId) {
    const gItem::Row* item = gItem::get(itemId);
    const auto price = gStore::price(itemId);
    // An item needs both a table row and a price to be offered. This check also makes the later
    // dereference of price valid.
    if (!item || !price) return nullptr;
    auto row = rowFrom(kStorePool, store_, "Image_StoreItemModel");
    if (!row) return nullptr;
    row->setName(std::to_string(itemId));
    auto icon = row->seekNodeByName("Image_icon");
    CardUtil::changePic(icon, item->icon);
    if (icon) stopGlow(icon);
    CardUtil::setText(row->seekNodeByName("Text_name"), StringRes::text(item->name));
    CardUtil::setText(row->seekNodeByName("Text_desc"), StringRes::text(item->desc));
    CardUtil::setText(row->seekNodeByName("Text_price"), std::to_string(*price));
    auto buy = buttonIn(row, "Button_buy");
    if (buy) buy->setTitleText(StringRes::text("buy"));
    std::weak_ptr<BagAndStore> weak = self();
    // Only the item id is captured; BuyQuest looks up the item and its price again at the tap.
    onRelease(buy, [weak, itemId] {
        if (auto s = weak.lock()) s->BuyQuest(itemId);
    });
    return row;
}

// The handlers capture the id and name by value and not the window, so a purchase under way still
// completes, updates the gold and shows its toast after the window closes.
void BagAndStore::BuyQuest(int itemId) {
    const gItem::Row* item = gItem::get(itemId);
    const auto price = gStore::price(itemId);
    if (!item || !price) return;
    const std::string name = StringRes::text(item->name);
    DialogUtil::buy(*price, name, [itemId, name] {
        Connect::sendMsg("ShopAction", "buyShopItems", Json{{"id", itemId}}, [name](const Json& reply) {
            if (getInt(reply, "state") != 1) return;
            const Json& gold = JsonRecord::field(reply, "gold");
            // The server's figure replaces the stored gold instead of the price being subtracted
            // here. A reply without a numeric gold field leaves the stored amount unchanged.
            if (gold.is_number()) PlayerData::getInstanse()->setBasicField("gold", JsonRecord::toInt(gold));
            FlyWordPrompt::prompt(StringRes::format("buy_success", name));
        });
    });
}

// ---- for the tests ------------------------------------------------------------------------

namespace {

// Reads ids back from the row names set by makeBagRow and makeStoreRow. A name that does not start
// with a number, or is too large, gives 0 instead of being skipped, so positions still match the
// list: names 12, x, 30 give 12, 0, 30.
std::vector<int64_t> rowIds(const engine::LayoutResult& page) {
    std::vector<int64_t> out;
    auto list = page ? page.find<engine::ListView>("ListView_list") : nullptr;
    if (!list) return out;
    for (const auto& row : list->getItems()) {
        try {
            out.push_back(std::stoll(row->getName()));
        } catch (const std::exception&) {
            out.push_back(0);
        }
    }
    return out;
}

}  // namespace

std::vector<int64_t> BagAndStore::bagRows() const { return rowIds(bag_); }
std::vector<int64_t> BagAndStore::storeRows() const { return rowIds(store_); }

// Searches only the rows now in the list, so an entry of another category gives null even though
// the player owns it.
std::shared_ptr<engine::Widget> BagAndStore::bagRow(int64_t entryId) const {
    auto list = bag_ ? bag_.find<engine::ListView>("ListView_list") : nullptr;
    if (!list) return nullptr;
    const std::string name = std::to_string(entryId);
    for (const auto& row : list->getItems()) {
        if (row->getName() == name) return row;
    }
    return nullptr;
}
