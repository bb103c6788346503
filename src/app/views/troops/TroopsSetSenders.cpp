#include "app/cfg/StringRes.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/NotOpenYet.h"
#include "app/views/troops/TroopsSetView.h"

// The requests of the open types. The attacks, fights, garrisons and the
// arena's line-up are not sent by this client yet: after the check that some
// slot holds units they show the not-open-yet notice.
void TroopsSetView::send() {
    if (type != kArena && getTroopsMsg().is_null()) {
        PromptView::type1(StringRes::text("notice"), StringRes::text("no_troops_prompt"), StringRes::text("ok"));
        return;
    }
    NotOpenYet::show("TroopsSend");
}
