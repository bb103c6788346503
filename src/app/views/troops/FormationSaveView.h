#pragma once

#include <functional>
#include <string>

#include "app/unit/Formation.h"
#include "engine/Node.h"

// The saved formations window: the server's presets, each open from a VIP
// level. An open preset stores the editor's line-up (TroopAction
// setFormation) or loads its own back into the editor (getFormation); a
// closed one offers the recharge window. Beside it, the device's record of
// the last line-up of an open type.
class FormationSaveView : public engine::Node {
public:
    using Callback = std::function<void(const Formation::SlotLists&)>;
    static constexpr const char* kLayout = "csd/FormationLayer.csb";
    static constexpr const char* kName = "FormationSaveView";

    // Adds the window on the editor's line-up to the editor. The callback
    // runs with the line-up stored (unchanged) or the preset loaded, and the
    // window closes. Nothing opens when the layout is missing.
    static void open(const engine::NodePtr& editor, Callback callback, const Formation::SlotLists& slots);

    // The device's record of the open type: written whole; read back as two
    // empty slot lists when missing or unreadable.
    static void saveLocal(const Formation::SlotLists& slots, int openType);
    static Formation::SlotLists getLocal(int openType);

    std::string typeName() const override { return kName; }
    void close();

private:
    FormationSaveView() = default;
    void save(int preset);
    void load(int preset);

    Callback callback_;
    Formation::SlotLists slots_;
    engine::NodePtr rowTemplate_;
};
