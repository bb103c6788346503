#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Types.h"

namespace engine {
class Text;
}

// The modal dialogs. One dialog is current at a time: opening one closes the
// current dialog at once without running any of its functions. A dialog is a
// layout added to the running scene (layer order 900 unless given); its
// buttons act when a touch on them ends: the button sound, the dialog closes,
// and only then the caller's function runs, so a function that opens another
// dialog finds none on screen. Opening never blocks; a missing function is
// simply not called. Dialogs go with their scene, their functions unrun.
class PromptView {
public:
    using Fn = std::function<void()>;
    static constexpr int kDialogZOrder = 900;

    static constexpr const char* kType1Layout = "csd/public/OneBtnPromptLayer.csb";
    static constexpr const char* kType2Layout = "csd/public/PromptTwoBtnLayer.csb";
    static constexpr const char* kConfirmLayout = "csd/tankuang1.csb";
    static constexpr const char* kInputOkLayout = "csd/public/PromptDeleteLayer.csb";
    static constexpr const char* kChatLayout = "csd/report/layer_share_report.csb";
    static constexpr const char* kChangeNameLayout = "csd/player/layer_change_name.csb";
    static constexpr const char* kSceneNoticeLayout = "res/csd/common/layer_header_notification.csb";
    // Longest name a rename accepts, in display length units.
    static constexpr int kMaxNameLength = 16;

    // The dialog on screen: `page` is its root node.
    struct View {
        std::weak_ptr<engine::Node> page;
    };
    static std::optional<View> CurrentView;
    // The current dialog's page; null when none.
    static engine::NodePtr currentPage();

    // What type1 gives back: recolours the content text.
    class Type1Handle {
    public:
        Type1Handle() = default;
        explicit Type1Handle(std::weak_ptr<engine::Text> content) : content_(std::move(content)) {}
        void setTextColor(const engine::Color3B& color) const;

    private:
        std::weak_ptr<engine::Text> content_;
    };

    // Closes the current dialog (if any) without running its functions, loads
    // the layout, adds it to the running scene and watches it: when the
    // current page leaves the scene the slot is emptied. The result has no
    // root (logged) when the layout does not load or no scene runs.
    static engine::LayoutResult loadPage(std::string_view layoutPath, int zOrder = kDialogZOrder);
    static void destroyLast();

    // A notice with one button; the title is accepted and not shown.
    static Type1Handle type1(std::string_view title, std::string_view content, std::string_view caption, Fn fn = {},
                             int zOrder = kDialogZOrder);
    // A question: the confirming action on the left, the cancel on the right.
    static void type2(std::string_view title, std::string_view content, std::string_view leftCaption,
                      std::string_view rightCaption, Fn leftFn = {}, Fn rightFn = {}, int zOrder = kDialogZOrder);
    // As type2 with the layout's own title and the right button drawn as the positive one.
    static void type2green(std::string_view title, std::string_view content, std::string_view leftCaption,
                           std::string_view rightCaption, Fn leftFn = {}, Fn rightFn = {}, int zOrder = kDialogZOrder);
    // The gold-spending confirmation with a "do not ask again" box. While the
    // player record's `useGoldConfirm` is set to something other than 1 the
    // left function runs at once and nothing is shown (unless there is no
    // left function). Each change of the box stores and sends the switch.
    static void type2WithConfirm(std::string_view title, std::string_view content, std::string_view leftCaption,
                                 std::string_view rightCaption, Fn leftFn = {}, Fn rightFn = {},
                                 int zOrder = kDialogZOrder);
    // The typed confirmation of an irreversible act: the player must type "ok"
    // (any case, nothing around it).
    static void inputOK(Fn confirmFn, std::string_view text, Fn closeFn = {}, int zOrder = kDialogZOrder);
    // Confirms spending gold, or offers the recharge window when the cost is above the gold owned.
    static void spendGold(long long cost, Fn confirmFn, std::optional<std::string> content = std::nullopt);
    // Offers the recharge window for the gold missing.
    static void goldUnenought(long long needed, long long owned);
    // The rename dialog; the function receives the name entered.
    static void openChangeName(std::function<void(const std::string& name)> nameFn, int zOrder = kDialogZOrder);
    // Where to share a battle report: the function receives 1 (world) or 2 (army group).
    static void chat(std::function<void(int target)> targetFn, int zOrder = kDialogZOrder);
    // The header notice on the parent (1.6 s); a second call meanwhile only changes its text.
    static void sceneNotice(const engine::NodePtr& parent, std::string_view text);

private:
    static void makeCurrent(const engine::NodePtr& page);
    static void closePage(const engine::NodePtr& page);
};
