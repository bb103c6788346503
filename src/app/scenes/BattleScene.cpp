#include "app/scenes/BattleScene.h"

#include "app/BattleCfg.h"
#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/util/JsonRecord.h"
#include "app/views/guide/NoviceGuide.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Text.h"

namespace {

using engine::Json;
using JsonRecord::getInt;

constexpr const char* kRoundTimer = "BattleScene:rounds";
constexpr const char* kIntroTimer = "BattleScene:intro";

bool validSide(int64_t side) { return side == 1 || side == 2; }
bool validIndex(int64_t index) { return index >= 1 && index <= BattleScene::kSlots; }

int clampCount(int64_t v) {
    if (v < 0) return 0;
    return v > 1000000000 ? 1000000000 : static_cast<int>(v);
}

std::vector<BattleScene::Slot> readSlots(const Json& list, const char* side) {
    std::vector<BattleScene::Slot> slots(BattleScene::kSlots);
    if (!list.is_array()) return slots;
    for (const auto& s : list) {
        const int64_t index = getInt(s, "index");
        if (!s.is_object() || !validIndex(index)) {
            engine::logf("BattleScene: a {} slot without a slot number 1 to 6 is left out", side);
            continue;
        }
        auto& slot = slots[static_cast<size_t>(index - 1)];
        slot.present = true;
        slot.baseId = static_cast<int>(getInt(s, "baseId"));
        slot.num = clampCount(getInt(s, "num"));
    }
    return slots;
}

std::vector<BattleScene::Round> readRounds(const Json& list) {
    std::vector<BattleScene::Round> rounds;
    if (!list.is_array()) return rounds;
    bool skipped = false;
    for (const auto& r : list) {
        BattleScene::Round round;
        const Json& shots = JsonRecord::field(r, "atkInfos");
        if (shots.is_array()) {
            for (const auto& shot : shots) {
                const Json& aims = JsonRecord::field(shot, "aims");
                if (!aims.is_array()) continue;
                for (const auto& a : aims) {
                    const int64_t side = getInt(a, "aimType");
                    const int64_t index = getInt(a, "index");
                    if (!validSide(side) || !validIndex(index)) {
                        skipped = true;
                        continue;
                    }
                    round.aims.push_back({static_cast<int>(side), static_cast<int>(index),
                                          clampCount(getInt(a, "hurt")), clampCount(getInt(a, "remain")),
                                          static_cast<int>(getInt(a, "type"))});
                }
            }
        }
        rounds.push_back(std::move(round));
    }
    if (skipped) engine::log("BattleScene: hits aimed at no side or slot were left out");
    return rounds;
}

std::string unitName(int baseId) {
    if (const auto* row = Tank::get(baseId)) {
        if (auto text = StringRes::get(row->name)) return *text;
    }
    return "#" + std::to_string(baseId);
}

void setText(const engine::LayoutResult& content, const std::string& name, const std::string& text) {
    if (auto t = content.find<engine::Text>(name)) t->setString(text);
}

}  // namespace

std::shared_ptr<BattleScene> BattleScene::create(const Json& data) {
    auto layer = std::shared_ptr<BattleScene>(new BattleScene());
    layer->setName(kName);
    const Json& res = JsonRecord::field(data, "res");
    layer->fromReply_ = res.is_object();
    layer->report_ = layer->fromReply_ ? res : (data.is_object() ? data : Json::object());
    if (!data.is_object()) engine::log("BattleScene: the battle report is not an object; nothing to replay");
    const Json& r = layer->report_;
    layer->isGuide_ = JsonRecord::getBool(r, "isGuide");
    layer->atkName_ = JsonRecord::getText(r, "atkName");
    layer->defName_ = JsonRecord::getText(r, "defName");
    layer->maxRound_ = clampCount(getInt(r, "maxRound"));
    layer->atker_ = readSlots(JsonRecord::field(r, "atker"), "attacker");
    layer->defer_ = readSlots(JsonRecord::field(r, "defer"), "defender");
    layer->rounds_ = readRounds(JsonRecord::field(r, "rounds"));
    layer->build();
    return layer;
}

void BattleScene::build() {
    content_ = engine::LayoutLoader::load(kLayout);
    if (!content_) return;
    addChild(content_.root);
    setText(content_, "Text_atkName", atkName_);
    setText(content_, "Text_defName", defName_);
    setText(content_, "Text_round", "0/" + std::to_string(maxRound_));
    if (auto general = content_.find<engine::Button>("Button_general")) {
        // The guide's battle has no generals to show.
        general->setEnabled(!isGuide_);
        general->setBright(!isGuide_);
    }
    for (int side = 1; side <= 2; ++side) {
        for (int i = 1; i <= kSlots; ++i) drawSlot(side, i);
    }
}

void BattleScene::drawSlot(int side, int index) {
    if (!content_ || !validSide(side) || !validIndex(index)) return;
    const std::string path = std::string(side == 1 ? "atk_" : "def_") + std::to_string(index);
    auto box = content_.find(path);
    if (!box) return;
    const Slot& slot = slots(side)[static_cast<size_t>(index - 1)];
    box->setVisible(slot.present);
    if (!slot.present) return;
    setText(content_, path + "/Text_name", unitName(slot.baseId));
    setText(content_, path + "/Text_num", std::to_string(slot.num));
    // A destroyed stack stays on its slot, greyed.
    box->setGrey(slot.num == 0);
    box->setOpacity(slot.num == 0 ? 120 : 255);
}

void BattleScene::pushScene(Callback callback) {
    auto scene = engine::Director::getInstance().getRunningScene();
    if (!scene) {
        engine::log("BattleScene: no running scene to show the battle on");
        return;
    }
    if (pushed_) return;
    pushed_ = true;
    callback_ = std::move(callback);
    for (const auto& child : scene->getChildren()) {
        if (child.get() == this || !child->isVisible()) continue;
        child->setVisible(false);
        hidden_.push_back(child);
    }
    scene->addChild(ptr(), kZOrder, kName);
    IS_BATTLING = true;
    if (!isGuide_) {
        std::weak_ptr<BattleScene> weak = std::static_pointer_cast<BattleScene>(ptr());
        scheduleOnce(
            [weak](float) {
                if (auto self = weak.lock()) self->playUnitsAction();
            },
            kIntroSeconds, kIntroTimer);
    }
}

void BattleScene::playUnitsAction() {
    if (started_ || over_) return;
    started_ = true;
    unschedule(kIntroTimer);
    std::weak_ptr<BattleScene> weak = std::static_pointer_cast<BattleScene>(ptr());
    schedule(
        [weak](float) {
            if (auto self = weak.lock()) self->playRound();
        },
        kRoundSeconds, kRoundTimer);
}

void BattleScene::playRound() {
    if (over_) return;
    if (played_ >= roundCount()) {
        unschedule(kRoundTimer);
        gameOver(false);
        return;
    }
    const Round& round = rounds_[static_cast<size_t>(played_)];
    ++played_;
    for (const auto& aim : round.aims) {
        auto& side = aim.side == 1 ? atker_ : defer_;
        auto& slot = side[static_cast<size_t>(aim.index - 1)];
        if (!slot.present) continue;
        slot.num = aim.remain;
        drawSlot(aim.side, aim.index);
    }
    const int shown = maxRound_ > 0 ? maxRound_ : roundCount();
    setText(content_, "Text_round", std::to_string(played_) + "/" + std::to_string(shown));
}

void BattleScene::gameOver(bool skipped) {
    if (over_) return;
    over_ = true;
    unschedule(kRoundTimer);
    unschedule(kIntroTimer);
    if (isGuide_) {
        NoviceGuide::firstBattleEnd(skipped);
        return;
    }
    if (fromReply_) engine::log("BattleScene: the result panel comes with the battle screens; closing the replay");
    popScene();
}

void BattleScene::restoreScene() {
    for (const auto& weak : hidden_) {
        if (auto n = weak.lock()) n->setVisible(true);
    }
    hidden_.clear();
    IS_BATTLING = false;
}

void BattleScene::popScene() {
    if (!pushed_ || popped_) return;
    popped_ = true;
    auto self = ptr();  // held while it leaves its parent
    unschedule(kRoundTimer);
    unschedule(kIntroTimer);
    removeFromParent();
    restoreScene();
    auto callback = std::move(callback_);
    callback_ = nullptr;
    if (callback) callback();
}

void BattleScene::onExit() {
    // Gone with its scene (or removed by someone else): the flag and the
    // hidden children must not stay behind; the callback does not run.
    if (pushed_ && !popped_) {
        popped_ = true;
        restoreScene();
    }
    engine::Layer::onExit();
}
