#include "app/views/activity/ItemDetail.h"

#include "app/views/public/NotOpenYet.h"

namespace ItemDetail {

void show(const engine::NodePtr&, const engine::Json&) { NotOpenYet::show("ItemDetail"); }

}  // namespace ItemDetail
