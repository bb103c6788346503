// The city's three pages, the switches between them, the base reload and the
// free-plot prompt.

#include "app/cfg/MusicAndEffect.h"
#include "app/cfg/StringRes.h"
#include "app/data/gBlock.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/MainMapPopoutUtils.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/net/statistics.h"
#include "app/views/Field/Field.h"
#include "app/views/Field/FieldHidden.h"
#include "app/views/chat/ChatServer.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/troops/TaskExeBar.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// caption and word are keys of the string table, normal and pressed are picture paths for the turn
// button.
struct PageLook {
    const char* caption;
    const char* normal;
    const char* pressed;
    const char* word;
};

// The table is in page order, base, outskirts, world, and is indexed with page - 1, so the page
// numbers must run from 1 without gaps. A number outside the range gives null instead of reading
// past the table.
const PageLook* lookOf(int page) {
    static constexpr PageLook kLooks[] = {
        {"chenge_3", "res/pic/mainmap/ui_botton/btn_main.png", "res/pic/mainmap/ui_botton/btn_mainPress.png",
         "btnword_base"},
        {"chenge_1", "res/pic/mainmap/ui_botton/btn_resource.png", "res/pic/mainmap/ui_botton/btn_resourcePress.png",
         "btnword_skirts"},
        {"chenge_2", "res/pic/mainmap/ui_botton/btn_world.png", "res/pic/mainmap/ui_botton/btn_worldPress.png",
         "btnword_world"},
    };
    if (page < WorldScene::kBasePage || page > WorldScene::kWorldPage) return nullptr;
    return &kLooks[page - 1];
}

std::shared_ptr<PlayerData> player() { return PlayerData::hasInstance() ? PlayerData::getInstanse() : nullptr; }

// False before the player's basic data has arrived; basic() is read only after this check.
bool hasRecord() {
    auto pd = player();
    return pd && pd->hasBasicData();
}

void caption(const engine::NodePtr& scene, int page) {
    if (const auto* look = lookOf(page)) PromptView::sceneNotice(scene, StringRes::text(look->caption));
}

}  // namespace

// Null for an unknown page, and also when that page's layer was not built, so callers have to
// check.
engine::NodePtr WorldScene::pageLayer(int page) const {
    switch (page) {
        case kBasePage:
            return baseBg_.root;
        case kOutsidePage:
            return outSideBg_.root;
        case kWorldPage:
            return feild_;
        default:
            return nullptr;
    }
}

// Both maps name their scroll view alike; the layout it is searched in makes the difference.
std::shared_ptr<engine::ScrollView> WorldScene::baseScroll() const {
    return baseBg_.find<engine::ScrollView>("ScrollView_1");
}

std::shared_ptr<engine::ScrollView> WorldScene::outsideScroll() const {
    return outSideBg_.find<engine::ScrollView>("ScrollView_1");
}

// ---- switching ----------------------------------------------------------------------

void WorldScene::TurnToNextBg() {
    // Goes round: base, outskirts, world, then base again.
    BgPage = BgPage + 1 > kWorldPage ? kBasePage : BgPage + 1;
    // A player below kWorldLevel gets the notice and lands on the base. Without a player record
    // the level is unknown and the turn goes ahead.
    if (hasRecord() && BgPage > kOutsidePage && player()->basic().lv < kWorldLevel) {
        FlyWordPrompt::prompt(StringRes::text("world_unlock_info"));
        BgPage = kBasePage;
    }
    TurnBgQuest();
}

void WorldScene::toField() {
    // The outskirts are only a starting point and are not shown: the step from there leads to the
    // world page and brings its level check along.
    BgPage = kOutsidePage;
    TurnToNextBg();
}

// Shows the page that BgPage names, so callers set that first. The base and outskirts are drawn
// when the server's reply arrives, through applyBase and showOutskirts, and the old page stays
// until then; the world page is drawn at once.
void WorldScene::TurnBgQuest() {
    auto self = ptr();
    auto show = [](const engine::LayoutResult& layout, bool visible) {
        if (layout.root) layout.root->setVisible(visible);
    };
    // The developer auto-attack run belongs to the world page: leaving it ends the run.
    if (BgPage != kWorldPage) FieldHidden::stop();
    switch (BgPage) {
        case kBasePage:
            show(topUI_, true);
            SetMiddleVisible(true);
            BaseQuest();
            // Runs before the reply to BaseQuest, so it judges by the plots already known.
            CheckSpaceOutSide();
            caption(self, kBasePage);
            break;
        case kOutsidePage: {
            show(topUI_, true);
            std::weak_ptr<engine::Node> weak = self;
            // The reply may come after the scene was left, hence the weak pointer.
            Connect::sendMsg("InterfaceAction", "changeOutskirtsInterface", Json(), [weak](const Json& reply) {
                if (auto city = std::dynamic_pointer_cast<WorldScene>(weak.lock())) city->showOutskirts(reply);
            });
            caption(self, kOutsidePage);
            SetMiddleVisible(false);
            break;
        }
        case kWorldPage:
            show(topUI_, false);
            SetMiddleVisible(false);
            if (feild_) feild_->getData(true);
            FreshBGPage();
            ChangeTurnBtn();
            caption(self, kWorldPage);
            // The bar belongs to the field, so without a field or a bar there is nothing to bring
            // up to date.
            if (auto bar = feild_ ? feild_->taskExeBar() : nullptr) bar->serverUpdateAll();
            break;
        default:
            engine::logf("WorldScene: no page {}", BgPage);
            break;
    }
}

void WorldScene::showOutskirts(const Json& reply) {
    auto pd = player();
    if (!pd) return;
    // A proper list replaces the plots as a whole, even when it is empty. Without one the known
    // plots stay and are drawn again.
    if (const Json& l = JsonRecord::field(reply, "outskirtsBlockVOs"); l.is_array()) {
        pd->outSideBuild = JsonRecord::readList<OutsideBlockVO>(l);
    } else {
        engine::log("WorldScene: outskirts reply without a plot list");
    }
    FreshTopPage();
    // Draws whatever BgPage names by now, so a player who turned on before the reply came does not
    // get the outskirts over the new page.
    FreshBGPage();
    ChangeTurnBtn();
    // Has to come after the redraw: level badges just made still have their template's scale, and
    // this sets them to the resting one.
    showName(false);
}

void WorldScene::ChangeTurnBtn() {
    const auto* look = lookOf(BgPage);
    auto button = bottomUI_.find<engine::Button>("Button_1");
    // An unknown page or a missing button leaves the button as it was.
    if (!look || !button) return;
    button->loadTextures(look->normal, look->pressed, "");
    if (auto word = engine::LayoutLoader::lookup(button, "Text_1")) {
        if (auto text = std::dynamic_pointer_cast<engine::Text>(word)) text->setString(StringRes::text(look->word));
    }
}

// ---- the base reload ------------------------------------------------------------------

void WorldScene::BaseQuest(bool showWait) {
    // No request is sent unless a city stands.
    if (gWorldScene.expired()) return;
    // The callback is not bound to this scene; applyBase looks up the current city itself, so the
    // data is taken over even if this one is gone by then.
    Connect::sendMsg("InterfaceAction", "loadInterface", Json(), &WorldScene::applyBase, showWait);
}

void WorldScene::applyBase(const Json& reply) {
    // Works in two parts: the player state is updated first and needs no scene, then the city, if
    // there is one, is redrawn from it.
    auto pd = player();
    if (!pd) {
        engine::log("WorldScene: base reload after the session ended; ignored");
        return;
    }
    // The garrisons come whole with every reload.
    pd->FriendTroop.clear();
    // Must come before any of the redraws, which read the player state.
    pd->applyLoadInterface(reply);
    auto city = current();
    if (city) {
        city->freshEnemyIncoming();
        city->freshTroop();
        city->freshRightBtn();
        city->FreshTopPage();
        city->FreshBGPage();
        city->ChangeTurnBtn();
        city->freshNewTaskNum();
    }
    // The chat connection and the login statistics do not depend on a city, so they stand before
    // the return below.
    ChatServer::conect();
    statistics::sendLogin();
    // The online gift is collected through its own view, never straight away.
    if (pd->timeGiftVO.is_object()) pd->timeGiftVO["canAttach"] = false;
    if (!city) return;
    // An unset value leaves the sign-in icon as it is.
    if (pd->signOr7day) city->refreshSignIcon(*pd->signOr7day);
    MainMapPopoutUtils::checkPopout(city);
    // Follows FreshBGPage so that newly made badges get their resting scales.
    city->showName(false);
    city->doDiaoxiang();
}

// ---- the free-plot prompt ----------------------------------------------------------

void WorldScene::CheckSpaceOutSide() {
    auto prompt = middleUI_.find("panel_prompt");
    if (!prompt) return;
    auto pd = player();
    const OutsideBlockVO* empty = pd ? PlayerDataBuild::getSpaceOutSide(*pd) : nullptr;
    // An unknown guide state counts as not running.
    const bool guide = NoviceGuide::getState().value_or(false);
    // Shown only with a free plot and no beginner's guide in progress. The return below also
    // ensures that empty is not null where it is read.
    prompt->setVisible(empty && !guide);
    if (!prompt->isVisible()) return;
    // The handler gets the number, not the pointer: turning to the outskirts makes showOutskirts
    // replace the plot list the record came from.
    const long long blockId = empty->blockId;
    std::weak_ptr<engine::Node> weakPrompt = prompt;
    std::weak_ptr<engine::Node> weakCity = ptr();
    if (auto dismiss = engine::LayoutLoader::lookup(prompt, "text_01")) {
        // The two answers are texts in the layout, so touch is switched on for them here.
        if (auto w = std::dynamic_pointer_cast<engine::Widget>(dismiss)) w->setTouchEnabled(true);
        DialogUtil::onTouchEnded(dismiss, [weakPrompt] {
            // Closes the prompt for now; the next turn to the base checks again and may bring it
            // back.
            if (auto p = weakPrompt.lock()) p->setVisible(false);
        });
    }
    if (auto go = engine::LayoutLoader::lookup(prompt, "text_02")) {
        if (auto w = std::dynamic_pointer_cast<engine::Widget>(go)) w->setTouchEnabled(true);
        DialogUtil::onTouchEnded(go, [weakPrompt, weakCity, blockId] {
            auto city = std::dynamic_pointer_cast<WorldScene>(weakCity.lock());
            if (!city) return;
            city->BgPage = kOutsidePage;
            // Only asks the server for the page. The steps below do not wait for the reply, as the
            // plot's button is already part of the map layout.
            city->TurnBgQuest();
            if (auto p = weakPrompt.lock()) p->setVisible(false);
            const auto* row = gBlock::get(static_cast<int>(blockId));
            auto plot = row && city->outSideGbButton_
                            ? engine::LayoutLoader::lookup(city->outSideGbButton_, row->position)
                            : nullptr;
            if (!plot) {
                engine::logf("WorldScene: outskirts plot {} has no button", blockId);
                return;
            }
            // Centred in the view, or as near as the map's edges allow.
            if (auto view = city->outsideScroll(); view && plot->getParent()) {
                // The plot's position is relative to its parent, while the scroll view needs it
                // inside its inner container, so it goes through world coordinates.
                const engine::Vec2 world = plot->getParent()->convertToWorldSpace(plot->getPosition());
                view->jumpToPercentBothDirection(
                    view->getPercentToShow(view->getInnerContainer()->convertToNodeSpace(world)));
            }
            NodeTranslator::bigchangeColor(plot);
        });
    }
}

// ---- scripted scrolling ------------------------------------------------------------

void WorldScene::moveMainCity(float seconds, const engine::Vec2& percent) {
    std::shared_ptr<engine::ScrollView> view;
    engine::Vec2 target;
    if (BgPage == kBasePage) {
        view = baseScroll();
        // The base uses factors kept by the scene; the outskirts' ones are worked out below.
        target = {percent.x * _moveSceneScaleX, percent.y * _moveSceneScaleY};
    } else if (BgPage == kOutsidePage) {
        view = outsideScroll();
        // Turns a share of the map into a share of the scrollable way, which is shorter by one
        // view. On a map 2000 wide with a view of 800, 30 per cent is 600, and 600 of the 1200
        // left to scroll is 50 per cent.
        target = {percent.x * kOutsideWidth / (kOutsideWidth - kOutsideViewWidth),
                  percent.y * kOutsideHeight / (kOutsideHeight - kOutsideViewHeight)};
    }
    // The world page sets no view here, so a scripted move does nothing on it.
    if (!view) return;
    // Zoom is reset first, because the outskirts formula counts with the map's unzoomed size.
    view->setZoomScale(1);
    view->scrollToPercentBothDirection(target, seconds, true);
}
