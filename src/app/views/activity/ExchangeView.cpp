/*
 * Shows a code-entry window made straight from a layout, with no view object behind it: the root
 * node and the text field, held weakly by the button callbacks, are its whole state. A tap on the
 * exchange button reads the field, refuses an empty code with a dialog, and otherwise sends it.
 * The reply's outcome then either closes the window with a toast, opens a dialog chosen by
 * outcomeKey(), or does nothing.
 */
#include "app/views/activity/ExchangeView.h"

#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/kit/RewardDisplay.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/TextField.h"

namespace {

using engine::Json;

void notice(const std::string& key) { PromptView::type1("", StringRes::text(key), StringRes::text("ok")); }

}  // namespace

// Codes 0 and -4 share one text. Code 1 is handled by the caller before it gets here, and an empty
// key tells the caller to show no dialog.
std::string ExchangeView::outcomeKey(long long code) {
    switch (code) {
        case 0:
        case -4: return "exchange_not_pipei";
        case -1: return "exchange_not_ok";
        case -2: return "exchange_over_time";
        case -3: return "exchange_already_reward";
        case -5: return "you_exchanged";
        default: return {};
    }
}

void ExchangeView::open(const engine::NodePtr& scene) {
    if (!scene) {
        engine::log("ExchangeView: no parent to open on");
        return;
    }
    auto layout = engine::LayoutLoader::load(kLayout);
    if (!layout) {
        engine::logf("ExchangeView: no layout {}; nothing shown", kLayout);
        return;
    }
    layout.root->setName(kName);
    CardUtil::setText(layout.find("text_title"), StringRes::text("exchange_title"));
    auto field = layout.find<engine::TextField>(kField);
    if (field) field->setPlaceHolder(StringRes::text("exchange_hint"));
    scene->addChild(layout.root);
    // The callbacks belong to nodes under this root, so a strong capture would make the tree own
    // itself and keep it alive after removal.
    std::weak_ptr<engine::Node> weakRoot = layout.root;
    std::weak_ptr<engine::TextField> weakField = field;
    DialogUtil::onTouchEnded(layout.find("btn_close"), [weakRoot] {
        if (auto root = weakRoot.lock()) EventWindow::close(root, EventWindow::kRemove);
    });
    DialogUtil::onTouchEnded(layout.find("btn_exchange"), [weakRoot, weakField] {
        auto root = weakRoot.lock();
        // The node can outlive its closing while something still holds it, so the closed mark is
        // tested as well as the pointer before a request is sent.
        if (!root || EventWindow::isClosed(root.get())) return;
        auto f = weakField.lock();
        const std::string code = f ? f->getString() : std::string();
        // Only a truly empty field is refused; a code of blanks alone passes and is sent.
        if (code.empty()) {
            notice("exchange_not_null");
            return;
        }
        Connect::sendMsg("ExchangeAction", "exchange", Json{{"code", code}},
                         EventWindow::whileOpen<engine::Node>(root, [](engine::Node& self, const Json& reply) {
                             // The default of 99 lies outside the handled codes, so a reply
                             // without a code shows nothing. A default of 0 would wrongly bring up
                             // the "exchange_not_pipei" dialog.
                             const long long outcome = JsonRecord::getInt(reply, "code", 99);
                             if (outcome == 1) {
                                 FlyWordPrompt::prompt(StringRes::text("exchange_get_reward") +
                                                       StringUtil::getRewardString(JsonRecord::field(reply, "gifts")));
                                 EventWindow::close(self.shared_from_this(), EventWindow::kRemove);
                                 return;
                             }
                             const std::string key = outcomeKey(outcome);
                             if (!key.empty()) notice(key);
                         }));
    });
}
