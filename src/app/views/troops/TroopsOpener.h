#pragma once

// What a window that opens the troops window for a fight offers it: the
// refresh after the replay. The troops window finds it on the scene it was
// opened on; a scene without it is simply not refreshed.
class TroopsOpener {
public:
    virtual ~TroopsOpener() = default;
    // Re-reads the opener's list from the server (supply line, army-group dungeon).
    virtual void updateFromServer() {}
    // Re-polls the opener (territory view); `dt` as a scheduler would pass it.
    virtual void updateServer(double dt) { (void)dt; }
};
