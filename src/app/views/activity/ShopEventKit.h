#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Node.h"
#include "engine/Types.h"

namespace gItem {
struct Row;
}
namespace gGeneral {
struct Row;
}

// Small helpers the event shops share: table rows by the ids the server
// names (checked, null for an unknown id), the player's gold and the reply's
// gold taken as the server's word, and whole numbers as text.
namespace ShopEventKit {

using Json = engine::Json;

const gItem::Row* item(const Json& id);
const gGeneral::Row* general(const Json& id);
// The item's name text; empty for an unknown id.
std::string itemName(const Json& id);
std::string generalName(const Json& id);
// The activity's title from gActivity; empty for an unknown id.
std::string activityName(int64_t id);

int64_t gold();
// Sets the player's gold to the reply's `gold` when it carries a number; false otherwise.
bool takeGold(const Json& reply);
// A number field as text: whole numbers without a decimal point; "0" when absent.
std::string numText(const Json& record, std::string_view key);
// The help pop-up on the parent with the text of the key, a white line of size 24 a line.
void openHelp(const engine::NodePtr& parent, std::string_view key);

// The entry table's arguments of an opener: a number or a text at a place; 0 or "" when absent.
int64_t argInt(const Json& args, size_t index);
std::string argText(const Json& args, size_t index);

}  // namespace ShopEventKit
