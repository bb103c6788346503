#include "app/views/study/ScienceStudyView.h"

#include "app/util/KeptOnce.h"

void ScienceStudyView::uiLoad() {
    keptOf<Ui>().loadLayoutOnce(kLayout, [](Ui& ui) {
        ui.list = ui.layout.find<engine::ListView>("ListView_study");
        ui.idleTemplate = ui.layout.find("Image_no_study");
        ui.studyingTemplate = ui.layout.find("Image_studing");
        // The row templates stand in the list; the rows are copies of them.
        if (ui.list) ui.list->removeAllItems();
        for (const auto& t : {ui.idleTemplate, ui.studyingTemplate}) {
            if (t) t->removeFromParent(false);
        }
    });
}

const ScienceStudyView::Ui* ScienceStudyView::ui() { return keptOf<Ui>().get(); }

void ScienceStudyView::resetForTests() { keptOf<Ui>().reset(); }
