#pragma once

#include <map>
#include <optional>
#include <string>

// One row of the result-code table.
struct PromptRow {
    // The text to show, taken from the text lookup when the table loads;
    // absent when the language table lacks the row's key.
    std::optional<std::string> word;
    // 0 toast; 1 one-button dialog that runs the code's function after OK;
    // 2 notice offering the recharge window; 3 the march-queue dialog; any
    // other value a plain one-button dialog.
    int type = 1;
};

// The result-code table: result code to its prompt.
extern std::map<int, PromptRow> gPrompt_1;

namespace Prompt_1 {

// The table's file under the search paths: rows {"code": {"key", "type"}}.
inline constexpr const char* kFile = "app/data/Prompt_1.json";

// Builds gPrompt_1 from its file, with the texts of the language in force.
// A file that cannot be read leaves the table empty (logged); a row that is
// not a code with a key and a type is skipped (logged).
void load();

}  // namespace Prompt_1
