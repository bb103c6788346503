#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// File search paths and the writable folder. Relative search paths are taken
// under the resource root (the bundle); absolute ones stand as they are.
// The resource root itself is always searched last.
class FileUtils {
public:
    static FileUtils& getInstance();
    // Back to a fresh state (tests): no search paths, roots unset.
    static void resetInstance();

    void setResourceRoot(const std::string& dir);  // the bundle
    const std::string& getResourceRoot() const { return root_; }
    void setWritablePath(const std::string& dir);  // created when missing; ends with "/"
    const std::string& getWritablePath() const { return writable_; }

    // Puts a path in front of every other (the update folder does this).
    void addSearchPathFront(const std::string& path);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return paths_; }
    void setSearchPaths(std::vector<std::string> paths);

    // The first existing file for a relative name through the search paths;
    // an absolute name that exists is returned as it is. Absent when none.
    std::optional<std::string> fullPathForFilename(std::string_view name) const;
    bool isFileExist(std::string_view name) const { return fullPathForFilename(name).has_value(); }
    // Whole contents of the file found for the name.
    std::optional<std::string> getStringFromFile(std::string_view name) const;

    // Plain file helpers on real paths.
    static std::optional<std::string> readFile(const std::string& path);
    // Writes to a temporary file beside the target, then renames it over.
    static bool writeFileAtomic(const std::string& path, std::string_view contents);
    static bool createDirectories(const std::string& path);
    static bool removePath(const std::string& path);

private:
    FileUtils() = default;
    std::string root_;
    std::string writable_;
    std::vector<std::string> paths_;
    std::string resolveDir(const std::string& path) const;
};

}  // namespace engine
