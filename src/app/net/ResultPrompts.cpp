/*
 * Turns a result code into a prompt: the code's row in gPrompt_1 gives a text and a type, and the
 * type picks the toast, dialog or window asked of ScreenHooks. Functions attached to codes sit in
 * one static map, which load empties, so registrations have to come after it. Of the prompts, only
 * the type 1 dialog uses that map.
 */
#include "app/net/ResultPrompts.h"

#include <map>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/data/Prompt_1.h"
#include "app/util/ScreenHooks.h"

namespace {

// The code functions (_code_funcs): at most one a code.
std::map<int, Common::CodeFunc>& codeFuncs() {
    static std::map<int, Common::CodeFunc> funcs;
    return funcs;
}

}  // namespace

void Common::load() { codeFuncs().clear(); }

void Common::registerCodeFunc(int code, CodeFunc fn) { codeFuncs()[code] = std::move(fn); }

// An entry that holds an empty function counts as none, just as the OK handler of type 1 treats
// it.
bool Common::hasCodeFunc(int code) {
    auto it = codeFuncs().find(code);
    return it != codeFuncs().end() && it->second;
}

void Common::showCodeInfo(int code) {
    const std::string ok = StringRes::text("ok");
    auto dialogs = ScreenHooks::dialogs();
    auto row = gPrompt_1.find(code);
    if (row == gPrompt_1.end()) {
        dialogs->notice("", "error code:" + std::to_string(code), ok, {}, ScreenHooks::kDialogZOrder);
        return;
    }
    // A row without a word gives an empty text; the prompt is still shown.
    const std::string word = row->second.word.value_or("");
    switch (row->second.type) {
        case 0:
            dialogs->toast(word);
            break;
        case 1:
            dialogs->notice(
                "", word, ok,
                [code] {
                    // The function registered when OK is tapped, not when the dialog opened.
                    auto it = codeFuncs().find(code);
                    if (it == codeFuncs().end() || !it->second) return;
                    // Called through a copy, because the function may register another one for its
                    // own code, which would replace the stored function while it runs.
                    auto fn = it->second;
                    fn();
                },
                ScreenHooks::kDialogZOrder);
            break;
        case 2:
            dialogs->question(
                StringRes::text("notice"), word, ok, StringRes::text("cancel"),
                [] { ScreenHooks::dialogs()->recharge(); }, {}, ScreenHooks::kDialogZOrder);
            break;
        case 3:
            dialogs->moreQueues();
            break;
        default:
            dialogs->notice("", word, ok, {}, ScreenHooks::kDialogZOrder);
            break;
    }
}
