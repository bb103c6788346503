/*
 * Runs a draw window for two featured units, with data_ as the server's record behind the prices,
 * bars and buttons. show fetches the record and builds the window from it. draw sends a request,
 * stores the reply in data_ and passes the rewards to showResult, whose timed chain announces them
 * and ends in endDrawing. While that chain runs, isDrawing blocks draws and installs, and the bars
 * follow the running counts in bindings_ rather than data_. updateView then sets both from data_
 * again.
 */
#include "app/views/activity/GoldTank.h"

#include <algorithm>

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/showShader.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/SpecialView.h"
#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

using Json = engine::Json;

// The range is checked before the cast to int; otherwise an id such as 4294967297 would wrap to 1
// and find the wrong unit.
const Tank::Row* unitOf(int64_t id) { return id > 0 && id < INT32_MAX ? Tank::get(static_cast<int>(id)) : nullptr; }

std::string unitName(int64_t id) {
    const Tank::Row* row = unitOf(id);
    // An unknown unit gives an empty name, so the texts built from it still work.
    return row ? StringRes::text(row->name) : std::string();
}

const Json& tanksOf(const Json& data) { return JsonRecord::field(data, "tanks"); }

// Returns a copy, so a caller's record does not change when a reply replaces data_. A missing or
// malformed entry gives an empty object, which has no id to install and no templateId to bind.
Json tankAt(const Json& data, size_t i) {
    const Json& tanks = tanksOf(data);
    return tanks.is_array() && i < tanks.size() && tanks[i].is_object() ? tanks[i] : Json::object();
}

constexpr const char* kDrawButtons[] = {"btn_free", "btn_single", "btn_ten"};

}  // namespace

std::string GoldTank::vipIcon(int64_t lv) {
    // Levels beyond the ends use the nearest picture: 12 gives icon_vip_10.png and -1 gives
    // icon_vip_0.png.
    return "pic/vip/icon/icon_vip_" + std::to_string(std::clamp<int64_t>(lv, 0, 10)) + ".png";
}

void GoldTank::show(const engine::NodePtr& parent) {
    if (!parent) return;
    // The parent may go while the request is under way; the reply is then dropped and no window is
    // built.
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg("GoldTankAction", "open", Json::object(), [weak](const Json& reply) {
        auto p = weak.lock();
        if (!p) return;
        if (auto view = build(reply)) EventWindow::Window::show(p, view, true);
    });
}

std::shared_ptr<GoldTank> GoldTank::build(const Json& reply) {
    std::shared_ptr<GoldTank> view(new GoldTank());
    view->setName(kName);
    // data_ must be set before buildPage, which reads the times, prices and units from it.
    view->data_ = reply.is_object() ? reply : Json::object();
    if (!view->initPanel(StringRes::text("activitydes_23"), EventWindow::kSlideReload)) return nullptr;
    if (!view->buildPage()) return nullptr;
    return view;
}

bool GoldTank::buildPage() {
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("GoldTank: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    CardUtil::setText(page_.find("text_desc"), StringRes::text("activity_descript_63"));
    CardUtil::setText(page_.find("text_time"),
                      StringRes::format("act_timeFormat", JsonRecord::getText(data_, "startTime"),
                                        JsonRecord::getText(data_, "endTime")));
    // Without a player the icon of level 0 is shown.
    const int64_t vip = PlayerData::getInstanse() ? PlayerData::getInstanse()->basic().vipLv : 0;
    CardUtil::changePic(page_.find("icon_vip"), vipIcon(vip));
    CardUtil::setText(page_.find("text_cost_single"), std::to_string(JsonRecord::getInt(data_, "drawCost")));
    CardUtil::setText(page_.find("text_cost_ten"), std::to_string(JsonRecord::getInt(data_, "cDrawCost")));
    for (const char* n : {"btn_free", "btn_single", "btn_ten", "btn_install_left", "btn_install_right"})
        showShader::buttonToGray(page_.find<engine::Button>(n));
    const std::pair<const char*, const char*> titles[] = {{"btn_free", "gold_tank_free"},
                                                          {"btn_single", "gold_tank_single"},
                                                          {"btn_ten", "gold_tank_ten"},
                                                          {"btn_install_left", "gold_tank_install"},
                                                          {"btn_install_right", "gold_tank_install"}};
    for (const auto& [n, key] : titles)
        if (auto b = page_.find<engine::Button>(n)) b->setTitleText(StringRes::text(key));

    std::weak_ptr<engine::Node> weak = shared_from_this();
    // This helper runs only inside buildPage, so it may capture by reference; the click handler it
    // makes outlives the method and therefore copies weak and fn.
    auto on = [&](const char* name, auto fn) {
        DialogUtil::addClickEvent(page_.find(name), [weak, fn] {
            if (auto v = EventWindow::Handle<GoldTank>(std::dynamic_pointer_cast<GoldTank>(weak.lock())).lock()) fn(*v);
        });
    };
    on("btn_free", [](GoldTank& v) { v.draw(0); });
    on("btn_single", [](GoldTank& v) { v.draw(1); });
    on("btn_ten", [](GoldTank& v) { v.draw(10); });
    // The record is looked up at the tap, not when the handler is bound, so it includes what later
    // replies wrote to data_.
    on("btn_install_left", [](GoldTank& v) { v.install(tankAt(v.data_, 0)); });
    on("btn_install_right", [](GoldTank& v) { v.install(tankAt(v.data_, 1)); });
    on("btn_info", [](GoldTank& v) {
        const std::string text =
            StringRes::format("activity_descript_65", unitName(JsonRecord::getInt(tankAt(v.data_, 0), "templateId")),
                              unitName(JsonRecord::getInt(tankAt(v.data_, 1), "templateId")));
        DescriptView::open(v.shared_from_this(), StringTemp::Descript(text));
    });
    // Names, pictures and texts are set once, here. updateView redoes only the bars, flying icons
    // and buttons, and runs again after draws and installs.
    setLeftTank(tankAt(data_, 0));
    setRightTank(tankAt(data_, 1));
    updateView();
    return true;
}

void GoldTank::setLeftTank(const Json& tank) { setTank("left", tank, true); }
void GoldTank::setRightTank(const Json& tank) { setTank("right", tank, false); }

void GoldTank::setTank(const std::string& side, const Json& tank, bool mirrored) {
    auto panel = page_.find("panel_" + side);
    if (!panel) return;
    const int64_t id = JsonRecord::getInt(tank, "templateId");
    const Tank::Row* row = unitOf(id);
    // An unknown unit is logged and its panel is still filled, with blank texts and the layout's
    // own picture.
    if (!row) engine::logf("GoldTank: featured unit {} is not in the unit table", id);
    auto name = std::dynamic_pointer_cast<engine::Text>(panel->seekNodeByName("text_name"));
    CardUtil::setText(name, row ? StringRes::text(row->name) : "");
    if (name && row) Common::setUnitTitleColor(name, *row);
    if (auto pic = std::dynamic_pointer_cast<engine::ImageView>(panel->seekNodeByName("img_tank")); pic && row) {
        CardUtil::changePic(pic, row->pic);
        // The height is read after changePic, so that it belongs to the new picture. The scale
        // fits that height to the holder: a picture 400 high in a holder of 200 gets 0.5. Without
        // a holder, or with a height of 0, the scale is 1.
        const float h = pic->getContentSize().height;
        auto holder = panel->seekNodeByName("panel_pic");
        const float room = holder ? holder->getContentSize().height : h;
        const float k = h > 0 ? room / h : 1.0f;
        pic->setScale(k);
        pic->setFlippedX(mirrored);
    }
    CardUtil::setText(panel->seekNodeByName("text_dec"), row ? StringRes::format(row->dec, row->load) : "");
    CardUtil::setText(panel->seekNodeByName("text_piece"),
                      StringRes::format("activity_descript_64", row ? StringRes::text(row->name) : ""));
}

// Only the bar is clamped, not the label: 130 of 100 fills the bar to 100 percent and still reads
// "130/100". The 100.0 keeps the division from being done in integers, so 1 of 8 gives 12.5.
void GoldTank::showBar(const std::string& side, int64_t now, int64_t max) {
    auto panel = page_.find("panel_" + side);
    if (!panel) return;
    // A unit needing no pieces is a bad record: its bar stays empty.
    const float pct = max > 0 ? static_cast<float>(std::clamp<double>(100.0 * now / max, 0, 100)) : 0.0f;
    if (auto bar = std::dynamic_pointer_cast<engine::LoadingBar>(panel->seekNodeByName("bar_piece")))
        bar->setPercent(pct);
    CardUtil::setText(panel->seekNodeByName("text_count"), std::to_string(now) + "/" + std::to_string(max));
}

void GoldTank::updateView() {
    if (!page_) return;
    // The free button and the single draw with its price exclude each other: while free draws
    // remain, the paid one is hidden.
    const bool free = JsonRecord::getInt(data_, "freeTimes") > 0;
    CardUtil::setVisible(page_, "btn_free", free);
    for (const char* n : {"btn_single", "text_cost_single", "icon_gold_single"}) CardUtil::setVisible(page_, n, !free);
    CardUtil::setVisible(page_, "btn_ten", true);
    // The running counts that updateForAct raised are thrown away here and start again from data_.
    bindings_.clear();
    const char* sides[] = {"left", "right"};
    for (size_t i = 0; i < 2; ++i) {
        const Json t = tankAt(data_, i);
        const int64_t now = JsonRecord::getInt(t, "nowPiece"), max = JsonRecord::getInt(t, "maxPiece");
        showBar(sides[i], now, max);
        auto panel = page_.find(std::string("panel_") + sides[i]);
        Binding b{sides[i], now, max, {}, {}};
        if (panel) {
            auto icon = panel->seekNodeByName("icon_fly");
            auto bar = panel->seekNodeByName("bar_piece");
            auto from = panel->seekNodeByName("panel_pic");
            if (icon) {
                // This cuts a flight still under way, and its arrival callback will not run; the
                // bar needs none, as showBar has just set it from data_.
                icon->stopAllActions();
                icon->setVisible(false);
                // Both ends are read before the icon is moved, because its own position is the
                // fallback when the bar or the picture panel is missing.
                b.end = bar ? bar->getPosition() : icon->getPosition();
                b.start = from ? from->getPosition() : icon->getPosition();
                icon->setPosition(b.start);
            }
        }
        // An entry without templateId gets no binding, so no reward can move its bar. If both
        // sides named the same unit, the right one would replace the left.
        if (t.contains("templateId")) bindings_[JsonRecord::getInt(t, "templateId")] = b;
    }
    updateBtn(!isDrawing);
}

// Draw buttons follow the flag alone; an install button also needs a full bar. 50 of 50 turns it
// on, while 49 of 50 and 0 of 0 leave it off.
void GoldTank::updateBtn(bool enabled) {
    if (!page_) return;
    for (const char* n : kDrawButtons) SpecialView::setEnabled(page_.find<engine::Button>(n), enabled);
    const char* sides[] = {"left", "right"};
    for (size_t i = 0; i < 2; ++i) {
        const Json t = tankAt(data_, i);
        const int64_t now = JsonRecord::getInt(t, "nowPiece"), max = JsonRecord::getInt(t, "maxPiece");
        SpecialView::setEnabled(page_.find<engine::Button>(std::string("btn_install_") + sides[i]),
                                enabled && max > 0 && now >= max);
    }
}

void GoldTank::draw(int count) {
    if (isDrawing || (count != 0 && count != 1 && count != 10)) return;
    // The ten draw has its own price. Otherwise count multiplies the single price: at 20 a draw,
    // count 1 costs 20 and count 0 costs 0, which takes the path without withGold below.
    const long long cost =
        count == 10 ? JsonRecord::getInt(data_, "cDrawCost") : count * JsonRecord::getInt(data_, "drawCost");
    auto self = std::static_pointer_cast<GoldTank>(shared_from_this());
    auto send = [handle = EventWindow::Handle<GoldTank>(self), count] {
        auto v = handle.lock();
        // The window and isDrawing are checked again when send runs, since withGold decides when
        // that is.
        if (!v || v->isDrawing) return;
        // The request tells ten draws (type 2) from one (type 1); free and single both go out as
        // type 1.
        EventWindow::send<GoldTank>(
            v, "GoldTankAction", "draw", Json{{"type", count == 10 ? 2 : 1}}, [](GoldTank& view, const Json& reply) {
                view.data_["freeTimes"] = JsonRecord::getInt(reply, "freeTimes");
                // The balance is written only when the reply carries a number for it; otherwise
                // the player's gold stays as it was.
                if (auto pd = PlayerData::getInstanse(); pd && JsonRecord::field(reply, "gold").is_number())
                    pd->setBasicField("gold", JsonRecord::getInt(reply, "gold"));
                const Json& tanks = JsonRecord::field(reply, "tanks");
                // data_ now holds the counts after the draw, but the bars are left alone: they
                // climb with the announcements, and updateView brings them level at the end.
                if (tanks.is_array()) view.data_["tanks"] = tanks;
                view.showResult(JsonRecord::field(reply, "rewards"));
            });
    };
    if (cost <= 0) {
        send();
        return;
    }
    EventWindow::withGold(cost, send);
}

void GoldTank::showResult(const Json& rewards) {
    // Only one chain may run: an older one would go on announcing and would end the drawing state
    // too early.
    stopActionByTag(kAnnounceTag);
    const Json list = rewards.is_array() ? rewards : Json::array();
    // With nothing to announce the drawing ends at once, which still brings the new data_ to the
    // bars and buttons.
    if (list.empty()) {
        endDrawing();
        return;
    }
    isDrawing = true;
    updateBtn(false);
    std::weak_ptr<engine::Node> weak = shared_from_this();
    // The first at once, each next one 1.2 s after the one before, the end 1.2 s after the last.
    std::vector<engine::FiniteTimeActionPtr> chain;
    // Starts at 1 because the first reward is announced directly below. Three rewards are
    // announced at 0, 1.2 and 2.4 s, and endDrawing runs at 3.6 s. Each callback keeps its own
    // copy of the reward, as list is gone by then.
    for (size_t i = 1; i < list.size(); ++i) {
        chain.push_back(engine::DelayTime::create(kAnnounceSeconds));
        chain.push_back(engine::CallFunc::create([weak, r = list[i]] {
            if (auto v = std::dynamic_pointer_cast<GoldTank>(weak.lock())) v->announce(r);
        }));
    }
    chain.push_back(engine::DelayTime::create(kAnnounceSeconds));
    chain.push_back(engine::CallFunc::create([weak] {
        if (auto v = std::dynamic_pointer_cast<GoldTank>(weak.lock())) v->endDrawing();
    }));
    auto seq = engine::Sequence::create(std::move(chain));
    // The tag is how showResult and closeWindow find this chain to stop it.
    seq->setTag(kAnnounceTag);
    runAction(seq);
    announce(list[0]);
}

void GoldTank::announce(const Json& reward) {
    const int64_t type = JsonRecord::getInt(reward, "rewardType"), id = JsonRecord::getInt(reward, "baseId"),
                  num = JsonRecord::getInt(reward, "num");
    std::string text = StringRes::text("exchange_get_reward") + ":";
    // Type 1 takes its name from the item table and type 15 from the unit table; only type 15 goes
    // on to move a bar.
    if (type == 1) {
        const gItem::Row* item = id > 0 && id < INT32_MAX ? gItem::get(static_cast<int>(id)) : nullptr;
        text += (item ? StringRes::text(item->name) : std::string()) + "x" + std::to_string(num);
    } else if (type == 15) {
        text += StringRes::format("activity_descript_64", unitName(id)) + "x" + std::to_string(num);
        updateForAct(id, num);
    }
    FlyWordPrompt::prompt(text);
}

void GoldTank::updateForAct(int64_t templateId, int64_t count) {
    auto it = bindings_.find(templateId);
    if (it == bindings_.end()) return;  // not a featured unit: no bar to fill
    Binding& b = it->second;
    // The count rises before the icon flies, so a later reward for the same unit builds on it:
    // from 8, rewards of 2 and 1 bring the bar to 10 and then 11. data_ is not touched.
    b.count += count;
    auto panel = page_.find("panel_" + b.side);
    auto icon = panel ? panel->seekNodeByName("icon_fly") : nullptr;
    std::weak_ptr<engine::Node> weak = shared_from_this();
    // The callback copies the values instead of keeping b, a reference into bindings_ that dies
    // when updateView clears the map.
    auto arrive = [weak, side = b.side, now = b.count, max = b.max, start = b.start] {
        auto v = std::dynamic_pointer_cast<GoldTank>(weak.lock());
        if (!v) return;
        if (auto p = v->page_.find("panel_" + side))
            if (auto i = p->seekNodeByName("icon_fly")) {
                i->setVisible(false);
                i->setPosition(start);
            }
        v->showBar(side, now, max);
        MyAudio::PlayEffect(kArriveSound);
    };
    // Without an icon there is no flight, and the bar rises at once.
    if (!icon) {
        arrive();
        return;
    }
    if (const Tank::Row* row = unitOf(templateId)) CardUtil::changePic(icon, row->icon);
    // A flight cut off here loses its arrival, but the new one shows the running count, which
    // already includes the earlier pieces.
    icon->stopAllActions();
    icon->setPosition(b.start);
    icon->setVisible(true);
    // The flight takes 0.5 s against 1.2 s between announcements, so it lands before the next one
    // and before endDrawing, whose updateView would stop it.
    icon->runAction(
        engine::Sequence::create(engine::MoveTo::create(kFlightSeconds, b.end), engine::CallFunc::create(arrive)));
}

void GoldTank::endDrawing() {
    // The flag must be cleared first, because updateView turns the buttons on only when isDrawing
    // is false.
    isDrawing = false;
    updateView();
}

void GoldTank::install(const Json& record) {
    // An empty record from tankAt has no id and stops here, as does an install during the
    // announcements.
    if (isDrawing || !record.is_object() || !record.contains("id")) return;
    auto self = std::static_pointer_cast<GoldTank>(shared_from_this());
    EventWindow::send<GoldTank>(
        self, "GoldTankAction", "install", Json{{"id", JsonRecord::field(record, "id")}},
        [](GoldTank& v, const Json& reply) {
            // Any state but 1 leaves the record and the window unchanged.
            if (JsonRecord::getInt(reply, "state") != 1) return;
            Json& tanks = v.data_["tanks"];
            if (!tanks.is_array()) tanks = Json::array();
            // The record of the made unit, else the one of that id, else the reply's id as a position.
            const int64_t made = JsonRecord::getInt(reply, "templateId"), id = JsonRecord::getInt(reply, "id");
            // target points into tanks, so the array must not grow or be replaced before the new
            // count is written through it. The tests on target keep the first match found.
            Json* target = nullptr;
            for (auto& t : tanks)
                if (!target && t.is_object() && made > 0 && JsonRecord::getInt(t, "templateId") == made) target = &t;
            for (auto& t : tanks)
                if (!target && t.is_object() && JsonRecord::getInt(t, "id") == id) target = &t;
            // Positions count from 1: id 2 with two records picks tanks[1], and with only one
            // record it picks none.
            if (!target && (id == 1 || id == 2) && static_cast<size_t>(id) <= tanks.size() &&
                tanks[static_cast<size_t>(id - 1)].is_object())
                target = &tanks[static_cast<size_t>(id - 1)];
            if (!target) {
                engine::logf("GoldTank: an assemble reply for record {} matches no featured unit", id);
                v.updateView();
                return;
            }
            (*target)["nowPiece"] = JsonRecord::getInt(reply, "nowPiece");
            // The new count has to be stored before this call, which reads it back for the bar and
            // for the install button.
            v.updateView();
            FlyWordPrompt::prompt(StringRes::text("exchange_get_reward") + ":" + unitName(made) + "x" +
                                  std::to_string(JsonRecord::getInt(reply, "num")));
        });
}

void GoldTank::closeWindow() {
    // Stops the chain before closing, so that no further reward is announced. endDrawing will then
    // not run, which is why the flag is reset by hand.
    stopActionByTag(kAnnounceTag);
    isDrawing = false;
    EventWindow::Window::closeWindow();
}
