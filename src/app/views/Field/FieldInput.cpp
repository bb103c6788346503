/*
 * Turns touches on the world map into map movement, tile dialogs and base relocations. The layer's
 * listener drags the map, while a listener on the tile decides whether a touch was a tap and
 * passes the cell's id to onTileTapped. That reads the cached record and opens the dialog for its
 * kind, or for empty ground starts the chain relocate, askRelocation, sendTransfer. The tile and
 * relocation callbacks hold the map weakly and do nothing once it is gone.
 */
#include <fmt/format.h>

#include <cmath>

#include "app/cfg/MusicAndEffect.h"
#include "app/cfg/StringRes.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/Field/Field.h"
#include "app/views/Field/TileDialogs.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/vip/Recharge.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Widget.h"

namespace {

using engine::Json;
using engine::NodePtr;

// A tap moves less than this (design pixels).
constexpr float kTapLength = 50;
// Float slack: a touch of exactly g_ClickTime on the clock is not a tap.
constexpr double kClockSlack = 1e-9;

float getTouchLen(const engine::Vec2& a, const engine::Vec2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The dialog joins the scene before initData fills it. Without a city scene initData still runs,
// but the dialog gets no parent here and stays unseen.
template <class Dialog>
void openDialog(const Json& record) {
    MyAudio::PlayEffect(MusicAndEffect::btnEffect);
    auto dialog = Dialog::create();
    if (auto city = gWorldScene.lock()) {
        city->addChild(dialog);
    } else {
        engine::log("Field: no main city scene for the tile's dialog");
    }
    dialog->initData(record);
}

}  // namespace

void Field::wireTouches() {
    auto listener = std::make_shared<engine::TouchListener>();
    listener->swallow = false;
    listener->onBegan = [this](engine::Touch&) {
        touchBegin_ = true;
        showCoordinate();
        return true;
    };
    listener->onMoved = [this](engine::Touch& touch) {
        const engine::Vec2 delta{touch.location.x - touch.previous.x, touch.location.y - touch.previous.y};
        // The map position moves against the finger: a drag from x 300 to 320 gives a delta of 20
        // and takes the position from 1000 to 980. autoRemoveRes then drops tiles outside the
        // window.
        MoveToPixel(double(mapPosition_.x) - delta.x, double(mapPosition_.y) - delta.y);
        autoRemoveRes();
        freshLittleMapPosition();
        doArrow();
        showCoordinate();
    };
    listener->onEnded = [this](engine::Touch&) {
        // The flag is cleared below, so a second end without a new begin leaves getdataTime_
        // alone.
        if (touchBegin_) getdataTime_ = g_MoveTime;
        autoRemoveRes();
        touchBegin_ = false;
        hideCoordinate();
    };
    setTouchListener(listener);
}

// A node that is no widget gets no tap test. The start time is shared by the calls of this one
// listener, -1 meaning that no touch is under way. The id is captured instead of the record, so a
// tap sees what the cache holds at that moment.
void Field::wireTile(const NodePtr& tile, int64_t id) {
    auto widget = engine::nodeCast<engine::Widget>(tile);
    if (!widget) return;
    std::weak_ptr<Field> weak = std::static_pointer_cast<Field>(ptr());
    // The engine's clock, so that the virtual clock of tests drives it too.
    auto began = std::make_shared<double>(-1);
    widget->addTouchEventListener([weak, id, began](engine::Widget* w, engine::TouchEventType type) {
        const double now = engine::Clock::instance().now();
        if (type == engine::TouchEventType::BEGAN) {
            *began = now;
            return;
        }
        if (type == engine::TouchEventType::MOVED) return;
        if (type == engine::TouchEventType::CANCELED) {
            *began = -1;
            return;
        }
        // An end without a begin still finds -1 and is never quick.
        const bool quick = *began >= 0 && now - *began < g_ClickTime - kClockSlack;
        *began = -1;
        // The limit itself is already a drag: a shift of 30 by 40 has length 50 and opens nothing.
        if (!quick || getTouchLen(w->getTouchBeganPosition(), w->getTouchEndPosition()) >= kTapLength) return;
        if (auto self = weak.lock()) self->onTileTapped(id);
    });
}

void Field::onTileTapped(int64_t id) {
    const Json* found = cached(id);
    if (!found) return;
    // Copied, so the record stays whole even if the calls below change the cache.
    const Json record = *found;
    const int64_t resType = JsonRecord::getInt(record, "resType");
    const int64_t playerId = JsonRecord::getInt(record, "playerId");
    if (resType == 0 && playerId == 0) {
        relocate(static_cast<int>(JsonRecord::getInt(record, "x")), static_cast<int>(JsonRecord::getInt(record, "y")),
                 tileOf(id));
    } else if (resType >= 1 && resType <= 5) {
        openDialog<ResourceInfo>(record);
    } else if (resType >= 6) {
        // Past this branch a kind of 0 means a player's base, since empty ground was handled
        // first; a negative kind falls through to the log.
        openDialog<WorldNpc>(record);
    } else if (resType == 0) {
        const int64_t own = JsonRecord::getInt(PlayerData::getInstanse()->basicData, "playerId");
        if (playerId == own) {
            openDialog<MySelfInfo>(record);
        } else {
            openDialog<ElsePersonInfo>(record);
        }
    } else {
        engine::logf("Field: cell {} of kind {} opens nothing", id, resType);
    }
}

// Marks the tile, then asks from changeColor's callback, once the mark is off again. The mark is
// held weakly because the tile may be removed meanwhile; the coordinates are captured, so the
// question does not need the tile.
void Field::relocate(int x, int y, const NodePtr& tile) {
    if (!tile) return;
    auto highlight = engine::Sprite::create(kHighlight);
    highlight->setScaleX(1.5f);
    highlight->setScaleY(0.8f);
    const auto& size = tile->getContentSize();
    highlight->setPosition(size.width / 2, size.height / 2);
    tile->addChild(highlight);
    std::weak_ptr<Field> weak = std::static_pointer_cast<Field>(ptr());
    std::weak_ptr<engine::Node> shown = highlight;
    NodeTranslator::changeColor(highlight, [weak, shown, x, y] {
        if (auto h = shown.lock()) h->removeFromParent();
        if (auto self = weak.lock()) self->askRelocation(x, y);
    });
}

// Picks one of three questions: pay with an item, pay with gold, or recharge. Nothing is sent
// before the player confirms.
void Field::askRelocation(int x, int y) {
    std::weak_ptr<Field> weak = std::static_pointer_cast<Field>(ptr());
    auto send = [weak, x, y](int type) {
        return [weak, x, y, type] {
            if (auto self = weak.lock()) self->sendTransfer(x, y, type);
        };
    };
    const std::string title = StringRes::text("notice");
    const std::string ok = StringRes::text("ok");
    const std::string cancel = StringRes::text("cancel");
    // Items before gold, even when the gold would do.
    if (JsonRecord::getInt(data_, "count") > 0) {
        PromptView::type2(title, StringRes::format("world_goto1", 1), ok, cancel, send(kPayItem));
        return;
    }
    const long long gold = PlayerData::getInstanse()->basic().gold;
    if (gold >= kRelocationGold) {
        PromptView::type2(title, StringRes::format("world_goto2", kRelocationGold), ok, cancel, send(kPayGold));
        return;
    }
    // The text names the shortfall, not the price: a player 30 gold short reads 30.
    PromptView::type2(title, StringRes::format("world_goto3", kRelocationGold - gold), ok, cancel,
                      [] { Recharge::show(gWorldScene.lock()); });
}

// Nothing changes locally until the reply arrives. The item count stored then is the one
// askRelocation reads next time.
void Field::sendTransfer(int x, int y, int type) {
    std::weak_ptr<Field> weak = std::static_pointer_cast<Field>(ptr());
    Connect::sendMsg(
        kWorldAction, kTransferBase, Json{{"x", x}, {"y", y}, {"type", type}}, [weak, x, y](const Json& reply) {
            auto self = weak.lock();
            if (!self) return;
            auto pd = PlayerData::getInstanse();
            if (auto items = JsonRecord::toIntIfAny(JsonRecord::field(reply, "itemsCount"))) {
                self->data_["count"] = *items;
            } else {
                engine::log("Field: the transferBase reply has no itemsCount; the count stays");
            }
            if (auto gold = JsonRecord::toIntIfAny(JsonRecord::field(reply, "gold"))) {
                pd->setBasicField("gold", *gold);
            } else {
                engine::log("Field: the transferBase reply has no gold; the gold stays");
            }
            // The new place comes from the request, not from the reply. It is set before getData,
            // so a reload that reads the player's position finds the new one; the prompt waits for
            // getData's callback.
            pd->setBasicField("x", x);
            pd->setBasicField("y", y);
            const std::string where = fmt::format("({},{})", x, y);
            self->getData(true, true, [where] { FlyWordPrompt::prompt(StringRes::text("base_goto1") + where); });
        });
}
