/*
 * Assembles a tabbed window around one kept layout and feeds it with records from the server.
 * open() retires the window already shown, creates and builds a new one, then selects its tab.
 * build() hangs the layout under the window, creates the three tab objects, hooks up their events
 * and sends the first request. Replies pass through arrived() to the challenge tab and the editor,
 * pushes go to the challenge tab alone, and the ranking asks for its own data. One weak slot names
 * the open window for code that has no pointer to it.
 */
#include "app/views/combat/MilitaryExerciseView.h"

#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/util/KeptOnce.h"
#include "app/util/RegisterCleanUp.h"
#include "app/views/combat/CombatLogView.h"
#include "app/views/combat/MilitaryChallengeView.h"
#include "app/views/combat/MilitaryRankingView.h"
#include "app/views/troops/TroopsSetView.h"
#include "engine/Log.h"

namespace {

std::weak_ptr<MilitaryExerciseView>& currentWindow() {
    static std::weak_ptr<MilitaryExerciseView> window;
    return window;
}

// Destroys the open window (its close handling runs and it slides out).
void destroyOpenWindow() {
    auto window = currentWindow().lock();
    // The slot is emptied before _destroy(), so current() already gives null while the close
    // handling runs; the local pointer keeps the window alive meanwhile.
    currentWindow().reset();
    if (window && window->getParent()) window->_destroy();
}

}  // namespace

void MilitaryExerciseView::uiLoad() {
    keptOf<Ui>().loadLayoutOnce(kLayout, [](Ui& ui) {
        ui.challenge = ui.layout.find("panel_chanellenge");
        ui.rank = ui.layout.find("panel_rank");
        // The null tests are needed: the ranking's uiLoad adds a listener to its panel without
        // checking it.
        if (ui.challenge) MilitaryChallengeView::uiLoad(ui.challenge);
        if (ui.rank) MilitaryRankingView::uiLoad(ui.rank);
    });
}

const MilitaryExerciseView::Ui* MilitaryExerciseView::ui() { return keptOf<Ui>().get(); }

void MilitaryExerciseView::resetForTests() {
    keptOf<Ui>().reset();
    MilitaryChallengeView::resetForTests();
    MilitaryRankingView::resetForTests();
    currentWindow().reset();
}

void MilitaryExerciseView::load() {
    RegisterCleanUp::register_(&destroyOpenWindow, false, "MilitaryExerciseView");
    RegisterCleanUp::register_(&CombatLogView::resetShown, false, "CombatLogView");
}

std::shared_ptr<MilitaryExerciseView> MilitaryExerciseView::current() { return currentWindow().lock(); }

void MilitaryExerciseView::open(const engine::NodePtr& parent, const Json&, int tab) {
    if (!parent) {
        engine::log("MilitaryExerciseView: no parent to open on");
        return;
    }
    // One arena window at a time: an open one goes first, its tabs stopped.
    if (auto open = currentWindow().lock()) {
        open->closed();
        open->removeFromParent();
    }
    auto window = PanelTabLayer::create<MilitaryExerciseView>(
        parent, Data{StringRes::text("military_exercise"),
                     std::vector<std::string>{StringRes::text("dekaron"), StringRes::text("troops_set"),
                                              StringRes::text("ranking_list")}});
    window->setName("MilitaryExerciseView");
    parent->addChild(window);
    window->build();
    // Selected after build(), which registers the tab handlers. A number outside 1 to 3 falls back
    // to the challenge tab: 0 or 4 selects 1, while 3 stays 3.
    window->setTabSelect(tab >= kChallengeTab && tab <= kRankingTab ? tab : kChallengeTab);
}

void MilitaryExerciseView::build() {
    uiLoad();
    const Ui* u = ui();
    auto self = std::static_pointer_cast<MilitaryExerciseView>(shared_from_this());
    if (!u) {
        engine::logf("MilitaryExerciseView: no layout {}; the challenge and ranking tabs stay empty", kLayout);
    } else {
        if (u->layout.root->getParent()) {
            engine::log("MilitaryExerciseView: a second window takes the layout from the first");
            u->layout.root->removeFromParent(false);
        }
        addChild(u->layout.root);
    }
    challenge_ = MilitaryChallengeView::create(self, u ? u->challenge : nullptr);
    editor_ = TroopsSetView::create(self, nullptr);
    addChild(editor_);
    ranking_ = MilitaryRankingView::create(self, u ? u->rank : nullptr);

    // The handlers hold the window weakly, since a strong pointer in a callback the window itself
    // keeps would be a cycle that stops it from being freed.
    std::weak_ptr<MilitaryExerciseView> weak = self;
    for (int tab = kChallengeTab; tab <= kRankingTab; ++tab) {
        registerTabEvent(tab, [weak, tab] {
            if (auto w = weak.lock()) w->showTab(tab);
        });
    }
    registerCloseEvent([weak](const engine::NodePtr&) {
        if (auto w = weak.lock()) w->closed();
    });

    initData(true);
    // From here on current() and the push handler find this window.
    currentWindow() = self;
    // Registered again by every window; the handler finds the window open at the time.
    Connect::register_(kPush, [](const Json& body, int code) {
        if (code != 1) return;
        auto window = currentWindow().lock();
        if (!window || !window->challenge_) return;
        window->challenge_->update(body);
    });
}

void MilitaryExerciseView::showTab(int tab) {
    if (const Ui* u = ui()) {
        if (u->challenge) u->challenge->setVisible(tab == kChallengeTab);
        if (u->rank) u->rank->setVisible(tab == kRankingTab);
    }
    if (editor_) editor_->setVisible(tab == kDefenceTab);
    if (tab == kRankingTab && !rankAsked_ && ranking_) {
        // Set before the request, so switching tabs back and forth does not ask again; later
        // requests come from the ranking's own countdown.
        rankAsked_ = true;
        ranking_->initData();
    }
}

void MilitaryExerciseView::closed() {
    if (challenge_) challenge_->destroy();
    if (editor_) editor_->destroy();
    if (ranking_) ranking_->destroy();
    // Clears the slot only while it names this window; a late close of an older one must not wipe
    // its successor's entry.
    if (currentWindow().lock().get() == this) currentWindow().reset();
}

void MilitaryExerciseView::initData(bool firstLoad) {
    std::weak_ptr<MilitaryExerciseView> weak = std::static_pointer_cast<MilitaryExerciseView>(shared_from_this());
    Connect::sendMsg(
        kAction, "openArena", Json(),
        [weak, firstLoad](const Json& record) {
            // A reply that arrives after the window is gone is dropped here.
            if (auto w = weak.lock()) w->arrived(record, firstLoad);
        },
        firstLoad);
}

void MilitaryExerciseView::arrived(const Json& record, bool firstLoad) {
    if (!record.is_object()) {
        engine::log("MilitaryExerciseView: an arena record that is not an object; nothing drawn");
        return;
    }
    if (challenge_) challenge_->update(record);
    if (!editor_) return;
    // A missing defTroops, or one that is not an array, becomes an empty array, so the editor is
    // handed a list either way.
    const auto it = record.find("defTroops");
    const Json line{{"type", TroopsSetView::kArena},
                    {"defTroops", it != record.end() && it->is_array() ? *it : Json::array()}};
    editor_->initData(line, firstLoad);
    editor_->promptLimitCount();
}
