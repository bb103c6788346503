#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"
#include "engine/Timeline.h"

namespace engine {

// What loading a layout gives: the root node (null when the file was missing
// or did not parse: callers check) and the player of the file's timeline
// (always there; without a timeline it has no animation). The format is
// described in docs/layout-format.md.
struct LayoutResult {
    NodePtr root;
    std::shared_ptr<TimelinePlayer> timeline;
    std::string path;      // as asked for, for log lines
    std::string filePath;  // the file read, when found

    explicit operator bool() const { return root != nullptr; }
    bool ok() const { return root != nullptr; }

    // A node by name (depth first from the root; "a/b" goes down a path).
    // A missing node is logged with the layout's path and the name.
    NodePtr find(std::string_view name) const;
    // Also logs a node of another type than asked for.
    template <typename T>
    std::shared_ptr<T> find(std::string_view name) const;

    // Plays the file's timeline (see TimelinePlayer).
    bool playTimeline(std::string_view name, bool loop) const;
    void playTimeline(int startFrame, int endFrame, bool loop) const;
    void gotoFrameAndPause(int frame) const;
    void setLastFrameCallback(TimelinePlayer::LastFrameCallback cb) const;

    // The timeline player of a nested layout ("Project" node), by the node
    // or its name; null (and logged) when it is not one.
    std::shared_ptr<TimelinePlayer> projectTimeline(const NodePtr& projectNode) const;
    std::shared_ptr<TimelinePlayer> projectTimeline(std::string_view name) const;

    struct Project {
        std::weak_ptr<Node> node;
        std::shared_ptr<TimelinePlayer> timeline;
        std::string file;
    };
    std::vector<Project> projects;
};

// Reads our own layout files. The paths the game asks for are those of the
// original layouts ("csd/public/OneBtnPromptLayer.csb"); the file read is the
// one at the same relative path with ".json" in place of ".csb", found
// through the FileUtils search paths (a path ending in ".json" is read as it
// is). Problems are logged with the layout's path; nothing throws.
class LayoutLoader {
public:
    static LayoutResult load(std::string_view path);
    // Parses layout text; `path` names it in log lines and resolves nothing.
    static LayoutResult loadFromString(std::string_view text, std::string_view path);
    // "x.csb" -> "x.json"; "x.json" stays; anything else gets ".json" added.
    static std::string jsonPathFor(std::string_view path);

    // A node by name below a root: depth first (the root itself included), or
    // a path "a/b/c" (each segment found depth first below the previous). A
    // missing node (or a null root) is logged with the layout's path and the
    // name; the result is then null.
    static NodePtr find(const NodePtr& root, std::string_view name, std::string_view layoutPath);
    template <typename T>
    static std::shared_ptr<T> find(const NodePtr& root, std::string_view name, std::string_view layoutPath);
    // As find, without a log line.
    static NodePtr lookup(const NodePtr& root, std::string_view name);

    // The names (or paths) of `names` that the layout lacks, in order. A
    // layout that does not load lacks them all (and its problem is logged).
    static std::vector<std::string> missingNames(std::string_view layoutPath, const std::vector<std::string>& names);
    static std::vector<std::string> missingNames(const NodePtr& root, const std::vector<std::string>& names);

    // Nested layouts deeper than this are refused (a guard against loops).
    static constexpr int kMaxNesting = 16;
    // Nodes nested deeper than this (counting through nested layouts) are
    // skipped with a log line.
    static constexpr int kMaxNodeDepth = 256;

private:
    static void logWrongType(std::string_view layoutPath, std::string_view name, const NodePtr& found);
};

template <typename T>
std::shared_ptr<T> LayoutLoader::find(const NodePtr& root, std::string_view name, std::string_view layoutPath) {
    NodePtr n = find(root, name, layoutPath);
    if (!n) return nullptr;
    auto t = std::dynamic_pointer_cast<T>(n);
    if (!t) logWrongType(layoutPath, name, n);
    return t;
}

template <typename T>
std::shared_ptr<T> LayoutResult::find(std::string_view name) const {
    return LayoutLoader::find<T>(root, name, path);
}

}  // namespace engine
