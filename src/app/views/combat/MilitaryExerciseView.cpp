#include "app/views/combat/MilitaryExerciseView.h"

#include "app/util/KeptOnce.h"

void MilitaryExerciseView::uiLoad() {
    keptOf<Ui>().loadLayoutOnce(kLayout, [](Ui& ui) {
        ui.challenge = ui.layout.find("panel_chanellenge");
        ui.rank = ui.layout.find("panel_rank");
        // The challenge panel is the one shown first.
        if (ui.challenge) ui.challenge->setVisible(true);
        if (ui.rank) ui.rank->setVisible(false);
    });
}

const MilitaryExerciseView::Ui* MilitaryExerciseView::ui() { return keptOf<Ui>().get(); }

void MilitaryExerciseView::resetForTests() { keptOf<Ui>().reset(); }
