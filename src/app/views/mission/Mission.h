#pragma once

#include <functional>
#include <memory>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

class CharInfo;

// The campaign map: the buff strip and the 21 chapters on one map scrolling
// both ways. Its layout is loaded once and kept for the whole run; every
// opening shows that same layout, so at most one map exists at a time. The
// map is the main city's child "Mission"; while it is open it takes the
// campaign buff push.
class Mission : public engine::Layer {
public:
    static constexpr const char* kLayout = "res/csd/LayerStage.csb";
    static constexpr const char* kName = "Mission";
    static constexpr const char* kBuffPush = "notifyPVEBuff";
    static constexpr int kChapters = 21;
    static constexpr int kChapterStars = 48;
    // A whole number from lo to hi, both included.
    using Random = std::function<int(int lo, int hi)>;

    // Loads the layout once; later calls do nothing.
    static void preLoad();
    // The kept layout; null before preLoad, or when the layout did not load.
    static const engine::LayoutResult* layout();
    // A new map on the kept layout (loaded now when the warm-up has not run),
    // named "Mission", its push registered; the caller adds it. An earlier
    // map still open is removed first. Null when the layout does not load.
    static std::shared_ptr<Mission> create();
    // The open map; null when none is.
    static std::shared_ptr<Mission> current();
    // Redraws the open map; nothing when none is open.
    static void freshBuf();
    // The source of the red arrow's offsets; empty restores the default.
    static void setRandom(Random random);
    // Test only: forgets the kept layout.
    static void resetForTests();

    std::string typeName() const override { return "Mission"; }
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // The buff strip, the chapters, the scroll position and the red arrow.
    void redraw();
    // Adds the chapter window of the chapter on top of the map.
    std::shared_ptr<CharInfo> enterInChar(int chapter);
    // The close button: slides down, then goes.
    void close();

private:
    Mission() = default;
    void build();
    void drawBuffs();
    void drawChapters();
    void scrollToCurrent();
    void placeArrow();
    void clearMarkers();

    const engine::LayoutResult* layout_ = nullptr;
};
