/*
 * Lets the player draw a prize by picking a box, on a normal and a senior page. The window creates
 * both pages and gives them the same coins_ record, so a count stored by one is also what the
 * other reads. A page's update() asks LuckyDraw for its state and showState() arranges the panels
 * for it; a tapped box is sent to the server, and an accepted reply moves the page to Opened. The
 * first page is selected only after initData() has its answer, since the coin count helps to
 * decide the state.
 */
#include "app/views/lottery/LotteryMainView.h"

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/CommonData.h"
#include "app/data/draw.h"
#include "app/data/gUIeffect.h"
#include "app/net/Connect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/SpecialView.h"
#include "app/views/public/ViewManager.h"
#include "engine/Action.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/Log.h"

using engine::Json;
using engine::NodePtr;
using JsonRecord::getInt;
using LuckyDraw::State;

namespace {

// Returns a reference to the pointer itself, so that setRandomSource() can replace it and random()
// can fill it when it is empty.
std::shared_ptr<RandomTable>& randomSource() {
    static std::shared_ptr<RandomTable> source;
    return source;
}

// Gives 0 for a type without an entry. The value goes into label texts only; the price of a
// purchase comes from LuckyDraw::purchase().
int64_t coinsPerDraw(int type) { return CommonData::coinsPerDraw(type).value_or(0); }

void onRelease(const NodePtr& node, std::function<void()> fn) {
    auto widget = engine::nodeCast<engine::Widget>(node);
    if (!widget) return;
    SpecialView::registerEvent(widget, engine::TouchEventType::ENDED,
                               [fn = std::move(fn)](engine::Widget*, engine::TouchEventType) { fn(); });
}

// gRewardBoxIcon at (page type - 1) x 2 + state: state 1 closed, 2 open.
std::string boxImage(int type, bool open) {
    // Page type 1 uses entries 1 and 2, type 2 uses 3 and 4: an open box on page 2 is (2 - 1) * 2
    // + 2 = 4. A missing entry gives an empty name.
    auto image = gRewardBoxIcon.get((type - 1) * 2 + (open ? 2 : 1));
    return image ? std::string(*image) : std::string();
}

}  // namespace

// ---- a page ---------------------------------------------------------------------------------

std::shared_ptr<LotteryView> LotteryView::create(const std::shared_ptr<LotteryMainView>& window, int pageType,
                                                 std::shared_ptr<LukyMoneyInfo> coins) {
    std::shared_ptr<LotteryView> view(new LotteryView());
    // build() uses shared_from_this(), so it can run only once view owns the object. If it fails
    // the result is null, and the window goes on without that page.
    if (!view->build(window, pageType, std::move(coins))) return nullptr;
    return view;
}

bool LotteryView::build(const std::shared_ptr<LotteryMainView>& window, int pageType,
                        std::shared_ptr<LukyMoneyInfo> coins) {
    window_ = window;
    type_ = pageType;
    coins_ = std::move(coins);
    setName(pageType == LotteryMainView::kSenior ? "senior" : "normal");
    ui_ = engine::LayoutLoader::load(kLayout);
    if (!ui_.root) {
        engine::logf("LotteryView: no layout {}", kLayout);
        return false;
    }
    addChild(ui_.root);
    initList();
    if (auto b = ui_.find<engine::Button>("Button_confirm")) b->setTitleText(StringRes::text("ok"));
    std::weak_ptr<LotteryView> weak = std::static_pointer_cast<LotteryView>(shared_from_this());
    // Confirming a prize works the state out afresh, so the coins and free draws left now decide
    // whether the page offers another pick or a purchase.
    onRelease(ui_.find("Button_confirm"), [weak] {
        if (auto s = weak.lock()) s->update();
    });
    // The lock is taken from the player's level when the page is built. selectLabel() asks
    // isLocked() for the senior page before it starts the tab's pulse.
    if (window) window->setLocked(pageType, CommonData::drawLocked(pageType, static_cast<int>(
                                                                                 PlayerData::getInstanse()->basic().lv)));
    return true;
}

void LotteryView::initList() {
    auto grid = ui_.find("Panel_boxes");
    auto tmpl = ui_.find("Image_box");
    if (!grid || !tmpl) return;
    // The template stays in the layout, hidden, and serves as the source of the clones as well as
    // their starting point and spacing.
    tmpl->setVisible(false);
    const engine::Vec2 origin = tmpl->getPosition();
    const auto& size = tmpl->getContentSize();
    const float gap = 16;
    std::weak_ptr<LotteryView> weak = std::static_pointer_cast<LotteryView>(shared_from_this());
    // Boxes are numbered from 1, and drawBox() sends that number to the server. Box i is stored at
    // boxes_[i - 1].
    for (int i = 1; i <= LuckyDraw::kBoxes; ++i) {
        auto box = CardUtil::cloneRow(tmpl);
        if (!box) return;
        box->setName("box" + std::to_string(i));
        box->setVisible(true);
        // The column runs from 0 to kColumns - 1 and then starts again on a new line, which is one
        // box height plus the gap lower in y.
        const int col = (i - 1) % kColumns;
        const int line = (i - 1) / kColumns;
        box->setPosition(origin.x + col * (size.width + gap), origin.y - line * (size.height + gap));
        DialogUtil::addClickEvent(box, [weak, i] {
            if (auto s = weak.lock()) s->drawBox(i);
        });
        grid->addChild(box);
        boxes_.push_back(box);
    }
}

void LotteryView::updateList(const std::vector<int>& rows, int chosen) {
    // The boxes count as open only when there is exactly one row for each, which also keeps
    // rows[k] below within bounds. A call without rows closes them all again.
    const bool open = rows.size() == boxes_.size();
    for (size_t k = 0; k < boxes_.size(); ++k) {
        const auto& box = boxes_[k];
        const int index = static_cast<int>(k) + 1;
        // When the boxes open, the chosen one disappears, since setRewardInfo() moves its prize to
        // the reward panel. Closed boxes are all visible.
        box->setVisible(!open || index != chosen);
        CardUtil::changePic(box, boxImage(type_, open));
        auto prize = box->getChildByName("Image_prize");
        auto light = box->getChildByName("Image_light");
        // A row that draw::prize() does not know leaves its box open, but with no prize picture
        // and no glow.
        std::optional<draw::Prize> p = open ? draw::prize(rows[k]) : std::nullopt;
        if (prize) {
            prize->setVisible(p.has_value());
            if (p) CardUtil::changePic(prize, p->icon);
        }
        if (light) light->setVisible(p.has_value());
        // The same boxes are reused for the next draw, so a glow started on an open box has to be
        // stopped once it shows no prize.
        if (light && p) {
            Animation::playAnimation(light, gUIeffect::effect(gUIeffect::kRotatingGlow), true);
        } else if (light) {
            Animation::stopAnimation(light, gUIeffect::effect(gUIeffect::kRotatingGlow));
        }
    }
}

void LotteryView::drawCoinLabel() { CardUtil::setText(ui_.find("Text_coin"), StringRes::format("dailyluck", coins_->count)); }

// The state is worked out from the level, the free draws and the coin count on each call, so a
// caller has to store new values before calling.
void LotteryView::update() {
    auto pd = PlayerData::getInstanse();
    showState(LuckyDraw::chooseState(type_, static_cast<int>(pd->basic().lv), LuckyDraw::freeDraws(*pd, type_),
                                     coins_->count));
}

void LotteryView::showState(State state) {
    state_ = state;
    const bool locked = state == State::Locked;
    CardUtil::setVisible(ui_, "Panel_lock", locked);
    CardUtil::setVisible(ui_, "Panel_draw", !locked);
    CardUtil::setVisible(ui_, "Panel_buy", state == State::Buy);
    CardUtil::setVisible(ui_, "Panel_prize", state == State::Opened);
    // All four panels have been set by now, so a locked page can stop here; the labels below
    // belong to the other states.
    if (locked) return;
    drawCoinLabel();
    const int64_t free = LuckyDraw::freeDraws(*PlayerData::getInstanse(), type_);
    switch (state) {
        case State::Buy:
            CardUtil::setText(ui_.find("Text_draw"), StringRes::text("luky_unenough" + std::to_string(type_)));
            if (auto b = ui_.find<engine::Button>("Button_buy")) b->setTitleText(StringRes::text("buy_and_lottery"));
            updateList();
            // Has to follow the two texts above, because with a free draw left it replaces both
            // the draw text and the button's title.
            setBuyInfo();
            break;
        case State::Pick:
            CardUtil::setText(ui_.find("Text_draw"), free > 0 ? StringRes::text("free_lottery_des")
                                                              : StringRes::format("luky_enough", coinsPerDraw(type_)));
            updateList();
            break;
        // The boxes are left alone here, as updateList() without rows would close them.
        // onDrawReply() opens them with the drawn rows after this call.
        case State::Opened:
            CardUtil::setText(ui_.find("Text_draw"), StringRes::text("item_to_bag"));
            break;
        case State::Locked: break;
    }
}

void LotteryView::setBuyInfo() {
    const auto purchase = LuckyDraw::purchase(type_, coins_->count);
    CardUtil::setText(ui_.find("Text_buy"), StringRes::format("user_luky_count", coinsPerDraw(type_)));
    auto button = ui_.find<engine::Button>("Button_buy");
    std::weak_ptr<LotteryView> weak = std::static_pointer_cast<LotteryView>(shared_from_this());
    // With a free draw there is nothing to buy, so the button leads straight to Pick without a
    // message to the server.
    if (LuckyDraw::freeDraws(*PlayerData::getInstanse(), type_) > 0) {
        CardUtil::setText(ui_.find("Text_draw"), StringRes::text("gain_free_lottery"));
        if (button) button->setTitleText(StringRes::text("free_lottery"));
        CardUtil::setVisible(ui_, "Image_cost", false);
        CardUtil::setVisible(ui_, "Text_cost", false);
        onRelease(button, [weak] {
            if (auto s = weak.lock()) s->showState(State::Pick);
        });
        return;
    }
    // Shown again explicitly, because an earlier free draw on this page may have hidden both.
    CardUtil::setVisible(ui_, "Image_cost", true);
    CardUtil::setVisible(ui_, "Text_cost", true);
    CardUtil::setText(ui_.find("Text_cost"), std::to_string(purchase.cost));
    const int64_t gold = PlayerData::getInstanse()->basic().gold;
    // Having exactly the cost is enough. With less, a tap only shows the prompt with the cost and
    // the gold, both copied when the offer was set up.
    if (gold < purchase.cost) {
        onRelease(button, [cost = purchase.cost, gold] { PromptView::goldUnenought(cost, gold); });
        return;
    }
    const int64_t baseId = coins_->baseId;
    onRelease(button, [weak, baseId, shortfall = purchase.shortfall] {
        Connect::sendMsg("DrawAction", "buyCostItems", Json{{"id", baseId}, {"num", shortfall}},
                         [weak](const Json& reply) {
                             // With any state but 1 the page keeps its offer as it stands.
                             if (getInt(reply, "state") != 1) return;
                             auto s = weak.lock();
                             if (!s) return;
                             const Json& gold = JsonRecord::field(reply, "gold");
                             // Only a number replaces the player's gold, so a reply without that
                             // field leaves it unchanged.
                             if (gold.is_number()) PlayerData::getInstanse()->setBasicField("gold", JsonRecord::toInt(gold));
                             s->coins_->count = getInt(reply, "count");
                             s->showState(State::Pick);
                         });
    });
}

void LotteryView::drawBox(int index) {
    std::weak_ptr<LotteryView> weak = std::static_pointer_cast<LotteryView>(shared_from_this());
    // Pages are numbered from 1 but the message counts types from 0, so page 2 sends type 1. The
    // box index is sent as it is, counted from 1.
    Connect::sendMsg("DrawAction", "draw", Json{{"index", index}, {"type", type_ - 1}},
                     [weak, index](const Json& reply) {
                         if (auto s = weak.lock()) s->onDrawReply(index, reply);
                     });
}

void LotteryView::onDrawReply(int index, const Json& reply) {
    const int64_t won = getInt(reply, "id");
    // Guards the narrowing to int: zero, negative ids and ids above INT32_MAX become row 0 instead
    // of being cut to some other number.
    const int wonRow = won > 0 && won <= INT32_MAX ? static_cast<int>(won) : 0;
    auto rows = LuckyDraw::boxRows(LotteryMainView::random(), type_, wonRow, index);
    // A row outside this page (or an unknown box) is no prize of it: nothing changes.
    if (rows.empty()) return;
    rows_ = rows;
    // Stored before showState(), which prints it through drawCoinLabel().
    coins_->count = getInt(reply, "count");
    showState(State::Opened);
    updateList(rows_, index);
    setRewardInfo(wonRow, index);
    subTipsData();
}

void LotteryView::setRewardInfo(int rowId, int chosen) {
    auto p = draw::prize(rowId);
    if (!p) return;
    auto icon = ui_.find("Image_reward");
    CardUtil::changePic(icon, p->icon);
    CardUtil::setText(ui_.find("Text_reward_name"), p->name + " x" + std::to_string(p->count));
    CardUtil::setText(ui_.find("Text_reward_desc"), p->desc);
    CardUtil::changePic(ui_.find("Image_openbox"), boxImage(type_, true));
    // The reward's texts and pictures are set by now, so a chosen number outside 1 to
    // boxes_.size(), or an icon without a parent, only leaves out the movement.
    if (!icon || chosen < 1 || chosen > static_cast<int>(boxes_.size()) || !icon->getParent()) return;
    const auto& box = boxes_[static_cast<size_t>(chosen - 1)];
    const auto& size = box->getContentSize();
    // A node's position is relative to its parent, and the box and the icon may hang under
    // different ones. The centre of the box therefore goes through world space into the space of
    // the icon's parent.
    const engine::Vec2 from =
        icon->getParent()->convertToNodeSpace(box->convertToWorldSpace({size.width / 2, size.height / 2}));
    const engine::Vec2 to = icon->getPosition();  // a copy: transMove moves the node first
    NodeTranslator::transMove(icon, from, to);
}

void LotteryView::subTipsData() { LuckyDraw::subTipsData(*PlayerData::getInstanse(), type_); }

// ---- the window -----------------------------------------------------------------------------

void LotteryMainView::setRandomSource(std::shared_ptr<RandomTable> random) { randomSource() = std::move(random); }

RandomTable& LotteryMainView::random() {
    auto& source = randomSource();
    // The table is created on first use, and again after setRandomSource() was given null. Callers
    // should not keep the reference, since replacing the source may destroy the table behind it.
    if (!source) source = std::make_shared<RandomTable>();
    return *source;
}

std::shared_ptr<LotteryMainView> LotteryMainView::open(const NodePtr& parent, int page) {
    if (!parent) {
        engine::log("LotteryMainView: no parent; no window");
        return nullptr;
    }
    auto window = PanelTabLayer::create<LotteryMainView>(
        parent, {StringRes::text("lottery"),
                 std::vector<std::string>{StringRes::text("normal_lottery"), StringRes::text("senior_lottery")}});
    // Any number other than kSenior opens the normal page.
    window->init(page == kSenior ? kSenior : kNormal);
    parent->addChild(window);
    ViewManager::OpenView(window);
    NodeTranslator::transUp(window);
    return window;
}

void LotteryMainView::init(int page) {
    setName(kName);
    auto self = std::static_pointer_cast<LotteryMainView>(shared_from_this());
    normal_ = LotteryView::create(self, kNormal, coins_);
    senior_ = LotteryView::create(self, kSenior, coins_);
    // Both pages start hidden, and selectLabel() later shows the selected one. A page that could
    // not be built is null and is skipped.
    for (const auto& p : {normal_, senior_}) {
        if (!p) continue;
        p->setVisible(false);
        addChild(p);
    }
    std::weak_ptr<LotteryMainView> weak = self;
    for (int i : {kNormal, kSenior}) {
        registerTabEvent(i, [weak, i] {
            if (auto s = weak.lock()) s->selectLabel(i);
        });
    }
    // The tab handlers above must be registered before the reply comes, because selecting a tab
    // reaches selectLabel() through them.
    initData([weak, page] {
        if (auto s = weak.lock()) s->setTabSelect(page);
    });
}

void LotteryMainView::initData(std::function<void()> then) {
    std::weak_ptr<LotteryMainView> weak = std::static_pointer_cast<LotteryMainView>(shared_from_this());
    Connect::sendMsg("DrawAction", "getCostItemNum", Json(), [weak, then = std::move(then)](const Json& reply) {
        auto s = weak.lock();
        if (!s) return;
        // The record is filled in place and not replaced, because both pages hold a pointer to it.
        // then() runs last, so the page it selects sees the new figures.
        s->coins_->baseId = getInt(reply, "baseId");
        s->coins_->count = getInt(reply, "count");
        if (then) then();
    });
}

void LotteryMainView::selectLabel(int page) {
    for (const auto& p : {normal_, senior_}) {
        if (p) p->setVisible(p->pageType() == page);
    }
    // Updating on each selection lets a page pick up coins that were spent or bought on the other
    // one. The parameter hides the method of the same name, hence this->.
    if (auto p = this->page(page)) p->update();
    const auto& t = tabs();
    // Tab events count from 1 but this list counts from 0, so the senior tab is at index 1.
    auto seniorTab = t.size() >= 2 ? t[1] : nullptr;
    if (!seniorTab) return;
    // The senior tab pulses only while it is unlocked and not selected. The tag is how a running
    // pulse is found again, so selecting the normal page twice does not start a second one on top.
    if (page == kSenior) {
        // The tint stays where it stands.
        seniorTab->stopActionByTag(kPulseTag);
    } else if (!isLocked(kSenior) && !seniorTab->getActionByTag(kPulseTag)) {
        if (auto* pulse = NodeTranslator::transColorLoop(seniorTab)) pulse->setTag(kPulseTag);
    }
}

// Reads the running action itself and keeps no flag of its own, so the answer cannot differ from
// what the tab is doing.
bool LotteryMainView::seniorPulsing() const {
    const auto& t = tabs();
    return t.size() >= 2 && t[1] && t[1]->getActionByTag(kPulseTag) != nullptr;
}
