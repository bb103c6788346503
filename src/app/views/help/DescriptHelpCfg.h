#pragma once

#include <map>
#include <string>

#include "app/util/RichDescript.h"

// The help texts by label: groups of a sub-heading (Blue2) and its body lines
// (White), one run of size 24 a line, 25 units between groups. Texts are
// looked up when the table is read, so they follow the language in force.
namespace DescriptHelpCfg {

inline constexpr float kInterval = 25;
inline constexpr float kSize = 24;

std::map<std::string, RichDescript> get();
// One label; an unknown one gives an empty text (logged).
RichDescript find(const std::string& label);

}  // namespace DescriptHelpCfg
