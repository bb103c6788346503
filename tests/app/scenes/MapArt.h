#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/views/kit/Animation.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "engine/Types.h"

// Small armature files for animation descriptors ("folder;armature;animation"),
// written under `dir`, which goes first in the search paths: the map's
// animations then build whether or not the bundle has their files yet.
inline void provideArt(const std::filesystem::path& dir, const std::vector<std::string>& descriptors) {
    for (const auto& descriptor : descriptors) {
        for (const auto& piece : Animation::split(descriptor, '@')) {
            const auto f = Animation::split(piece, ';');
            if (f.size() < 3) continue;
            const engine::Json file = {{"format", "tank-armature"},
                                       {"version", 1},
                                       {"armatures",
                                        {{{"name", f[1]},
                                          {"box", {-10, -10, 20, 20}},
                                          {"bones", {{{"name", "body"}, {"size", {20, 20}}, {"color", "#ffffff"}}}},
                                          {"animations",
                                           {{{"name", f[2]},
                                             {"frames", 30},
                                             {"frameRate", 30},
                                             {"loop", true},
                                             {"tracks", engine::Json::array()}}}}}}}};
            const auto folder = dir / f[0];
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "skeleton.json") << file.dump();
        }
    }
    engine::FileUtils::getInstance().addSearchPathFront(dir.string() + "/");
}

// The children of a node with that name.
inline size_t childrenNamed(const engine::NodePtr& node, std::string_view name) {
    size_t n = 0;
    if (!node) return 0;
    for (const auto& c : node->getChildren()) n += c->getName() == name;
    return n;
}

// Scrolls the view so that the node of its content stands in the middle.
inline void bringIntoView(const std::shared_ptr<engine::ScrollView>& view, const engine::NodePtr& node) {
    if (!view || !node || !node->getParent()) return;
    const engine::Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
    view->setZoomScale(1);
    view->jumpToPercentBothDirection(view->getPercentToShow(view->getInnerContainer()->convertToNodeSpace(world)));
}
