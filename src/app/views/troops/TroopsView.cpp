#include "app/views/troops/TroopsView.h"

#include "app/views/public/NotOpenYet.h"

void TroopsView::open(const engine::NodePtr&, int, const engine::Json&, std::optional<int>) {
    NotOpenYet::show("TroopsView");
}
