#include "app/views/study/ScienceCenterView.h"

#include "app/views/public/NotOpenYet.h"

void ScienceCenterView::open(const engine::NodePtr&, const BaseBuildVO&, int) { NotOpenYet::show("ScienceCenterView"); }
