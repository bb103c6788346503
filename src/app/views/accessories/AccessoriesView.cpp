#include "app/views/accessories/AccessoriesView.h"

#include "app/views/public/NotOpenYet.h"

void AccessoriesView::open(const engine::NodePtr&) { NotOpenYet::show("AccessoriesView"); }
