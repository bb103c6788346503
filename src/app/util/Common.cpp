#include "app/util/Common.h"

#include <map>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/data/Prompt_1.h"
#include "app/scenes/WorldScene.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/vip/Recharge.h"

namespace {

// The code functions (_code_funcs): at most one a code.
std::map<int, Common::CodeFunc>& codeFuncs() {
    static std::map<int, Common::CodeFunc> funcs;
    return funcs;
}

}  // namespace

void Common::load() { codeFuncs().clear(); }

void Common::registerCodeFunc(int code, CodeFunc fn) { codeFuncs()[code] = std::move(fn); }

bool Common::hasCodeFunc(int code) {
    auto it = codeFuncs().find(code);
    return it != codeFuncs().end() && it->second;
}

void Common::showCodeInfo(int code) {
    const std::string ok = StringRes::text("ok");
    auto row = gPrompt_1.find(code);
    if (row == gPrompt_1.end()) {
        PromptView::type1("", "error code:" + std::to_string(code), ok);
        return;
    }
    const std::string word = row->second.word.value_or("");
    switch (row->second.type) {
        case 0:
            FlyWordPrompt::prompt(word);
            break;
        case 1:
            PromptView::type1("", word, ok, [code] {
                // The function registered when OK is tapped, not when the dialog opened.
                auto it = codeFuncs().find(code);
                if (it == codeFuncs().end() || !it->second) return;
                auto fn = it->second;
                fn();
            });
            break;
        case 2:
            PromptView::type2(StringRes::text("notice"), word, ok, StringRes::text("cancel"),
                              [] { Recharge::show(gWorldScene.lock()); });
            break;
        case 3:
            ManyDialogInfo::create_more_produce_queues();
            break;
        default:
            PromptView::type1("", word, ok);
            break;
    }
}
