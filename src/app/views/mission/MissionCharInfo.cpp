/*
 * Shows one chapter of the campaign: its stages, its star total, its reward chests and the
 * player's energy. On entering the scene the window asks the server for the chapter, stores the
 * reply in PlayerData's MissionInfo and draws from that store through FreshChar(). A claimed chest
 * takes the same path: the reply changes the store first, then the window is redrawn. Replies
 * write to the store without needing the window, so one that was closed in the meantime loses just
 * the drawing. The energy line runs apart from this on its own timer.
 */
#include "app/views/mission/MissionCharInfo.h"

#include <algorithm>
#include <string>

#include "app/views/kit/ViewGlobals.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "app/data/gPve_buf.h"
#include "app/data/gPve_reward.h"
#include "app/data/gUIeffect.h"
#include "app/data/pve_mission.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/Animation.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/preLoad.h"
#include "app/views/mission/Mission.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/ItemInfo.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/troops/TroopsView.h"
#include "engine/ImageView.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/Text.h"
#include "engine/Widget.h"

// The latest window, held weakly. It is set in create() and again in onEnter(), and onExit()
// clears it.
std::weak_ptr<CharInfo> g_charInfo;

namespace {

using engine::Json;

constexpr int kStageEffect = 21;
constexpr engine::Color3B kDarkStar{10, 10, 10};
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kTakenGrey{110, 110, 110};
constexpr engine::Color4B kNeedRed{230, 10, 10, 255};
constexpr engine::Color4B kNeedWhite{255, 255, 255, 255};
constexpr float kEnergyInterval = 0.9f;
constexpr const char* kEnergyTimer = "CharInfo_energy";
// Chest pictures by state: not yet earned, claimable, taken.
constexpr const char* kChestPictures[] = {"res/pic/mission/campaign/chest_closed.png",
                                          "res/pic/mission/campaign/chest_ready.png",
                                          "res/pic/mission/campaign/chest_open.png"};

// A borrowed pointer, null while there is no player; callers check it and do not keep it.
PlayerData* player() { return PlayerData::hasInstance() ? PlayerData::getInstanse().get() : nullptr; }

const Json& basicData() {
    static const Json none;
    auto* pd = player();
    return pd ? pd->basicData : none;
}

// The stored record of a chapter; null when there is none.
const Json& chapterRecord(int chapter) {
    auto* pd = player();
    static const Json none;
    // Chapters are keyed by their number as text, so chapter 7 is under "7".
    return pd ? JsonRecord::field(pd->MissionInfo, std::to_string(chapter)) : none;
}

// Stars of stage m (entry m of starsVOs; 0 when missing).
long long stageStars(const Json& record, int stage) {
    const Json& list = JsonRecord::field(record, "starsVOs");
    // Stages count from 1 and the list from 0, so stage 3 reads entry 2. The test for stage < 1
    // comes before the cast, which would turn a negative stage into a huge index.
    if (!list.is_array() || stage < 1 || static_cast<size_t>(stage) > list.size()) return 0;
    return JsonRecord::getInt(list[static_cast<size_t>(stage - 1)], "count");
}

long long starTotal(const Json& record) {
    long long total = 0;
    const Json& list = JsonRecord::field(record, "starsVOs");
    if (list.is_array()) {
        for (const Json& e : list) total += JsonRecord::getInt(e, "count");
    }
    return total;
}

// The picture and name of a chest's content: an item's ("id") or a buff's.
struct Content {
    std::string icon;
    std::string nameKey;
};
// The key "id" looks in the item table and any other key in the buff table; an "id" missing among
// the items is not tried as a buff. When nothing is found both strings are empty, and drawChests()
// then leaves the picture as it is.
Content contentOf(const gPve_reward::Chest& chest) {
    if (chest.key == "id") {
        if (const auto* item = gItem::get(chest.id)) return {item->icon, item->name};
    } else if (const auto* buff = gPve_buf::get(chest.id)) {
        return {buff->icon, buff->name};
    }
    engine::logf("CharInfo: the chest content {}:{} is in no table", chest.key, chest.id);
    return {};
}

}  // namespace

std::shared_ptr<CharInfo> CharInfo::create(int chapter) {
    std::shared_ptr<CharInfo> window(new CharInfo());
    // A chapter out of range is moved to the nearest valid one, so 0 opens chapter 1.
    window->build(std::clamp(chapter, 1, gPve_reward::kChapters));
    g_charInfo = window;
    return window;
}

void CharInfo::build(int chapter) {
    chapter_ = chapter;
    // The store has to be an object before chapters can be looked up or written by key.
    if (auto* pd = player(); pd && !pd->MissionInfo.is_object()) pd->MissionInfo = Json::object();
    setName("CharInfo");
    frame_ = engine::LayoutLoader::load(kFrameLayout);
    content_ = engine::LayoutLoader::load(kLayout);
    if (frame_) addChild(frame_.root);
    if (content_) addChild(content_.root);
    if (frame_) {
        CardUtil::setText(frame_.find("text_title"), StringRes::text("main_plot"));
        std::weak_ptr<CharInfo> weak = std::static_pointer_cast<CharInfo>(ptr());
        if (auto close = frame_.find("btn_close")) {
            DialogUtil::addClickEvent(close, [weak] {
                if (auto w = weak.lock()) w->removeFromParent();
            });
        }
        // The frame's mask takes the touches meant for the map beneath.
        if (auto mask = frame_.find<engine::Widget>("panel_mask")) mask->setTouchEnabled(true);
    }
    // Without the content layout the window is just its frame; drawEnergy() and FreshChar() make
    // the same test and do nothing.
    if (!content_) return;
    CardUtil::setText(content_.find("Text_chapter"), StringRes::format("zhangjie", chapter_));
    // The row template stays in the layout for the grid's size only.
    if (auto tmpl = content_.find("Panel_Item")) tmpl->setVisible(false);
    // The energy is known locally and can show right away, while the stages and chests wait for
    // the reply to enter().
    drawEnergy();
}

void CharInfo::onEnter() {
    engine::Layer::onEnter();
    g_charInfo = std::static_pointer_cast<CharInfo>(ptr());
    enter();
    drawEnergy();
    // The timer holds a bare this, so onExit() has to unschedule it under the same name before the
    // window can go away.
    schedule([this](float) { drawEnergy(); }, kEnergyInterval, kEnergyTimer);
}

void CharInfo::onExit() {
    unschedule(kEnergyTimer);
    // A newer window may already have taken the pointer, and it must not lose it when this one
    // leaves.
    if (g_charInfo.lock().get() == this) g_charInfo.reset();
    engine::Layer::onExit();
}

void CharInfo::enter() {
    std::weak_ptr<CharInfo> weak = std::static_pointer_cast<CharInfo>(ptr());
    // Copied out so that the reply can be stored under the right chapter after the window is gone.
    const int chapter = chapter_;
    Connect::sendMsg(
        "PveAction", "openMission", Json{{"charId", chapter}},
        [weak, chapter](const Json& reply) {
            auto city = gWorldScene.lock();
            // Once the map has left the city the reply is dropped whole and not stored either.
            if (!city || !city->getChildByName(Mission::kName)) return;
            if (auto* pd = player()) {
                if (!pd->MissionInfo.is_object()) pd->MissionInfo = Json::object();
                // The reply replaces the whole stored record, including chest states that
                // getReward() wrote locally.
                pd->MissionInfo[std::to_string(chapter)] = reply;
            }
            // A window closed meanwhile keeps the record but draws nothing.
            auto window = weak.lock();
            if (window && window->isRunning()) window->FreshChar();
        },
        false);
}

void CharInfo::drawEnergy() {
    if (!content_) return;
    const Json& basic = basicData();
    std::string line = std::to_string(JsonRecord::getInt(basic, "energy")) + "/" + std::to_string(gMaxEnergy);
    // With no time left the line is just the energy and its maximum; otherwise the remaining time
    // follows in brackets.
    if (const int64_t left = JsonRecord::getInt(basic, "energyTime"); left > 0)
        line += "(" + StringTemp::toTime(static_cast<double>(left)) + ")";
    CardUtil::setText(content_.find("Text_energy"), line);
}

// Redraws all that depends on the chapter's stored record. The total is added up once here and
// passed on, so the star text and the chests agree. When all chests are taken, drawChests() can
// lead back here once through growList().
void CharInfo::FreshChar() {
    if (!content_) return;
    const Json& record = chapterRecord(chapter_);
    const long long total = starTotal(record);
    const std::string totalText = std::to_string(total) + "/" + std::to_string(gPve_reward::kChapterStars);
    if (const auto* row = gPve_reward::get(chapter_)) {
        if (auto badge = content_.find<engine::ImageView>("Image_badge")) badge->loadTexture(row->smallpic);
        CardUtil::setText(content_.find("Text_name"), StringRes::text(row->charname));
    }
    CardUtil::setText(content_.find("Text_star"), totalText);
    drawStages();
    drawChests(total);
}

engine::NodePtr CharInfo::takeRow() {
    // Once the pool is filled the rows come from it; until then each is a clone of the template.
    // build() hid that template, so the clone has to be made visible.
    if (preLoad::isFilled()) return preLoad::getPanel(kRowPool);
    auto tmpl = content_.find("Panel_Item");
    if (!tmpl) return nullptr;
    auto copy = tmpl->clone();
    copy->setVisible(true);
    return copy;
}

void CharInfo::drawStages() {
    auto list = content_.find<engine::ScrollView>("ScrollView_stage");
    if (!list) return;
    // The list is rebuilt from nothing on each call, so the old rows leave both the list and rows_
    // before new ones are taken.
    list->removeAllChildren();
    rows_.clear();
    preLoad::updateRelese();
    const Json& basic = basicData();
    const Json& record = chapterRecord(chapter_);
    const auto reached = gPve_reward::currentStage(basic);
    const std::string target(gUIeffect::effect(kStageEffect));
    std::weak_ptr<CharInfo> weak = std::static_pointer_cast<CharInfo>(ptr());
    for (int m = 1; m <= gPve_reward::kStages; ++m) {
        auto row = takeRow();
        // Running out of rows ends the loop early; the placing below goes by the rows actually
        // made, not by the number of stages.
        if (!row) break;
        row->setVisible(true);
        // Named by its stage, so that a stage can be found by name (the guide frames stage 1).
        row->setName("Panel_stage_" + std::to_string(m));
        list->addChild(row);
        rows_.push_back(row);
        auto picture = row->getChildByName("Image_stage");
        const auto* stage = pve_mission::get(chapter_, m);
        if (auto image = std::dynamic_pointer_cast<engine::ImageView>(picture)) {
            // If the stage or its unit is in no table, the picture keeps what it had.
            const auto* unit = stage ? Tank::get(stage->maintank) : nullptr;
            if (unit) image->loadTexture(unit->pic);
        }
        CardUtil::setText(row->getChildByName("Text_name"), StringRes::format("pve_stage_name", chapter_, m));
        const bool open = gPve_reward::stageOpen(basic, chapter_, m);
        if (auto lock = row->getChildByName("Image_lock")) lock->setVisible(!open);
        if (auto cover = row->getChildByName("Image_cover")) cover->setVisible(!open);
        const std::string key = pve_mission::key(chapter_, m);
        // The handler keeps the open state from this drawing, so a stage that opens later reacts
        // only after the next FreshChar().
        DialogUtil::addClickEvent(picture, [weak, key, open] {
            auto w = weak.lock();
            if (w && open) TroopsView::open(w, TroopsSetView::kStage, Json(key));
        });
        // The effect marks the one stage the player has reached, so in a window of another chapter
        // no stage carries it.
        if (reached && reached->first == chapter_ && reached->second == m) {
            Animation::playAnimation2(picture, target);
            std::weak_ptr<engine::Node> weakPicture = picture;
            if (preLoad::isFilled()) {
                // A pooled row can be used again after this window, so its release hook stops the
                // effect. The picture is held weakly there, so the hook does not keep it alive.
                preLoad::setOnRelease(row,
                                      [weakPicture, target] { Animation::stopAnimation(weakPicture.lock(), target); });
            }
        } else {
            // A row from the pool may have been the marked one in an earlier drawing, so both the
            // effect and its release hook are cleared.
            Animation::stopAnimation(picture, target);
            if (preLoad::isFilled()) preLoad::setOnRelease(row, {});
        }
        const long long stars = stageStars(record, m);
        for (int k = 1; k <= 3; ++k) {
            // The stars light up from the left: with 2 earned, the first and second are white and
            // the third is dark.
            if (auto star = row->getChildByName("Image_star_" + std::to_string(k)))
                star->setColor(stars >= k ? kWhite : kDarkStar);
        }
    }
    // Four columns from the top of the list.
    const engine::Size view = list->getContentSize();
    const engine::Size cell = rows_.empty() ? engine::Size{} : rows_.front()->getContentSize();
    // Rounds up, so a part-filled line counts as a whole one: with four columns 8 rows give (8 +
    // 3) / 4 = 2 lines and 9 rows give 3.
    const int lines = (static_cast<int>(rows_.size()) + kColumns - 1) / kColumns;
    // Never smaller than the view, so that a few lines hang from the top instead of sitting at the
    // bottom.
    const float height = std::max(view.height, cell.height * static_cast<float>(lines));
    list->setInnerContainerSize({view.width, height});
    for (size_t i = 0; i < rows_.size(); ++i) {
        const auto column = static_cast<float>(i % kColumns);
        const auto line = static_cast<float>(i / kColumns);
        rows_[i]->setAnchorPoint({0, 0});
        rows_[i]->setPosition(column * cell.width, height - (line + 1) * cell.height);
    }
    list->jumpToTop();
}

void CharInfo::drawChests(long long total) {
    auto box = content_.find("Panel_box");
    if (!box) return;
    const Json& rewards = JsonRecord::field(chapterRecord(chapter_), "pveRewardVO");
    int states[gPve_reward::kChests] = {};
    // One chest in any state but 2 is enough to keep the box on screen.
    bool allTaken = true;
    for (int k = 1; k <= gPve_reward::kChests; ++k) {
        states[k - 1] = static_cast<int>(JsonRecord::getInt(rewards, "reward" + std::to_string(k)));
        allTaken = allTaken && states[k - 1] == 2;
    }
    if (allTaken) {
        box->setVisible(false);
        // growList() calls FreshChar(), which comes through here again; the second pass hides the
        // box, finds the list already grown and stops.
        growList();
        return;
    }
    box->setVisible(true);
    CardUtil::setText(box->getChildByName("Text_boxstar"),
                      std::to_string(total) + "/" + std::to_string(gPve_reward::kChapterStars));
    const auto* row = gPve_reward::get(chapter_);
    const std::string rotating(gUIeffect::effect(gUIeffect::kRotatingGlow));
    std::weak_ptr<CharInfo> weak = std::static_pointer_cast<CharInfo>(ptr());
    for (int k = 1; k <= gPve_reward::kChests; ++k) {
        auto slot = box->getChildByName("Button_box_" + std::to_string(k));
        if (!slot || !row) continue;
        const int state = states[k - 1];
        if (auto need = std::dynamic_pointer_cast<engine::Text>(slot->getChildByName("Text_need"))) {
            const int needed = gPve_reward::starsNeeded(gPve_reward::conditionOf(*row, k));
            // A need of 0 or less leaves the text alone. Otherwise reaching the number is enough:
            // for a need of 16, a total of 15 shows red and 16 shows white.
            if (needed > 0) {
                need->setString(std::to_string(needed));
                need->setTextColor(total < needed ? kNeedRed : kNeedWhite);
            }
        }
        auto chestPicture = std::dynamic_pointer_cast<engine::ImageView>(slot->getChildByName("Image_chest"));
        // The state comes from stored data and is used as an index, so values outside the three
        // pictures are kept out.
        if (chestPicture && state >= 0 && state <= 2) chestPicture->loadTexture(kChestPictures[state]);
        auto image = std::dynamic_pointer_cast<engine::ImageView>(slot->getChildByName("Image_box"));
        if (state == 1) {
            Animation::playAnimation(chestPicture, rotating, true, 15);
        } else {
            // Needed after a claim: the chest goes from 1 to 2 and its glow from the last drawing
            // has to stop.
            Animation::stopAnimation(chestPicture, rotating);
        }
        if (image) image->setColor(state == 2 ? kTakenGrey : kWhite);
        const auto chest = gPve_reward::parseChest(gPve_reward::rewardOf(*row, k));
        if (!chest) {
            engine::logf("CharInfo: chest {} of chapter {} has no content", k, chapter_);
            // Skips the rest of this slot, so its content picture, count and click handler are not
            // set in this pass.
            continue;
        }
        const Content content = contentOf(*chest);
        if (image && !content.icon.empty()) image->loadTexture(content.icon);
        auto count = slot->getChildByName("Text_count");
        if (chest->twoParts) {
            if (count) count->setVisible(true);
            // The count may be absent even here; the text then shows with what it already holds.
            if (chest->count) CardUtil::setText(count, "x" + std::to_string(*chest->count));
        } else if (count) {
            count->setVisible(false);
        }
        const int kind = chest->twoParts ? kChestItem : kChestBuff;
        const int id = chest->id;
        // For a buff the number runs 1 to 3 and starts over with each group of three ids: ids 1, 2
        // and 3 give 1, 2 and 3, and id 4 gives 1 again.
        const long long shownCount = chest->twoParts ? chest->count.value_or(0) : (id - 1) % 3 + 1;
        // State and content are those of this drawing. A claimable chest sends the claim, and a
        // chest in any other state shows what is inside; the redraw after a claim sets a handler
        // that carries state 2.
        DialogUtil::addClickEvent(slot, [weak, k, kind, id, state, shownCount] {
            auto w = weak.lock();
            if (!w) return;
            if (state == 1) {
                w->getReward(k, kind, id);
            } else {
                ItemInfo::show(w, kind == kChestItem ? ItemInfo::kItem : ItemInfo::kPveBuff, id, shownCount);
            }
        });
    }
}

void CharInfo::growList() {
    if (grown_) return;
    // Set before FreshChar() is called below, since that call leads back here; without it the two
    // would call each other endlessly and the list would grow each time.
    grown_ = true;
    auto box = content_.find("Panel_box");
    // The list and its background gain the height the hidden box gave up: a list of 500 with a box
    // of 120 becomes 620.
    const float extra = box ? box->getContentSize().height : 0;
    for (const char* name : {"ScrollView_stage", "Image_listbg"}) {
        auto node = content_.find(name);
        if (!node) continue;
        engine::Size size = node->getContentSize();
        size.height += extra;
        node->setContentSize(size);
    }
    // The rows were placed for the old height, so they are laid out again for the new one.
    FreshChar();
}

// Claims one chest, counted from 1. The kind and id are not sent; they serve to name the reward in
// the message once the reply is in.
void CharInfo::getReward(int chest, int kind, int id) {
    std::weak_ptr<CharInfo> weak = std::static_pointer_cast<CharInfo>(ptr());
    const int chapter = chapter_;
    Connect::sendMsg("PveAction", "getCharReward", Json{{"charId", chapter}, {"rewardId", chest}},
                     [weak, chapter, chest, kind, id](const Json& reply) {
                         // Any other state changes nothing, so the chest stays claimable in the
                         // store and on screen.
                         if (JsonRecord::getInt(reply, "state") != 1) return;
                         auto* pd = player();
                         if (!pd) return;
                         if (!pd->MissionInfo.is_object()) pd->MissionInfo = Json::object();
                         Json& record = pd->MissionInfo[std::to_string(chapter)];
                         // The record or its rewards may be missing or of another type, so each
                         // level is made an object before the chest is written into it.
                         if (!record.is_object()) record = Json::object();
                         if (!record["pveRewardVO"].is_object()) record["pveRewardVO"] = Json::object();
                         // Marks the chest as taken in the store, where drawChests() reads it, so
                         // the chapter need not be requested again.
                         record["pveRewardVO"]["reward" + std::to_string(chest)] = 2;
                         pd->applyPlayerInfo(JsonRecord::field(reply, "playerInfoVO"));
                         std::string name;
                         if (kind == kChestItem) {
                             // An id found in no table leaves the name empty and the message shows
                             // without it.
                             if (const auto* item = gItem::get(id)) name = StringRes::text(item->name);
                         } else if (const auto* buff = gPve_buf::get(id)) {
                             name = StringRes::text(buff->name);
                         }
                         FlyWordPrompt::prompt(StringRes::text("get_reward") + name);
                         // The store and the message are already done by now; a window that has
                         // closed or left the scene skips just the redraw.
                         if (auto w = weak.lock(); w && w->isRunning()) w->FreshChar();
                     });
}
