#pragma once

#include <functional>
#include <string>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Types.h"

namespace engine {
class ListView;
}

// What the war college's windows share: opening on a reply, and a content
// layout with a list whose row template is taken out of it.
namespace AcademyWindow {

using Make = std::function<engine::NodePtr(const engine::NodePtr& parent, const engine::Json& reply)>;

// Sends WarCollegeAction `method` with an empty body and the wait layer; on
// the reply, while the parent is still there, makes the window, adds it to
// the parent and slides it in. A refused request opens nothing.
void openOnReply(const engine::NodePtr& parent, const char* method, Make make, std::string_view who);

struct ListLayout {
    engine::LayoutResult layout;
    std::shared_ptr<engine::ListView> list;  // emptied
    // The row templates in the order asked for, out of the list; null where missing.
    std::vector<engine::NodePtr> rows;
    explicit operator bool() const { return list && !rows.empty() && rows.front(); }
};
// Loads the layout into the window and takes the row templates out of its
// list; what is missing is logged and left null.
ListLayout loadList(const engine::NodePtr& window, const char* path, std::string_view list,
                    const std::vector<std::string_view>& rows, std::string_view who);

engine::NodePtr child(const engine::NodePtr& root, std::string_view name);

// The general at `tag_index` (from 1) of a general list's reply, inside it;
// null when that place holds no general record.
engine::Json* generalAt(const std::shared_ptr<engine::Json>& list);
// A general's head below root: "Text_name" (his name in the colour of
// `que`), "Image_portrait", "Image_frame" (the quality's frame) and the star
// row `starPrefix`1..5 for `que`. An unknown general keeps name and portrait
// blank (logged).
// One item tile of a cost: "Text_count" "held/needed" (red when short), the
// item's icon in "Image_icon", and a tap that opens the item's detail on the
// running scene. Says whether enough is held.
bool drawCostTile(const engine::NodePtr& tile, long long item, long long held, long long needed);
// A whole number written in full ("25"); 0 for anything else.
long long wholeNumber(const std::string& text);
void drawGeneralHead(const engine::NodePtr& root, const engine::Json& general, long long que,
                     std::string_view starPrefix, std::string_view who);

}  // namespace AcademyWindow
