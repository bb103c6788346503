/*
 * Finds, reads and writes files for the engine. A relative name is tried in the search paths in
 * order and then in the resource root, and the first regular file wins. Reads return nullopt on
 * failure, while writes go to a temporary file that is renamed over the target, so a reader sees
 * either the old contents or the new. The root, writable folder and search paths live in one
 * shared instance; the file helpers do not use them.
 */
#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// An empty folder stays empty: adding a slash would turn it into the filesystem root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

bool isAbsolute(std::string_view p) { return !p.empty() && p.front() == '/'; }

// write() may take fewer bytes than asked, so the loop goes on from where it stopped, and a call
// interrupted by a signal is repeated.
bool writeAll(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Flushes a folder's entries (a rename in it) to disk. Best effort.
void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::resetInstance() {
    auto& f = getInstance();
    f.root_.clear();
    f.writable_.clear();
    f.paths_.clear();
}

void FileUtils::setResourceRoot(const std::string& dir) { root_ = withSlash(dir); }

// The path is kept even if its folder cannot be created; the failure is just logged.
void FileUtils::setWritablePath(const std::string& dir) {
    writable_ = withSlash(dir);
    if (writable_.empty()) return;
    if (!createDirectories(writable_)) logf("FileUtils: cannot create the writable folder {}", writable_);
}

// A path already listed moves to the front: with a/ and b/ listed, adding b gives b/, a/.
// addSearchPath instead leaves a known path where it is.
void FileUtils::addSearchPathFront(const std::string& path) {
    std::string p = withSlash(path);
    paths_.erase(std::remove(paths_.begin(), paths_.end(), p), paths_.end());
    paths_.insert(paths_.begin(), std::move(p));
}

void FileUtils::addSearchPath(const std::string& path) {
    std::string p = withSlash(path);
    if (std::find(paths_.begin(), paths_.end(), p) != paths_.end()) return;
    paths_.push_back(std::move(p));
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    paths_.clear();
    for (auto& p : paths) addSearchPath(p);
}

std::string FileUtils::resolveDir(const std::string& path) const {
    if (isAbsolute(path)) return path;
    return root_ + path;
}

std::optional<std::string> FileUtils::fullPathForFilename(std::string_view name) const {
    if (name.empty()) return std::nullopt;
    // Every candidate must be an existing regular file: folders, devices and
    // dangling links never resolve, whatever the name holds.
    if (isAbsolute(name)) {
        std::string p(name);
        if (isRegularFile(p)) return p;
        return std::nullopt;
    }
    std::vector<std::string> tried;
    tried.reserve(paths_.size() + 1);
    // Different search paths can resolve to one folder: with the root /g/, both img/ and /g/img/
    // give /g/img/. Remembering the folders tried avoids testing the same file twice.
    auto probe = [&](const std::string& dir) -> std::optional<std::string> {
        if (std::find(tried.begin(), tried.end(), dir) != tried.end()) return std::nullopt;
        tried.push_back(dir);
        std::string candidate = dir;
        candidate.append(name);
        if (isRegularFile(candidate)) return candidate;
        return std::nullopt;
    };
    for (const auto& p : paths_) {
        if (auto found = probe(resolveDir(p))) return found;
    }
    return probe(root_);
}

std::optional<std::string> FileUtils::getStringFromFile(std::string_view name) const {
    auto full = fullPathForFilename(name);
    if (!full) return std::nullopt;
    return readFile(*full);
}

std::optional<std::string> FileUtils::readFile(const std::string& path) {
    if (!isRegularFile(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // For an empty file this sets the fail bit on ss, not on in, so the result is an empty string
    // and not nullopt.
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

// The order matters: contents and mode are flushed before the rename, so after a crash the name
// does not point at half-written data. On failure before the rename the old file is untouched and
// the temporary one is removed.
bool FileUtils::writeFileAtomic(const std::string& path, std::string_view contents) {
    if (path.empty() || path.back() == '/') return false;
    fs::path target(path);
    std::string dir = target.parent_path().string();
    if (!dir.empty() && !createDirectories(dir)) {
        logf("FileUtils: cannot create the folder for {}", path);
        return false;
    }
    // Keep the mode of the file replaced; a new file gets rw-r--r--.
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return false;
        mode = st.st_mode & 07777;
    }
    // The temporary file sits in the target's folder because rename() cannot cross filesystems.
    // For cfg/a.json the pattern is cfg/.a.json.tmp-XXXXXX.
    std::string tmpl = (dir.empty() ? std::string() : dir + "/") + "." + target.filename().string() + ".tmp-XXXXXX";
    // mkostemp writes the chosen name into its argument, so it needs a writable buffer ending in a
    // zero byte.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0) {
        logf("FileUtils: cannot create a temporary file beside {}: {}", path, std::strerror(errno));
        return false;
    }
    std::string tmp(buf.data());
    bool ok = writeAll(fd, contents) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // Saved at once, as close() and unlink() may overwrite errno before it is logged.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        logf("FileUtils: cannot write {}: {}", path, std::strerror(err));
        return false;
    }
    syncDirectory(dir);
    return true;
}

bool FileUtils::createDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // Asks for the end state, since create_directories also returns false when the folder already
    // exists.
    return fs::is_directory(path, ec);
}

// Removes a folder with its contents. A path that was not there counts as success, and
// symlink_status looks at a link itself, not at its target.
bool FileUtils::removePath(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::remove_all(path, ec);
    return !fs::exists(fs::symlink_status(path, ec));
}

bool FileUtils::isRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool FileUtils::isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

std::optional<std::uint64_t> FileUtils::fileSize(const std::string& path) {
    if (!isRegularFile(path)) return std::nullopt;
    std::error_code ec;
    auto n = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return static_cast<std::uint64_t>(n);
}

std::vector<std::string> FileUtils::listDirectory(const std::string& path) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!isDirectory(path)) return out;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        out.push_back(it->path().filename().string());
    }
    // The filesystem returns entries in no fixed order; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
