#include "app/views/login/FilmAnimationView.h"

std::shared_ptr<FilmAnimationView> FilmAnimationView::open(const engine::NodePtr& parent) {
    auto view = std::shared_ptr<FilmAnimationView>(new FilmAnimationView());
    if (parent) parent->addChild(view);
    return view;
}

void FilmAnimationView::close() { removeFromParent(); }
