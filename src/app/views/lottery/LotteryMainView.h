#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/unit/LuckyDraw.h"
#include "app/util/RandomTable.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"

namespace engine {
class ImageView;
}  // namespace engine

class LotteryMainView;

// The lucky coins held, shared by both pages (filled by getCostItemNum).
struct LukyMoneyInfo {
    int64_t baseId = 0;
    int64_t count = 0;
};

// One draw page (type 1 normal, 2 senior): nine closed boxes, and by its
// state the lock panel, the buy panel (coins or a free draw) or the prize
// panel. The server picks the prize; the other eight boxes open on prizes of
// the same page drawn at random, never the won one.
class LotteryView : public engine::Node {
public:
    static constexpr const char* kLayout = "csd/mainmap_left/lottery/ui_lottery_main.csb";
    static constexpr int kColumns = 3;

    static std::shared_ptr<LotteryView> create(const std::shared_ptr<LotteryMainView>& window, int pageType,
                                               std::shared_ptr<LukyMoneyInfo> coins);
    std::string typeName() const override { return "LotteryView"; }

    // Chooses the state afresh and draws it.
    void update();
    void initList();
    // Draws the boxes: closed, or (with nine prize rows) the chosen box hidden
    // and the others open on their prizes.
    void updateList(const std::vector<int>& rows = {}, int chosen = 0);
    void setBuyInfo();
    void setRewardInfo(int rowId, int chosen);
    void subTipsData();
    // A tap on box i (1 to 9): sends the draw.
    void drawBox(int index);
    // Draws the state as given, without choosing it.
    void showState(LuckyDraw::State state);

    int pageType() const { return type_; }
    LuckyDraw::State state() const { return state_; }
    const engine::LayoutResult& layout() const { return ui_; }
    const std::vector<engine::NodePtr>& boxes() const { return boxes_; }
    // The prize rows of the last draw, one per box (empty before one).
    const std::vector<int>& shownRows() const { return rows_; }

private:
    LotteryView() = default;
    bool build(const std::shared_ptr<LotteryMainView>& window, int pageType, std::shared_ptr<LukyMoneyInfo> coins);
    void drawCoinLabel();
    void onDrawReply(int index, const engine::Json& reply);

    std::weak_ptr<LotteryMainView> window_;
    std::shared_ptr<LukyMoneyInfo> coins_;
    engine::LayoutResult ui_;
    std::vector<engine::NodePtr> boxes_;
    std::vector<int> rows_;
    int type_ = 1;
    LuckyDraw::State state_ = LuckyDraw::State::Locked;
};

// The lucky draw window: the normal and the senior page on two tabs; the
// senior tab bears a lock mark below its level (selection stays possible),
// and its title pulses while the normal page shows.
class LotteryMainView : public PanelTabLayer {
public:
    static constexpr const char* kName = "LotteryMainView";
    static constexpr int kNormal = 1;
    static constexpr int kSenior = 2;
    // The tag of the senior title's pulse on its tab.
    static constexpr int kPulseTag = 0x10770;

    // Builds the window on the parent, asks for the coins held and then
    // selects the page (2 the senior page, anything else the normal one).
    // Returns the window; null without a parent.
    static std::shared_ptr<LotteryMainView> open(const engine::NodePtr& parent, int page = kNormal);

    // The random source of the shown prizes: seeded with the clock unless a
    // test puts its own (a null source brings the clock-seeded one back).
    static void setRandomSource(std::shared_ptr<RandomTable> random);
    static RandomTable& random();

    std::string typeName() const override { return kName; }

    // Asks for the coins held; then runs after they are stored.
    void initData(std::function<void()> then = {});
    void selectLabel(int page);

    const std::shared_ptr<LukyMoneyInfo>& coins() const { return coins_; }
    std::shared_ptr<LotteryView> page(int type) const { return type == kSenior ? senior_ : normal_; }
    bool seniorPulsing() const;

private:
    LotteryMainView() = default;
    friend class PanelTabLayer;

    void init(int page);

    std::shared_ptr<LukyMoneyInfo> coins_ = std::make_shared<LukyMoneyInfo>();
    std::shared_ptr<LotteryView> normal_;
    std::shared_ptr<LotteryView> senior_;
};
