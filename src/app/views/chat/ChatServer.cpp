/*
 * Shows the latest chat line on the main city and offers ways into the chat window.
 * registerScreens hooks into the chat client, so each received line goes first to the window and
 * then to the little panel, which showLittle adds on demand. The floating button follows the
 * window manager: a child node on it registers open and close observers while it is on the scene,
 * and these go through setLittleVisible. Panel and button are found by name on the city, so no
 * pointers to them are kept here.
 */
#include "app/views/chat/ChatServer.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/views/chat/ChatMainView.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Widget.h"

namespace ChatServer {

namespace {

// Keeps the floating button's window observers while the button is on the scene.
class ObserverWatch : public engine::Node {
public:
    static std::shared_ptr<ObserverWatch> create() { return std::shared_ptr<ObserverWatch>(new ObserverWatch()); }
    void onEnter() override {
        engine::Node::onEnter();
        registerObservers();
    }
    // Removes both observers under the same name they were registered with, so none outlives the
    // button's time on the scene.
    void onExit() override {
        engine::Node::onExit();
        ViewManager::removeOpenFunctionByName(kTopBtnName);
        ViewManager::removeCloseFunctionByName(kTopBtnName);
    }

private:
    ObserverWatch() = default;
    static void registerObservers();
};

bool chatWindowRegistered() {
    auto chat = ChatMainView::current();
    return chat && ViewManager::isViewOpen(chat);
}

void ObserverWatch::registerObservers() {
    // Any window other than chat brings the button up. Comparing with view covers the chat
    // window's own opening, whether or not the manager already lists it.
    ViewManager::registerOpenFunction(kTopBtnName, [](const engine::NodePtr& view) {
        auto chat = ChatMainView::current();
        const bool hide = chat && (chat == view || ViewManager::isViewOpen(chat));
        setLittleVisible(!hide);
    });
    ViewManager::registerCloseFunction(kTopBtnName, [](const engine::NodePtr&) {
        // The button goes away when chat is still open or no window is left. With mail and chat
        // open, closing chat leaves a count of 1 and shows it; closing mail gives 0 and hides it.
        const bool hide = chatWindowRegistered() || ViewManager::getViewCount() == 0;
        setLittleVisible(!hide);
    });
}

void openChat() {
    // Null without a main city, in which case the click does nothing.
    if (auto chat = ChatMainView::getInstanse()) chat->open();
}

engine::NodePtr cityChild(const char* name) {
    auto city = gWorldScene.lock();
    return city ? city->getChildByName(name) : nullptr;
}

}  // namespace

void showLittle(const engine::NodePtr& parent) {
    // The button's name serves as the "already added" mark, which makes repeated calls harmless;
    // setLittleWords relies on this.
    if (!parent || parent->getChildByName(kTopBtnName)) return;
    engine::LayoutResult ui = engine::LayoutLoader::load(kPanelLayout);
    auto button = ui ? ui.find("Button_Chat") : nullptr;
    auto panel = ui ? ui.find("panel_chat") : nullptr;
    if (!button || !panel) {
        engine::logf("ChatServer: {} lacks Button_Chat or panel_chat; no little chat panel", kPanelLayout);
        return;
    }
    // Both nodes are taken out of the loaded layout first, because they go to the city separately:
    // the button at gTopLay, the panel at depth 0.
    button->removeFromParent(false);
    panel->removeFromParent(false);
    parent->addChild(button, gTopLay, kTopBtnName);
    parent->addChild(panel, 0, kLittleName);
    button->addChild(ObserverWatch::create());
    DialogUtil::addClickEvent(button, openChat);
    DialogUtil::addClickEvent(panel, openChat);
    DialogUtil::addClickEvent(ui.find("btn_chat"), openChat);
    button->setVisible(false);
    if (auto w = std::dynamic_pointer_cast<engine::Widget>(button)) w->setEnabled(false);
}

void setLittleVisible(bool visible) {
    auto button = cityChild(kTopBtnName);
    if (!button) return;
    // Only showing is held back; hiding always goes through. A guide without a state counts as not
    // running.
    if (visible && NoviceGuide::getState().value_or(false)) return;
    button->setVisible(visible);
    if (auto w = std::dynamic_pointer_cast<engine::Widget>(button)) w->setEnabled(visible);
}

void setLittleWords(const ChatLine& line) {
    auto city = gWorldScene.lock();
    if (!city) return;
    // Makes the panel if the city does not have it yet, so a line can arrive before anything else
    // has asked for it.
    showLittle(city);
    auto panel = city->getChildByName(kLittleName);
    if (!panel) return;
    auto icon = panel->seekNodeByName("icon_chat");
    auto text = panel->seekNodeByName("text_chat");
    if (line.system()) {
        CardUtil::changePic(icon, ChatMainView::kSystemIcon);
        CardUtil::setText(text, line.fromName + ":" + systemText(line));
        CardUtil::setTextColor(text, CommonColor::Yellow);
        // System lines end here and so never flash the button.
        return;
    }
    CardUtil::changePic(icon, ChatMainView::getIconFromChanelAndJog(line.channel, line.job));
    CardUtil::setText(text, line.fromName + ":" + line.content);
    CardUtil::setTextColor(text, ChatMainView::getColorFromChannel(line.channel, line.type));
    auto button = std::dynamic_pointer_cast<engine::Widget>(city->getChildByName(kTopBtnName));
    if (!button || !button->isVisible()) return;
    button->setHighlighted(true);
    // The button may leave the scene before the flash ends, so the timer holds it weakly.
    std::weak_ptr<engine::Widget> weak = button;
    engine::Scheduler::Options o;
    o.interval = kFlashSeconds;
    o.times = 1;
    o.key = "chatFlash";
    engine::Director::getInstance().getScheduler().schedule(
        [weak](float) {
            if (auto b = weak.lock()) b->setHighlighted(false);
        },
        o, button);
}

void registerScreens() {
    setLineHook([](const ChatLine& line) {
        if (!gWorldScene.lock()) return;  // no city: shown nowhere
        // The first line received creates the window, still hidden, so lines are collected before
        // the player ever opens it.
        if (auto chat = ChatMainView::getInstanse()) chat->pushWords(line);
        setLittleWords(line);
    });
}

}  // namespace ChatServer
