/*
 * Fills the shared map of result codes from a JSON file, resolving each row's text key once at
 * load time, so a change of language shows only after another load().
 */
#include "app/data/Prompt_1.h"

#include <charconv>

#include "app/cfg/StringRes.h"
#include "app/util/JsonRecord.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"

std::map<int, PromptRow> gPrompt_1;

namespace Prompt_1 {

namespace {

// The whole key must be a number: "12" gives 12 and "-3" gives -3, while "12a", "+5" and an empty
// key give nothing.
std::optional<int> codeOf(const std::string& text) {
    int code = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return code;
}

}  // namespace

void load() {
    gPrompt_1.clear();
    const auto read = engine::JsonFile::find(kFile);
    if (!read) {
        engine::logf("Prompt_1: {} is missing or not a JSON object; no result-code prompts", kFile);
        return;
    }
    const engine::Json& table = *read.json;
    for (auto it = table.begin(); it != table.end(); ++it) {
        auto code = codeOf(it.key());
        const std::string key = JsonRecord::getText(it.value(), "key");
        const auto& type = JsonRecord::field(it.value(), "type");
        if (!code || key.empty() || !type.is_number_integer()) {
            engine::logf("Prompt_1: row '{}' skipped: a row is a code with a key and a whole-number type", it.key());
            continue;
        }
        // Assignment, not insertion: if two keys spell the same code, such as "7" and "07", the
        // later one read wins.
        gPrompt_1[*code] = PromptRow{StringRes::get(key), static_cast<int>(JsonRecord::toInt(type, 1))};
    }
}

}  // namespace Prompt_1
