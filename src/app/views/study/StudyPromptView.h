#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/data/ScienceStudyCfg.h"
#include "app/views/public/CardUtil.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

namespace engine {
class ListView;
}

// The detail pop-up of a technology over a dimmed screen: its icon and
// description and one row per requirement of its next level, each with what
// is needed, what the player has and a lamp lit when that is enough. It shows
// the requirements of the moment it opened and does not refresh. A tap on the
// back panel closes it.
class StudyPromptView : public engine::LayerColor {
public:
    static constexpr const char* kLayout = "csd/public/StudyDetailLayer.csb";

    // Builds and fills the pop-up for the technology (`msg`) and its next
    // level's requirements (none at the last level) and adds it to the parent
    // (the research tab). Null without a parent or without its layout.
    static std::shared_ptr<StudyPromptView> open(const engine::NodePtr& parent, const ScienceStudyCfg::Row& msg,
                                                 const std::optional<ScienceStudyCfg::LevelInfo>& lvInfo);

    std::string typeName() const override { return "StudyPromptView"; }
    // Pops out, then leaves its parent.
    void close();

private:
    StudyPromptView() = default;
    bool init(const ScienceStudyCfg::Row& msg, const std::optional<ScienceStudyCfg::LevelInfo>& lvInfo);
    void addNeed(const std::shared_ptr<engine::ListView>& list, const engine::NodePtr& tmpl,
                 const ScienceStudyCfg::Need& need);

    engine::LayoutResult layout_;
    std::unique_ptr<CardUtil::Pop> pop_;  // the card's pop-in and pop-out
};
