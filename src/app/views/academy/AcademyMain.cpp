#include "app/views/academy/AcademyMain.h"

#include "app/views/public/NotOpenYet.h"

void AcademyMain::show(const engine::NodePtr&) { NotOpenYet::show("AcademyMain"); }
