#include "app/views/bag/BagAndStore.h"

#include "app/views/public/NotOpenYet.h"

engine::NodePtr BagAndStore::create(const engine::NodePtr&, int) {
    NotOpenYet::show("BagAndStore");
    return nullptr;
}
