/*
 * Opens the game's modal dialogs, one at a time, and a short notice that stands apart from them. A
 * dialog method calls loadPage(), which removes the previous page and puts the new one on the
 * running scene, then fills in texts, wires the buttons and ends with makeCurrent(). CurrentView
 * is the shared state behind this: it refers weakly to the page that the next dialog will replace.
 * Pages leave through closePage() or with their scene, and in both cases CurrentView is cleared.
 * sceneNotice() does not touch CurrentView and finds its node by name on the parent.
 */
#include "app/views/prompt/PromptView.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/util/MyAudio.h"
#include "app/util/StringUtil.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/vip/Recharge.h"
#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/TextField.h"

std::optional<PromptView::View> PromptView::CurrentView;

namespace {

using engine::NodePtr;

// The palette colours carry no alpha while the text widgets take one, so full opacity is added
// here.
engine::Color4B opaque(const engine::Color3B& c) { return {c.r, c.g, c.b, 255}; }

// Returns a copy, so a caller works on the values of that moment; later changes to the player
// record show only after another call.
BasicData record() { return PlayerData::getInstanse()->basic(); }

// Changes A to Z only. Other bytes pass through untouched, so multi-byte UTF-8 characters stay
// whole, whatever the locale.
std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

void setText(const engine::LayoutResult& page, std::string_view name, std::string_view text) {
    if (auto t = page.find<engine::Text>(name)) t->setString(text);
}

void setCaption(const std::shared_ptr<engine::Button>& button, std::string_view caption) {
    if (button) button->setTitleText(caption);
}

void openRecharge() { Recharge::show(gWorldScene.lock()); }

}  // namespace

engine::NodePtr PromptView::currentPage() { return CurrentView ? CurrentView->page.lock() : nullptr; }

// CurrentView is emptied before the page is removed. Removal can fire the Exit listener set in
// loadPage(), which then finds no current view and returns at once.
void PromptView::destroyLast() {
    if (!CurrentView) return;
    auto page = CurrentView->page.lock();
    CurrentView.reset();
    if (page) page->removeFromParent();
}

// Must be the last step of a dialog method. A page that was never made current would be left
// standing by the next loadPage(), because destroyLast() knows only CurrentView.
void PromptView::makeCurrent(const NodePtr& page) { CurrentView = View{page}; }

// A page that is no longer the current one is removed by itself, so a late click on it cannot take
// down the dialog that replaced it. A null page is ignored, which lets callers pass the result of
// a weak lock directly.
void PromptView::closePage(const NodePtr& page) {
    if (page && currentPage() == page) {
        destroyLast();
    } else if (page) {
        page->removeFromParent();
    }
}

engine::LayoutResult PromptView::loadPage(std::string_view layoutPath, int zOrder) {
    // The previous dialog goes first, and it is gone even if the new layout then fails to load.
    destroyLast();
    auto result = engine::LayoutLoader::load(layoutPath);
    if (!result) return result;
    auto scene = engine::Director::getInstance().getRunningScene();
    if (!scene) {
        engine::logf("PromptView: no running scene for {}", layoutPath);
        result.root.reset();
        return result;
    }
    scene->addChild(result.root, zOrder);
    // The listener is stored on the page itself; a strong reference in it would keep the page
    // alive for ever.
    std::weak_ptr<engine::Node> weak = result.root;
    // Covers pages that leave without closePage(), for instance with their scene. CurrentView is
    // cleared only if it means this page or one that no longer exists; a different live page stays
    // current.
    result.root->addNodeEventListener([weak](engine::NodeEvent ev) {
        if (ev != engine::NodeEvent::Exit || !CurrentView) return;
        auto page = CurrentView->page.lock();
        if (!page || page == weak.lock()) CurrentView.reset();
    });
    return result;
}

// Does nothing once the dialog's text is gone, or when the dialog never opened and the handle is
// empty.
void PromptView::Type1Handle::setTextColor(const engine::Color3B& color) const {
    if (auto t = content_.lock()) t->setTextColor(opaque(color));
}

namespace {

// Wires a dialog button: the sound, the dialog closes, then the function.
void wire(const std::shared_ptr<engine::Button>& button, const NodePtr& page, PromptView::Fn fn,
          void (*close)(const NodePtr&)) {
    if (!button) return;
    // The button belongs to the page and holds this listener, so a strong reference to the page
    // would form a cycle.
    std::weak_ptr<engine::Node> weak = page;
    button->addClickEventListener([weak, fn = std::move(fn), close](engine::Widget*) {
        MyAudio::playButtonEffect();
        if (auto p = weak.lock()) close(p);
        if (fn) fn();
    });
}

}  // namespace

// The first argument, where type2() takes its title, is ignored here. The handle returned lets the
// caller recolour the content, which starts out white.
PromptView::Type1Handle PromptView::type1(std::string_view, std::string_view content, std::string_view caption, Fn fn,
                                          int zOrder) {
    auto page = loadPage(kType1Layout, zOrder);
    if (!page) return {};
    auto text = page.find<engine::Text>("Text_content");
    if (text) {
        text->setString(content);
        text->setTextColor(opaque(CommonColor::White));
    }
    auto ok = page.find<engine::Button>("Button_ok");
    setCaption(ok, caption);
    wire(ok, page.root, std::move(fn), &PromptView::closePage);
    makeCurrent(page.root);
    return Type1Handle(text);
}

namespace {

// Shared by type2() and type2green(). The left caption and function go to Button_ok, the right
// ones to Button_cancel. The caller still has to call makeCurrent(). If right is given, it
// receives the right button, which may be null when the layout has none.
engine::LayoutResult openTwoButtons(std::string_view layout, std::string_view content, std::string_view leftCaption,
                                    std::string_view rightCaption, PromptView::Fn leftFn, PromptView::Fn rightFn,
                                    int zOrder, void (*close)(const NodePtr&), std::shared_ptr<engine::Button>* right) {
    auto page = PromptView::loadPage(layout, zOrder);
    if (!page) return page;
    setText(page, "Text_content", content);
    auto ok = page.find<engine::Button>("Button_ok");
    auto cancel = page.find<engine::Button>("Button_cancel");
    setCaption(ok, leftCaption);
    setCaption(cancel, rightCaption);
    wire(ok, page.root, std::move(leftFn), close);
    wire(cancel, page.root, std::move(rightFn), close);
    if (right) *right = cancel;
    return page;
}

}  // namespace

void PromptView::type2(std::string_view title, std::string_view content, std::string_view leftCaption,
                       std::string_view rightCaption, Fn leftFn, Fn rightFn, int zOrder) {
    auto page = openTwoButtons(kType2Layout, content, leftCaption, rightCaption, std::move(leftFn), std::move(rightFn),
                               zOrder, &PromptView::closePage, nullptr);
    if (!page) return;
    setText(page, "Text_title", title);
    makeCurrent(page.root);
}

// Differs from type2() in two ways: the title is ignored, and the right button gets the
// btn_positive pictures for its normal and pressed states.
void PromptView::type2green(std::string_view, std::string_view content, std::string_view leftCaption,
                            std::string_view rightCaption, Fn leftFn, Fn rightFn, int zOrder) {
    std::shared_ptr<engine::Button> right;
    auto page = openTwoButtons(kType2Layout, content, leftCaption, rightCaption, std::move(leftFn), std::move(rightFn),
                               zOrder, &PromptView::closePage, &right);
    if (!page) return;
    if (right) {
        right->loadTextureNormal(ResIconCfg::path("btn_positive"));
        right->loadTexturePressed(ResIconCfg::path("btn_positivePress"));
    }
    makeCurrent(page.root);
}

// Asks before an action unless the player has switched the question off. In that case leftFn runs
// straight away, no dialog opens and rightFn is not called. Without a leftFn the dialog opens
// whatever the setting is.
void PromptView::type2WithConfirm(std::string_view title, std::string_view content, std::string_view leftCaption,
                                  std::string_view rightCaption, Fn leftFn, Fn rightFn, int zOrder) {
    // Absent counts as 1: ask.
    if (record().useGoldConfirm != 1 && leftFn) {
        leftFn();
        return;
    }
    auto page = loadPage(kConfirmLayout, zOrder);
    if (!page) return;
    setText(page, "panel_mask/panel_bg/text_remind", title);
    setText(page, "panel_mask/panel_bg/text_remind_content", content);
    auto ok = page.find<engine::Button>("panel_mask/panel_bg/btn_confirm");
    auto cancel = page.find<engine::Button>("panel_mask/panel_bg/btn_cancel");
    setCaption(ok, leftCaption);
    setCaption(cancel, rightCaption);
    wire(ok, page.root, std::move(leftFn), &PromptView::closePage);
    wire(cancel, page.root, std::move(rightFn), &PromptView::closePage);
    if (auto box = page.find<engine::CheckBox>("CheckBox_1")) {
        box->setSelected(false);
        // The setting is stored by the tick itself, not by a button: a player who ticks the box
        // and then cancels is not asked next time either.
        box->addEventListener([](engine::CheckBox*, engine::CheckBox::EventType ev) {
            MyAudio::playButtonEffect();
            // Ticked means do not ask again; the value counts at once.
            const int value = ev == engine::CheckBox::EventType::SELECTED ? 0 : 1;
            // The local record is written before the message is sent, so the next
            // type2WithConfirm() already reads the new value without waiting for a reply.
            PlayerData::getInstanse()->setBasicField("useGoldConfirm", value);
            Connect::sendMsg("PlayerAction", "setUseGoldConfirm", engine::Json{{"useGoldConfirm", value}}, {}, false);
        });
    }
    makeCurrent(page.root);
}

// Asks the player to type "ok" before confirmFn runs. Upper and lower case both count, but nothing
// is trimmed, so "OK" passes and "ok " does not. Either way the dialog closes; a wrong word brings
// up a toast and confirmFn is not called.
void PromptView::inputOK(Fn confirmFn, std::string_view text, Fn closeFn, int zOrder) {
    auto page = loadPage(kInputOkLayout, zOrder);
    if (!page) return;
    setText(page, "Text_3", text);
    auto field = page.find<engine::TextField>("textfield");
    if (field) {
        field->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
        field->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    }
    std::weak_ptr<engine::Node> weakPage = page.root;
    std::weak_ptr<engine::TextField> weakField = field;
    if (auto ok = page.find<engine::Button>("btn_ok")) {
        ok->addClickEventListener([weakPage, weakField, confirmFn = std::move(confirmFn)](engine::Widget*) {
            MyAudio::playButtonEffect();
            auto f = weakField.lock();
            // Read before the page closes, because the field is held weakly and may go with it. A
            // missing field gives an empty string and so counts as a wrong word.
            const std::string typed = f ? lowerAscii(f->getString()) : std::string();
            closePage(weakPage.lock());
            if (typed == "ok") {
                if (confirmFn) confirmFn();
            } else {
                FlyWordPrompt::prompt(StringRes::text("error_input"));
            }
        });
    }
    wire(page.find<engine::Button>("btn_close"), page.root, std::move(closeFn), &PromptView::closePage);
    makeCurrent(page.root);
}

// Checks the gold, then asks. Nothing is deducted here; the spending is left to confirmFn. A cost
// equal to the gold owned still passes: with 500 owned, 500 brings up the question and 501 the
// shortage dialog.
void PromptView::spendGold(long long cost, Fn confirmFn, std::optional<std::string> content) {
    const long long own = record().gold;
    if (cost > own) {
        goldUnenought(cost, own);
        return;
    }
    std::string text = content ? *content : StringRes::format("complete_cost", cost, StringRes::text("gold"));
    type2("", text, StringRes::text("ok"), StringRes::text("cancel"), std::move(confirmFn), {});
}

// The text takes the price, the gold owned and the difference: 300 needed with 120 owned leaves
// 180 missing. The left button opens the recharge window, the right one only closes the dialog.
void PromptView::goldUnenought(long long needed, long long owned) {
    type2("", StringRes::format("gold_not_enough", needed, owned, needed - owned), StringRes::text("ok"),
          StringRes::text("cancel"), &openRecharge, {});
}

void PromptView::openChangeName(std::function<void(const std::string&)> nameFn, int zOrder) {
    auto page = loadPage(kChangeNameLayout, zOrder);
    if (!page) return;
    // Taken once, on opening. The text, its colour and the check in the confirm button all use
    // this number, even if the record changes while the dialog is up.
    const long long count = record().renameCard;
    if (auto info = page.find<engine::Text>("panel_mask/panel_bg/text_info")) {
        info->setString(StringRes::format("exchangename_003", count));
        info->setTextColor(opaque(count > 0 ? CommonColor::White : CommonColor::Red));
    }
    std::weak_ptr<engine::Node> weakPage = page.root;
    std::weak_ptr<engine::TextField> weakField =
        page.find<engine::TextField>("panel_mask/panel_bg/panel_outline/text_input_name");
    if (auto cancel = page.find<engine::Button>("panel_mask/panel_bg/btn_delete")) {
        cancel->addClickEventListener([weakPage](engine::Widget*) {
            MyAudio::playButtonEffect();
            closePage(weakPage.lock());
        });
    }
    if (auto ok = page.find<engine::Button>("panel_mask/panel_bg/btn_positive")) {
        ok->addClickEventListener([weakPage, weakField, count, nameFn = std::move(nameFn)](engine::Widget*) {
            MyAudio::playButtonEffect();
            if (count <= 0) {
                closePage(weakPage.lock());
                // The sides are the reverse of goldUnenought(): here the left button carries the
                // cancel caption and only closes, while the right one leads to the recharge
                // window.
                type2("", StringRes::text("exchangename_004"), StringRes::text("cancel"), StringRes::text("ok"), {},
                      &openRecharge);
                return;
            }
            auto field = weakField.lock();
            const std::string name = field ? field->getString() : std::string();
            // Both error messages open through type1(), and so through loadPage(), which removes
            // the name dialog; the player has to open it again to retry. An empty name that passes
            // both tests leaves the dialog open and calls nothing.
            if (StringUtil::haveSpecialCode(name)) {
                type1("", StringRes::text("error_input01"), StringRes::text("ok"));
            } else if (StringUtil::getLength(name) > kMaxNameLength) {
                type1("", StringRes::text("name_length_limit"), StringRes::text("ok")).setTextColor(CommonColor::Red);
            } else if (!name.empty()) {
                closePage(weakPage.lock());
                if (nameFn) nameFn(name);
            }
        });
    }
    makeCurrent(page.root);
}

// Offers two places to share to and passes the choice on as a number, 1 for the world button and 2
// for the group button. The close button calls no function.
void PromptView::chat(std::function<void(int)> targetFn, int zOrder) {
    auto page = loadPage(kChatLayout, zOrder);
    if (!page) return;
    wire(page.find<engine::Button>("panel_share_to/btn_close"), page.root, {}, &PromptView::closePage);
    auto share = [&](const char* name, int target) {
        Fn fn;
        // Both values are captured by copy, since the click comes long after chat() has returned.
        if (targetFn) fn = [targetFn, target] { targetFn(target); };
        wire(page.find<engine::Button>(name), page.root, std::move(fn), &PromptView::closePage);
    };
    share("panel_share_to/btn_share_to_world", 1);
    share("panel_share_to/btn_share_to_group", 2);
    makeCurrent(page.root);
}

void PromptView::sceneNotice(const NodePtr& parent, std::string_view text) {
    if (!parent) {
        engine::log("PromptView: sceneNotice without a parent");
        return;
    }
    static constexpr const char* kName = "sceneNotice";
    static constexpr const char* kPanel = "panel_bg/panel_notification";
    // A notice still on this parent is reused: only its text changes, while its movement and clock
    // run on. A text set 1.5 s after the first is therefore visible for about 0.1 s.
    NodePtr notice = parent->getChildByName(kName);
    if (!notice) {
        auto page = engine::LayoutLoader::load(kSceneNoticeLayout);
        if (!page) return;
        notice = page.root;
        notice->setName(kName);
        parent->addChild(notice);
        if (auto panel = page.find(kPanel)) {
            // Starts 70 above its resting place, slides down to 0, waits and slides back up. The
            // steps take 0.3 + 1.0 + 0.3 = 1.6 s, the same as the notice's own clock, so changing
            // one means changing the other.
            panel->setPositionY(70);
            panel->runAction(engine::Sequence::create(engine::MoveBy::create(0.3f, {0, -70}),
                                                      engine::DelayTime::create(1.0f),
                                                      engine::MoveBy::create(0.3f, {0, 70})));
        }
        // The notice's own clock: it goes after 1.6 s even when its panel is missing.
        notice->runAction(engine::Sequence::create(engine::DelayTime::create(1.6f), engine::RemoveSelf::create()));
    }
    if (auto label = engine::LayoutLoader::find<engine::Text>(notice, std::string(kPanel) + "/text_coordinate",
                                                              kSceneNoticeLayout)) {
        label->setString(text);
    }
}
