#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"

namespace engine {
class ListView;
class Widget;
}  // namespace engine

// The category buttons of a page, by item category (btype) 1 to 4.
inline constexpr std::array<const char*, 4> ItemBTypebtnKey{"Button_Res", "Button_Battle", "Button_Chest",
                                                             "Button_Else"};

// The bag and the gold shop in one tabbed window: tab 1 the player's items of
// one category, used one or many at a time (chests reload the bag, the
// relocation item moves the base after a question); tab 2 the items on sale
// in the same category, bought one per purchase. Every count, price and gold
// comes from the server's replies.
class BagAndStore : public PanelTabLayer {
public:
    using Json = engine::Json;

    static constexpr const char* kName = "BagAndStore";
    static constexpr const char* kLayout = "res/csd/public/BagAndStore.csb";
    static constexpr const char* kBagPool = "bagItem";
    static constexpr const char* kStorePool = "storeItem";
    static constexpr int kBagPage = 1;
    static constexpr int kStorePage = 2;

    // The window on the bag (page 1) or the shop (page 2), showing the
    // category (1 to 4; anything else shows 1) once its first reply is in.
    // The caller adds it to the scene; null without a scene.
    static engine::NodePtr create(const engine::NodePtr& scene, int page, int category = 1);

    std::string typeName() const override { return kName; }
    void onEnter() override;

    // The new-item counters changed (the core folded notifyItesmCount): the
    // windows open on the scene redraw their category badges.
    static void freshBadges(const engine::NodePtr& scene);

    // The category shown on both pages.
    int SelectType = 1;

    void BagQuest();
    void StoreQuest();
    void FreshBag();
    void FreshStore();
    void BagChangeType(int category);
    void StoreChangeType(int category);
    void openBagSendMes();
    void dobiaoqian();
    void UseQuest(int64_t entryId, int64_t count);
    void UseQianYiQuest(int64_t entryId);
    void BuyQuest(int itemId);
    void ViewPage(int page);

    // What the tests read: the pages, the rows by entry id (bag) or item id
    // (shop) in list order, a row by its entry id.
    const engine::LayoutResult& bagPage() const { return bag_; }
    const engine::LayoutResult& storePage() const { return store_; }
    std::vector<int64_t> bagRows() const;
    std::vector<int64_t> storeRows() const;
    std::shared_ptr<engine::Widget> bagRow(int64_t entryId) const;

private:
    BagAndStore() = default;
    friend class PanelTabLayer;

    void init(int page);
    // Sends the page's list request; its reply builds the page once, shows and redraws it.
    void pageQuest(int page);
    std::shared_ptr<BagAndStore> self();
    engine::LayoutResult buildPage(bool bag);
    void drawCategoryButtons(const engine::LayoutResult& page);
    std::shared_ptr<engine::Widget> makeBagRow(int64_t entryId, int64_t templateId, int64_t count);
    std::shared_ptr<engine::Widget> makeStoreRow(int itemId);
    void clearList(const engine::LayoutResult& page);
    void showRowCount(int64_t entryId, int64_t count);

    engine::LayoutResult bag_;
    engine::LayoutResult store_;
    bool slid_ = false;
};
