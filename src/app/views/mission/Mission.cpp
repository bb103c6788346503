/*
 * Draws the campaign map on a layout that outlives each map and keeps it in step with the player's
 * data. create() removes any earlier map, build() attaches the kept layout and wires the buttons
 * and the buff push, and entering the scene triggers the first redraw(). A buff push updates
 * PlayerData and then redraws the map if it still exists. Since the layout is shared from one map
 * to the next, onExit() takes the effects off it again. gOpen names the current map and decides in
 * cleanup() who may unregister the push.
 */
#include "app/views/mission/Mission.h"

#include <random>
#include <string>

#include "app/data/gPve_buf.h"
#include "app/data/gPve_reward.h"
#include "app/data/gUIeffect.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/views/kit/Animation.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/KeptOnce.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/kit/showShader.h"
#include "app/views/mission/MissionCharInfo.h"
#include "app/views/mission/PveBufInfo.h"
#include "app/views/public/ViewManager.h"
#include "engine/Actions.h"
#include "engine/ImageView.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/Text.h"

namespace {

constexpr int kTargetEffect = 29;
constexpr int kArrowEffect = 22;
constexpr int kArrowLandedEffect = 27;
constexpr const char* kArrowName = "Mission_red_arrow";
constexpr const char* kArrowLandedName = "Mission_red_arrow_play";
constexpr engine::Color3B kGreyBuff{120, 120, 120};
constexpr engine::Color3B kWhite{255, 255, 255};
// Half the map's height: a chapter at or above it shows with the top end.
constexpr float kHalfHeight = 614.5f;

// Weak, so it does not keep a removed map alive; build() sets it and cleanup() clears it.
std::weak_ptr<Mission> gOpen;
Mission::Random gRandom;

int randomIn(int lo, int hi) {
    if (gRandom) return gRandom(lo, hi);
    // The generator is static, so it is seeded once and goes on from call to call. Both ends are
    // included: randomIn(-300, 300) can give -300 and 300.
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(lo, hi)(engine);
}

std::string chapterPanel(int n) { return "Panel_char_" + std::to_string(n); }

const engine::Json& basicData() {
    static const engine::Json none;
    return PlayerData::hasInstance() ? PlayerData::getInstanse()->basicData : none;
}

}  // namespace

void Mission::preLoad() {
    keptOf<engine::LayoutResult, Mission>().loadOnce([] { return loadedLayout(kLayout); });
}

const engine::LayoutResult* Mission::layout() { return keptOf<engine::LayoutResult, Mission>().get(); }

std::shared_ptr<Mission> Mission::create() {
    preLoad();
    const auto* kept = layout();
    if (!kept) {
        engine::logf("Mission: the layout {} did not load; no map opens", kLayout);
        return nullptr;
    }
    // The earlier map has to go before build(), since both would show the same layout root and
    // register the same push name.
    if (auto old = gOpen.lock()) old->removeFromParent();
    std::shared_ptr<Mission> map(new Mission());
    map->layout_ = kept;
    map->build();
    return map;
}

std::shared_ptr<Mission> Mission::current() { return gOpen.lock(); }

void Mission::freshBuf() {
    if (auto map = gOpen.lock()) {
        map->redraw();
    } else {
        engine::log("Mission: freshBuf without an open map; nothing to redraw");
    }
}

void Mission::setRandom(Random random) { gRandom = std::move(random); }

void Mission::resetForTests() {
    if (auto map = gOpen.lock()) map->removeFromParent();
    gOpen.reset();
    keptOf<engine::LayoutResult, Mission>().reset();
}

void Mission::build() {
    setName(kName);
    const auto& root = layout_->root;
    // The kept root may still hang under an earlier map, so it is detached before it is added
    // here.
    if (root->getParent()) root->removeFromParent(false);
    addChild(root);
    gOpen = std::static_pointer_cast<Mission>(ptr());
    std::weak_ptr<Mission> weak = gOpen;
    Connect::register_(kBuffPush, [weak](const engine::Json& data, int) {
        // The player data takes the push even when the map is gone; only the redraw needs a living
        // map.
        if (PlayerData::hasInstance()) PlayerDataBuild::SetPveBuff(*PlayerData::getInstanse(), data);
        if (auto map = weak.lock()) map->redraw();
    });
    if (auto button = layout_->find("Button_close")) {
        DialogUtil::addClickEvent(button, [weak] {
            if (auto map = weak.lock()) map->close();
        });
    }
    for (int n = 1; n <= kChapters; ++n) {
        if (auto panel = layout_->find(chapterPanel(n))) {
            DialogUtil::addClickEvent(panel, [weak, n] {
                auto map = weak.lock();
                // The open chapters are counted at the click, not at build time, so a chapter
                // reached while the map is showing can be entered without new handlers.
                if (map && n <= gPve_reward::openChapters(basicData())) map->enterInChar(n);
            });
        }
    }
    ViewManager::OpenView(ptr());
}

void Mission::onEnter() {
    engine::Layer::onEnter();
    redraw();
}

void Mission::onExit() {
    // The effects sit on the kept layout, not on this map, so without this the next map would
    // start with the old arrow and chapter marker.
    clearMarkers();
    engine::Layer::onExit();
}

void Mission::cleanup() {
    // The handler is this map's only while it is the open one: a newer map has its own.
    if (gOpen.lock().get() == this) {
        Connect::unregister(kBuffPush);
        gOpen.reset();
    }
    engine::Layer::cleanup();
}

void Mission::close() {
    std::weak_ptr<Mission> weak = std::static_pointer_cast<Mission>(ptr());
    // Removal waits for the slide to end, and the weak pointer covers a map that was removed
    // during it.
    NodeTranslator::transDown(ptr(), [weak] {
        if (auto map = weak.lock()) map->removeFromParent();
    });
}

std::shared_ptr<CharInfo> Mission::enterInChar(int chapter) {
    // Only the range is checked here: 0 and 22 give null, while a chapter the player has not
    // reached still gets its window. The click handlers in build() do the check on progress.
    if (chapter < 1 || chapter > kChapters) {
        engine::logf("Mission: no chapter {}", chapter);
        return nullptr;
    }
    auto window = CharInfo::create(chapter);
    addChild(window, 10);
    return window;
}

void Mission::redraw() {
    drawBuffs();
    drawChapters();
    scrollToCurrent();
    placeArrow();
}

void Mission::drawBuffs() {
    if (!PlayerData::hasInstance()) return;
    std::weak_ptr<Mission> weak = std::static_pointer_cast<Mission>(ptr());
    for (const PveBuffVO& buff : PlayerData::getInstanse()->pve_Buffs) {
        // Buffs of other types have no icon on the strip and are passed over.
        if (buff.type < 1 || buff.type > 7) continue;
        auto icon = layout_->find<engine::ImageView>("Image_buff_" + std::to_string(buff.type));
        if (!icon) continue;
        if (const auto* row = gPve_buf::get(static_cast<int>(buff.realId))) icon->loadTexture(row->icon);
        icon->setColor(buff.level <= 0 ? kGreyBuff : kWhite);
        // The handler holds a copy of the buff as it is now, so a changed level reaches the info
        // window only after another redraw.
        DialogUtil::addClickEvent(icon, [weak, buff] {
            if (auto map = weak.lock()) PveBufInfo::show(map, buff);
        });
    }
}

void Mission::drawChapters() {
    const engine::Json& basic = basicData();
    const int reached = gPve_reward::openChapters(basic);
    const std::string target(gUIeffect::effect(kTargetEffect));
    for (int n = 1; n <= kChapters; ++n) {
        auto panel = layout_->find(chapterPanel(n));
        if (!panel) continue;
        auto anchor = panel->getChildByName("Node_progress");
        if (n == reached) {
            Animation::playAnimation2(anchor, target);
        } else {
            // Stopping it on the other chapters is what moves the marker: when the player goes
            // from chapter 5 to 6, the next redraw clears 5 and marks 6.
            Animation::stopAnimation(anchor, target);
        }
        if (auto icon = panel->getChildByName("Image_icon")) {
            if (n <= reached) {
                showShader::AlltoNormal(icon);
            } else {
                showShader::AlltoGray(icon);
            }
        }
        if (const auto* row = gPve_reward::get(n)) {
            if (auto badge = std::dynamic_pointer_cast<engine::ImageView>(panel->seekNodeByName("Image_badge")))
                badge->loadTexture(row->smallpic);
        }
        // Stars earned out of the chapter's full count, for example "12/48".
        if (auto stars = std::dynamic_pointer_cast<engine::Text>(panel->seekNodeByName("Text_star")))
            stars->setString(std::to_string(gPve_reward::chapterStars(basic, n)) + "/" + std::to_string(kChapterStars));
    }
}

void Mission::scrollToCurrent() {
    auto view = layout_->find<engine::ScrollView>("ScrollView_map");
    auto panel = layout_->find(chapterPanel(gPve_reward::openChapters(basicData())));
    if (!view || !panel) return;
    const engine::Size& size = panel->getContentSize();
    // Half the size is added because the panel's position is taken as its lower left corner.
    const engine::Vec2 centre{panel->getPositionX() + size.width / 2, panel->getPositionY() + size.height / 2};
    // The vertical end by the panel's height on the map; horizontally the
    // chapter is brought to the middle (kept within the map's ends).
    const float horizontal = view->getPercentToShow(centre).x;
    // A panel at height 700 is past 614.5 and gets 0, the top end; one at 300 gets 100, the bottom
    // end.
    view->jumpToPercentBothDirection({horizontal, panel->getPositionY() >= kHalfHeight ? 0.0f : 100.0f});
}

void Mission::placeArrow() {
    auto view = layout_->find<engine::ScrollView>("ScrollView_map");
    auto panel = layout_->find(chapterPanel(gPve_reward::openChapters(basicData())));
    if (!view || !panel) return;
    const auto& inner = view->getInnerContainer();
    // Both the flying and the landed arrow are removed by name first, so repeated redraws do not
    // pile up arrows.
    inner->removeChildByName(kArrowName);
    inner->removeChildByName(kArrowLandedName);
    engine::Vec2 spot = panel->getPosition();
    // The anchor's position is relative to its panel, so the two are added to get the landing spot
    // on the map.
    if (auto anchor = panel->getChildByName("Node_progress")) spot = spot + anchor->getPosition();
    auto arrow = Animation::createAnimation(gUIeffect::effect(kArrowEffect));
    if (!arrow) return;
    // Gives a random point around the landing spot. For a spot at (1000, 600), x falls between 700
    // and 1300 and y between 100 and 1100. It is called for the start and for two stops on the
    // way.
    auto offsetPoint = [spot] {
        return engine::Vec2{spot.x + static_cast<float>(randomIn(-300, 300)),
                            spot.y + static_cast<float>(randomIn(-500, 500))};
    };
    arrow->setPosition(offsetPoint());
    const engine::Vec2 second = offsetPoint();
    const engine::Vec2 third = offsetPoint();
    inner->addChild(arrow, 20, kArrowName);
    std::weak_ptr<engine::Node> weakInner = inner;
    std::weak_ptr<engine::Node> weakArrow = arrow;
    // Three moves of 0.2 seconds, each followed by a pause of 0.2, bring the arrow to the spot,
    // and after 1.2 seconds the landed effect replaces it. The callback belongs to an action the
    // arrow itself runs, so a strong pointer to the arrow in it would be a cycle that keeps the
    // arrow alive.
    arrow->runAction(engine::Sequence::create(
        {engine::MoveTo::create(0.2f, second), engine::DelayTime::create(0.2f), engine::MoveTo::create(0.2f, third),
         engine::DelayTime::create(0.2f), engine::MoveTo::create(0.2f, spot), engine::DelayTime::create(0.2f),
         engine::CallFunc::create([weakInner, weakArrow, spot] {
             auto in = weakInner.lock();
             if (!in) return;
             if (auto a = weakArrow.lock()) a->removeFromParent();
             if (auto landed = Animation::createAnimation(gUIeffect::effect(kArrowLandedEffect))) {
                 landed->setPosition(spot);
                 in->addChild(landed, 20, kArrowLandedName);
             }
         })}));
}

// Undoes what drawChapters() and placeArrow() put on the kept layout; the icon shading, pictures
// and star texts stay, since each redraw sets them anew.
void Mission::clearMarkers() {
    if (!layout_) return;
    const std::string target(gUIeffect::effect(kTargetEffect));
    for (int n = 1; n <= kChapters; ++n) {
        if (auto panel = layout_->find(chapterPanel(n)))
            Animation::stopAnimation(panel->getChildByName("Node_progress"), target);
    }
    if (auto view = layout_->find<engine::ScrollView>("ScrollView_map")) {
        view->getInnerContainer()->removeChildByName(kArrowName);
        view->getInnerContainer()->removeChildByName(kArrowLandedName);
    }
}
