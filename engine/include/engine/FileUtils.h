#pragma once

#include <cstdint>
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
    // Whole contents of a regular file; absent when it is missing or unreadable.
    static std::optional<std::string> readFile(const std::string& path);
    // Writes to a temporary file beside the target (same folder), flushes it to
    // disk, then renames it over the target: readers see the old file or the
    // whole new one, never a part. The parent folder is created when missing.
    // False (and no temporary left behind) on any failure.
    static bool writeFileAtomic(const std::string& path, std::string_view contents);
    // Creates the folder and its parents; true when it exists as a folder afterwards.
    static bool createDirectories(const std::string& path);
    // Removes a file or a whole folder tree; true when nothing is left at the path.
    static bool removePath(const std::string& path);
    static bool isRegularFile(const std::string& path);
    static bool isDirectory(const std::string& path);
    // Size in bytes of a regular file; absent when it is not one.
    static std::optional<std::uint64_t> fileSize(const std::string& path);
    // Names (not paths) of the entries of a folder, sorted; empty when it is not one.
    static std::vector<std::string> listDirectory(const std::string& path);

private:
    FileUtils() = default;
    std::string root_;
    std::string writable_;
    std::vector<std::string> paths_;
    std::string resolveDir(const std::string& path) const;
};

}  // namespace engine
