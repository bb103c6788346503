#include "app/views/study/ScienceStudyView.h"

namespace {

struct Kept {
    bool tried = false;
    std::unique_ptr<ScienceStudyView::Ui> ui;
};

Kept& kept() {
    static Kept k;
    return k;
}

}  // namespace

void ScienceStudyView::uiLoad() {
    auto& k = kept();
    if (k.tried) return;
    k.tried = true;
    auto ui = std::make_unique<Ui>();
    ui->layout = engine::LayoutLoader::load(kLayout);
    if (!ui->layout) return;
    ui->list = ui->layout.find<engine::ListView>("ListView_study");
    ui->idleTemplate = ui->layout.find("Image_no_study");
    ui->studyingTemplate = ui->layout.find("Image_studing");
    // The row templates stand in the list; the rows are copies of them.
    if (ui->list) ui->list->removeAllItems();
    for (const auto& t : {ui->idleTemplate, ui->studyingTemplate}) {
        if (t) t->removeFromParent(false);
    }
    k.ui = std::move(ui);
}

const ScienceStudyView::Ui* ScienceStudyView::ui() { return kept().ui.get(); }

void ScienceStudyView::resetForTests() { kept() = Kept{}; }
