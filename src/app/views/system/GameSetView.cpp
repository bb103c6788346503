/*
 * Shows the settings window and carries out its switches. A tap runs toggle, which sends a device
 * switch through setSwitch into the key-value store and a server switch into the player record and
 * a PlayerAction message; isOn then reads the same place back for the button. The open window
 * lives in one shared record, which open must fill before update can draw rows from it and which
 * close empties. At login defaultSet passes the device switches through setSwitch and then
 * installs the foreground listener.
 */
#include "app/views/system/GameSetView.h"

#include <algorithm>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/views/system/GameSetCfg.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/UserDefault.h"

namespace GameSetView {

namespace {
// Owns the foreground listener: dropping it drops the listener, whichever
// director's events it was added to.
std::shared_ptr<engine::Node> foregroundOwner;

// The window on screen and its row template, kept for the window's lifetime.
struct Window {
    // Weak, so a window removed by other means than close counts as gone and update does nothing.
    std::weak_ptr<engine::Node> root;
    engine::LayoutResult layout;
    engine::NodePtr rowTemplate;
};

Window& window() {
    static Window w;
    return w;
}

const GameSetCfg::Row* rowOf(std::string_view key) {
    for (const auto& row : GameSetCfg::rows()) {
        if (row.key == key) return &row;
    }
    return nullptr;
}

void showState(const std::shared_ptr<engine::Button>& button, bool on) {
    if (!button) return;
    button->setBright(on);
    button->setTitleText(StringRes::text(on ? "open" : "close"));
}

}  // namespace

// A server switch reads as off until the player record has its basic data. A key that is in no row
// falls through to the device store and reads as off when nothing is stored there.
bool isOn(std::string_view key) {
    const auto* row = rowOf(key);
    if (row && row->onServer()) {
        if (!PlayerData::hasInstance() || !PlayerData::getInstanse()->hasBasicData()) return false;
        return JsonRecord::getInt(PlayerData::getInstanse()->basicData, row->getData) == 1;
    }
    return engine::UserDefault::getInstance().getBoolForKey(std::string(key), false);
}

void toggle(std::string_view key) {
    const auto* row = rowOf(key);
    if (!row) {
        engine::logf("GameSetView: no switch named \"{}\"", key);
        return;
    }
    const bool on = !isOn(key);
    if (!row->onServer()) {
        setSwitch(key, on);
        return;
    }
    // Set before the request and kept whatever its reply: the next player
    // record from the server replaces it.
    const int value = on ? 1 : 0;
    if (PlayerData::hasInstance()) PlayerData::getInstanse()->setBasicField(row->getData, value);
    Connect::sendMsg("PlayerAction", row->method, engine::Json{{row->getData, value}}, {}, false);
}

engine::NodePtr open(const engine::NodePtr& parent) {
    if (!parent) {
        engine::log("GameSetView: open without a parent");
        return nullptr;
    }
    auto layout = engine::LayoutLoader::load(kLayout);
    if (!layout) {
        engine::log("GameSetView: the settings layout did not load");
        return nullptr;
    }
    auto root = engine::Layer::create();
    root->setName(kWindowName);
    root->addChild(layout.root);
    auto& w = window();
    w.layout = layout;
    w.root = root;
    w.rowTemplate = layout.find("Image_item");
    // Taken out of the layout so the template itself isn't displayed; the shared pointer in the
    // window record keeps it alive for update to clone.
    if (w.rowTemplate) w.rowTemplate->removeFromParent();
    if (auto title = layout.find<engine::Text>("Text_window_title")) title->setString(StringRes::text("game_set"));
    std::weak_ptr<engine::Node> weakParent = parent;
    // If the parent is gone by the time of the tap, close gets null and removes the window from
    // whatever holds it.
    DialogUtil::onTouchEnded(layout.find("Button_close"), [weakParent] { close(weakParent.lock()); });
    update();
    parent->addChild(root);
    return root;
}

// The root is locked before the record is cleared, since it is still needed for the removal. With
// a parent given, the window is removed only when it is that parent's child; null accepts any
// parent.
void close(const engine::NodePtr& parent) {
    auto& w = window();
    auto root = w.root.lock();
    w.rowTemplate.reset();
    w.layout = {};
    w.root.reset();
    if (root && (!parent || root->getParent() == parent.get())) root->removeFromParent();
}

void update() {
    auto& w = window();
    if (w.root.expired() || !w.rowTemplate) return;
    auto list = w.layout.find<engine::ListView>("ListView_set");
    if (!list) return;
    // Rows are rebuilt from nothing, so repeated calls don't pile up duplicates.
    list->removeAllItems();
    for (const auto& row : GameSetCfg::rows()) {
        auto item = std::dynamic_pointer_cast<engine::Widget>(w.rowTemplate->clone());
        if (!item) continue;
        item->setName(row.key);
        if (auto title = std::dynamic_pointer_cast<engine::Text>(item->seekNodeByName("Text_title"))) {
            title->setString(StringRes::text(row.title));
        }
        auto button = std::dynamic_pointer_cast<engine::Button>(item->seekNodeByName("Button_state"));
        showState(button, isOn(row.key));
        // The button keeps this handler, so a strong pointer to itself would never let it go.
        std::weak_ptr<engine::Button> weakButton = button;
        const std::string key = row.key;
        DialogUtil::onTouchEnded(button, [weakButton, key] {
            toggle(key);
            showState(weakButton.lock(), isOn(key));
        });
        list->pushBackCustomItem(item);
    }
}

// Accepts the device keys alone: "musiccontrol" passes, while the server key "autotroops" is
// logged and nothing is stored. Turning effects off needs no step here beyond storing the value.
void setSwitch(std::string_view key, bool on) {
    if (std::find(kDeviceSwitches.begin(), kDeviceSwitches.end(), key) == kDeviceSwitches.end()) {
        engine::logf("GameSetView: no device switch named \"{}\"", key);
        return;
    }
    engine::UserDefault::getInstance().setBoolForKey(std::string(key), on);
    if (key == MyAudio::kMusicSwitch) {
        if (on) {
            MyAudio::ResumeBgMusic();
        } else {
            MyAudio::StopBgMusic();
        }
    } else if (key == MyAudio::kEffectSwitch && on) {
        MyAudio::preloadEffects();
    }
}

void defaultSet() {
    auto& store = engine::UserDefault::getInstance();
    const bool noAccount = store.getStringForKey("account").empty();
    for (auto key : kDeviceSwitches) {
        // With no account, a stored false for "musiccontrol" becomes true. With an account, a key
        // never stored reads as false and is written back as false.
        setSwitch(key, noAccount ? true : store.getBoolForKey(std::string(key), false));
    }
    load();
}

// Replacing the owner drops the previous listener, so repeated logins leave one in place. The
// listener only ever stops music; with the switch on it leaves playback alone.
void load() {
    foregroundOwner = engine::Node::create();
    engine::Director::getInstance().getEvents().addEventListener(
        engine::kEventEnterForeground,
        [](const engine::Event&) {
            if (!MyAudio::musicOn()) MyAudio::StopBgMusic();
        },
        foregroundOwner);
}

}  // namespace GameSetView
