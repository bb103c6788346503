#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Icons of resources and rewards, and a few shared button and panel images,
// by key. The resource and reward keys are the words the server and the
// tables use for those amounts, and the same words are text keys of their
// names: one key gives a reward's icon and its name.
namespace ResIconCfg {

// The image of a key; absent for an unknown key.
std::optional<std::string_view> get(std::string_view key);
// As get, an empty path for an unknown key.
std::string path(std::string_view key);
// Every key, in table order.
std::vector<std::string_view> keys();

}  // namespace ResIconCfg
