#pragma once

#include <memory>
#include <utility>

#include "engine/LayoutLoader.h"

// Something built at most once per process and kept for the rest of the run.
// The build runs on the first load only, even when it gives nothing, so a
// layout that fails to load is not retried on every opening; reset forgets
// both the kept value and the attempt.
template <typename T>
class KeptOnce {
public:
    KeptOnce() = default;
    KeptOnce(const KeptOnce&) = delete;
    KeptOnce& operator=(const KeptOnce&) = delete;

    // Runs build (giving a std::unique_ptr<T>, null for nothing) unless it ran before.
    template <typename Build>
    void loadOnce(Build&& build) {
        if (tried_) return;
        // Marked first: a build that asks for the value sees it as tried and still empty.
        tried_ = true;
        kept_ = std::forward<Build>(build)();
    }

    // For a T holding a `layout`: loads the layout at path into a new T and
    // lets fill(T&) look up its parts. Nothing is kept when the layout does
    // not load; a part missing from it is left as fill leaves it.
    template <typename Fill>
    void loadLayoutOnce(const char* path, Fill&& fill) {
        loadOnce([&]() -> std::unique_ptr<T> {
            auto t = std::make_unique<T>();
            t->layout = engine::LayoutLoader::load(path);
            if (!t->layout) return nullptr;
            std::forward<Fill>(fill)(*t);
            return t;
        });
    }

    // The kept value; null before a load, or when the build gave nothing.
    const T* get() const { return kept_.get(); }

    // Forgets the kept value; the next load builds again.
    void reset() {
        tried_ = false;
        kept_.reset();
    }

private:
    bool tried_ = false;
    std::unique_ptr<T> kept_;
};

// The one KeptOnce<T> of Owner (T itself unless two owners keep the same
// type). Made on first use, so at exit it goes before what was made earlier,
// such as the engine its nodes belong to.
template <typename T, typename Owner = T>
KeptOnce<T>& keptOf() {
    static KeptOnce<T> kept;
    return kept;
}

// The layout at path on its own; null when it does not load.
inline std::unique_ptr<engine::LayoutResult> loadedLayout(const char* path) {
    auto layout = std::make_unique<engine::LayoutResult>(engine::LayoutLoader::load(path));
    if (!*layout) return nullptr;
    return layout;
}
