/*
 * Plays a film layout once and then replaces it with the scripted first battle. The last-frame
 * callback leads to onFilmEnd, which removes the film, decodes the battle report, pushes the
 * battle scene and opens the caption over it. A layout that fails to load takes the same path at
 * once.
 */
#include "app/views/login/FilmAnimationView.h"

#include "app/cfg/StringRes.h"
#include "app/scenes/BattleScene.h"
#include "app/views/guide/FirstBattleCfg.h"
#include "app/views/guide/FirstBattleView.h"
#include "engine/Log.h"

std::shared_ptr<FilmAnimationView> FilmAnimationView::open(const engine::NodePtr& parent) {
    auto view = std::shared_ptr<FilmAnimationView>(new FilmAnimationView());
    view->setName(kName);
    view->content_ = engine::LayoutLoader::load(kLayout);
    if (parent) {
        parent->addChild(view);
    } else {
        engine::log("FilmAnimationView: no parent for the film");
    }
    if (!view->content_) {
        // Without its film the guide still goes on to the first battle.
        view->onFilmEnd();
        return view;
    }
    view->addChild(view->content_.root);
    std::weak_ptr<FilmAnimationView> weak = view;
    view->content_.setLastFrameCallback([weak] {
        if (auto self = weak.lock()) self->onFilmEnd();
    });
    const auto& timeline = view->content_.timeline;
    // A layout without a timeline gets an end frame of 0.
    view->content_.playTimeline(0, timeline ? timeline->getDuration() : 0, false);
    return view;
}

void FilmAnimationView::close() { removeFromParent(); }

void FilmAnimationView::onFilmEnd() {
    // The battle is pushed at most once per film, however often the end is reported.
    if (ended_) return;
    ended_ = true;
    auto self = ptr();  // held while it leaves its parent
    close();
    // With exceptions turned off, malformed text comes back as a discarded value, tested below.
    // The film is already gone by then.
    auto report = engine::Json::parse(FirstBattleCfg::get(), nullptr, false);
    if (report.is_discarded() || !report.is_object()) {
        engine::log("FilmAnimationView: the first battle's report does not decode; no battle");
        return;
    }
    auto battle = BattleScene::create(report);
    battle->pushScene();
    std::weak_ptr<BattleScene> weak = battle;
    FirstBattleView::open(battle, StringRes::text("first_battle_start"), [weak] {
        if (auto b = weak.lock()) b->playUnitsAction();
    });
}
