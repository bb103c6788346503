#pragma once

#include <memory>

#include "engine/LayoutLoader.h"
#include "engine/ListView.h"

// The research tab of the science centre. Every research tab attaches the one
// research list layout loaded here, with its list and row templates.
class ScienceStudyView {
public:
    static constexpr const char* kLayout = "csd/public/ResearchListLayer.csb";

    struct Ui {
        engine::LayoutResult layout;
        std::shared_ptr<engine::ListView> list;  // ListView_study
        engine::NodePtr idleTemplate;            // Image_no_study: a line not being researched
        engine::NodePtr studyingTemplate;        // Image_studing: researching or waiting
    };

    // Loads the layout once; later calls do nothing.
    static void uiLoad();
    // The kept layout; null before uiLoad, or when the layout did not load.
    static const Ui* ui();
    // Test only: forgets the kept layout.
    static void resetForTests();
};
