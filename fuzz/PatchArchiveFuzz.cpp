// Feeds arbitrary bytes as a downloaded patch archive to its check and
// unpacking. The archive is an in-memory file (opened by its /proc path, as
// the downloader opens the file it wrote); the folders are in a scratch folder
// under /tmp, removed at exit:
//
//   <scratch>/box/update/          the update folder, holding what an earlier
//                                  patch left (res/earlier.txt, res/old/)
//   <scratch>/box/update.unpack/   the staging folder
//
// Nothing may crash; nothing may appear anywhere but in those two; a failure
// leaves the update folder exactly as it was; a success puts each file the
// archive lists in the update folder with its listed size, and no symbolic
// link. The update folder is put back as it was after a run that changed it.
//
// The downloader around the archive is not run: the HTTP client and the frame
// ticker it would use are stubbed here.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "FrameTicker.h"
#include "engine/Log.h"
#include "platform/PatchDownloader.h"

namespace fs = std::filesystem;

namespace platform {
HttpRequestId HttpClient::get(const std::string&, const HttpFields&, const HttpOptions&, HttpCallback) { return 0; }
bool HttpClient::cancel(HttpRequestId) { return false; }
namespace detail {
void FrameTicker::start() {}
void FrameTicker::stop() {}
}  // namespace detail
}  // namespace platform

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

fs::path scratch;

void removeScratch() {
    std::error_code ec;
    if (!scratch.empty()) fs::remove_all(scratch, ec);
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

// Every path below a folder with its contents ("<dir>", "<link>").
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string rel = e.path().lexically_relative(root).generic_string();
        if (e.is_symlink()) {
            out[rel] = "<link>";
        } else if (e.is_directory()) {
            out[rel] = "<dir>";
        } else {
            out[rel] = readAll(e.path());
        }
    }
    return out;
}

void writeFile(const fs::path& p, std::string_view text) {
    FILE* f = std::fopen(p.c_str(), "wb");
    check(f != nullptr);
    check(std::fwrite(text.data(), 1, text.size(), f) == text.size());
    check(std::fclose(f) == 0);
}

int archiveFd = -1;
std::string archivePath;
std::map<std::string, std::string> earlier;

fs::path box() { return scratch / "box"; }
fs::path updateFolder() { return box() / "update"; }
fs::path stagingFolder() { return box() / "update.unpack"; }

// What an earlier patch left.
void resetUpdateFolder() {
    std::error_code ec;
    fs::remove_all(updateFolder(), ec);
    fs::create_directories(updateFolder() / "res" / "old", ec);
    check(!ec);
    writeFile(updateFolder() / "res" / "earlier.txt", "from an earlier patch\n");
}

// The files a readable archive lists, with their sizes (folders as -1).
std::map<std::string, long long> listed(const std::string& archive) {
    std::map<std::string, long long> out;
    int err = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &err);
    check(z != nullptr);
    zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        check(zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) == 0);
        std::string name(st.name);
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        bool dir = zip_file_get_external_attributes(z, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) == 0 &&
                   opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFDIR;
        if (!name.empty() && name.back() == '/') {
            name.pop_back();
            dir = true;
        }
        if (dir) {
            out[name] = -1;
        } else {
            out.emplace(name, static_cast<long long>(st.size));
        }
    }
    zip_discard(z);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](std::string_view) {});
    std::string tmpl = (fs::temp_directory_path() / "tank-fuzz-patch-XXXXXX").string();
    check(mkdtemp(tmpl.data()) != nullptr);
    scratch = tmpl;
    std::atexit(removeScratch);
    archiveFd = memfd_create("patch.zip", 0);
    check(archiveFd >= 0);
    archivePath = "/proc/self/fd/" + std::to_string(archiveFd);
    resetUpdateFolder();
    earlier = snapshot(updateFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(ftruncate(archiveFd, 0) == 0);
    check(pwrite(archiveFd, data, size, 0) == static_cast<ssize_t>(size));

    platform::PatchArchive unpacker(archivePath, stagingFolder().string(), updateFolder().string() + "/");
    const auto error = unpacker.unpackAll();

    // Nothing lands beside the scratch folder's box or beside its two folders.
    for (const auto& e : fs::directory_iterator(scratch)) check(e.path().filename() == "box");
    for (const auto& e : fs::directory_iterator(box())) {
        const auto name = e.path().filename();
        check(name == "update" || name == "update.unpack");
    }
    const auto after = snapshot(updateFolder());
    std::error_code ec;
    fs::remove_all(stagingFolder(), ec);
    if (error) {
        check(*error == platform::PatchDownloader::ErrorCode::Uncompress ||
              *error == platform::PatchDownloader::ErrorCode::CreateFile);
        check(after == earlier);
        return 0;
    }
    for (const auto& [path, what] : after) check(what != "<link>");
    for (const auto& [name, bytes] : listed(archivePath)) {
        const fs::path at = updateFolder() / name;
        if (bytes < 0) {
            check(fs::is_directory(fs::symlink_status(at)));
        } else {
            check(fs::is_regular_file(fs::symlink_status(at)) &&
                  fs::file_size(at) == static_cast<std::uintmax_t>(bytes));
        }
    }
    if (after != earlier) resetUpdateFolder();
    return 0;
}
