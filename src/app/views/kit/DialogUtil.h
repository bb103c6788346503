#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Node.h"

// Small helpers of the screens: the tap rule of pop-up cards, and the
// questions before gold is spent. Every gold helper reads the gold owned at
// the call and, when the price is above it, offers the recharge window
// instead (the caller's function does not run). The helpers send nothing: the
// caller's function, run once the player confirms, sends the request.
namespace DialogUtil {

using Fn = std::function<void()>;

// A touch counts as a tap only when it ends less than this far from where it
// began (design units), so a drag inside a card does not close it.
inline constexpr float kTapDistance = 20.0f;

// Calls the function (after the button sound) when a touch on the node ends
// on it less than kTapDistance from where it began. The node must be a
// widget; it is made to take touches. Replaces the widget's touch listener.
void addClickEvent(const engine::NodePtr& node, Fn fn);
// addClickEvent on the layout's child of that name (found depth first).
void addClickEvent3(const engine::NodePtr& layout, std::string_view childName, Fn fn);
// addClickEvent3 on the card's backdrop "SwallowLayer".
void addClickEvent2(const engine::NodePtr& layout, Fn fn);

// Calls the function (after the button sound) whenever a touch on the widget
// ends, wherever it ends; a node that is not a widget is ignored. The widget's
// touch setting is left as it is. Replaces the widget's touch listener.
void onTouchEnded(const engine::NodePtr& node, Fn fn);

// One gold for every started minute of the time left (none for no time).
long long getSpendByTime(double seconds);

// Finishing something now: asks with the gold-spending confirmation, which
// the player may have switched off (then the function runs at once).
void speedUp(double seconds, Fn fn);
// Upgrading at once for the given price, asked like speedUp.
void LvupNow(long long price, Fn fn);
// Buying one shop item: always asks.
void buy(long long price, std::string_view itemName, Fn fn);
// As buy, with the caller's text as the question.
void buyWithTitle(long long price, std::string_view text, Fn fn);
// Spends without asking: the function runs at once when the gold is enough.
void buy2(long long price, Fn fn);
// Before a running queue is cancelled; spends nothing.
void cancel(Fn fn);

}  // namespace DialogUtil
