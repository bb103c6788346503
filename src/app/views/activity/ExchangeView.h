#pragma once

#include <string>

#include "engine/Node.h"

// The gift-code exchange: a code typed in, sent as typed; the reply's `code`
// says the outcome: 1 a toast naming the gifts and the window closes, 0 to -5
// a one-button dialog and the window stays for another try, anything else
// nothing. The city opens it from its bottom menu.
class ExchangeView {
public:
    static constexpr const char* kName = "ExchangeView";
    static constexpr const char* kLayout = "csd/exchange/ui_exchange_main.csb";
    static constexpr const char* kField = "TextField_code";

    // Builds the window and adds it to the parent at once, without an animation.
    static void open(const engine::NodePtr& scene);
    // The dialog text key of an outcome code other than 1; empty for a code with none.
    static std::string outcomeKey(long long code);
};
