/*
 * Announces an unavailable window in the log under its raw name and in a toast under its display
 * name, which falls back to the raw name.
 */
#include "app/views/public/NotOpenYet.h"

#include <string>

#include "app/cfg/StringRes.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "engine/Log.h"

namespace NotOpenYet {

std::string displayName(std::string_view window) {
    return StringRes::get(std::string(kNameKeyPrefix) + std::string(window)).value_or(std::string(window));
}

void show(std::string_view window) {
    engine::logf("{}: the window is not open yet", window);
    FlyWordPrompt::prompt(StringRes::format(kTextKey, displayName(window)));
}

}  // namespace NotOpenYet
