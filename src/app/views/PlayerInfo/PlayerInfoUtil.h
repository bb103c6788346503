#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/cfg/StringRes.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/CardUtil.h"
#include "engine/LoadingBar.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Widget.h"

// Small node helpers of the player information windows: a missing node is
// skipped, never a crash.
namespace PlayerInfoUtil {

inline engine::NodePtr child(const engine::NodePtr& root, std::string_view name) {
    return root ? root->seekNodeByName(name) : nullptr;
}

inline void setText(const engine::NodePtr& root, std::string_view name, std::string_view text) {
    if (auto n = child(root, name)) CardUtil::setText(n, text);
}

inline void tintText(const engine::NodePtr& root, std::string_view name, const engine::Color3B& c) {
    if (auto t = engine::nodeCast<engine::Text>(child(root, name))) t->setTextColor({c.r, c.g, c.b, 255});
}

inline void setPercent(const engine::NodePtr& root, std::string_view name, double percent) {
    if (auto bar = engine::nodeCast<engine::LoadingBar>(child(root, name))) {
        if (!(percent >= 0)) percent = 0;  // NaN too
        if (percent > 100) percent = 100;
        bar->setPercent(static_cast<float>(percent));
    }
}

// Part per hundred of a bar; a target of 0 (or less) shows an empty bar.
inline double percentOf(double value, double target) { return target > 0 ? value / target * 100 : 0; }

inline void enableButton(const engine::NodePtr& root, std::string_view name, bool on) {
    if (auto w = engine::nodeCast<engine::Widget>(child(root, name))) Common::setButtonEnabled(w, on);
}

inline void showNode(const engine::NodePtr& root, std::string_view name, bool visible) {
    if (auto n = child(root, name)) n->setVisible(visible);
}

inline void onTap(const engine::NodePtr& root, std::string_view name, std::function<void()> fn) {
    if (auto n = child(root, name)) DialogUtil::addClickEvent(n, std::move(fn));
}

// Every widget below the root that names a text key in its user string
// (a label or a button's title) shows that text.
inline void localise(const engine::NodePtr& root) {
    if (!root) return;
    if (auto w = engine::nodeCast<engine::Widget>(root); w && !w->getUserString().empty()) {
        CardUtil::setText(root, StringRes::text(w->getUserString()));
    }
    for (const auto& c : root->getChildren()) localise(c);
}

inline std::string lvText(long long lv) { return "Lv." + std::to_string(lv); }

}  // namespace PlayerInfoUtil
