#include "app/views/combat/MilitaryExerciseView.h"

namespace {

struct Kept {
    bool tried = false;
    std::unique_ptr<MilitaryExerciseView::Ui> ui;
};

Kept& kept() {
    static Kept k;
    return k;
}

}  // namespace

void MilitaryExerciseView::uiLoad() {
    auto& k = kept();
    if (k.tried) return;
    k.tried = true;
    auto ui = std::make_unique<Ui>();
    ui->layout = engine::LayoutLoader::load(kLayout);
    if (!ui->layout) return;
    ui->challenge = ui->layout.find("panel_chanellenge");
    ui->rank = ui->layout.find("panel_rank");
    // The challenge panel is the one shown first.
    if (ui->challenge) ui->challenge->setVisible(true);
    if (ui->rank) ui->rank->setVisible(false);
    k.ui = std::move(ui);
}

const MilitaryExerciseView::Ui* MilitaryExerciseView::ui() { return kept().ui.get(); }

void MilitaryExerciseView::resetForTests() { kept() = Kept{}; }
