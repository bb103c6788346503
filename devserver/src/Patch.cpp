// Resource patches: the archive built from a fixture folder with libzip, and
// its offer through the version service.
#include "devserver/Patch.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "devserver/DevServer.h"
#include "engine/JsonFile.h"

namespace devserver {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk, with no newline translation. An empty file
// gives an empty string; one that cannot be opened throws.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("patch: cannot read " + p.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A missing file gets the same message as in readFile, so it can be told apart from one that is
// there but does not parse to an object.
Json readJson(const fs::path& p) {
    const auto read = engine::JsonFile::read(p.string());
    if (read.problem == engine::JsonFile::Problem::missing) throw std::runtime_error("patch: cannot read " + p.string());
    if (!read) throw std::runtime_error("patch: " + p.string() + " is not a JSON object");
    return *read.json;
}

// A relative path of plain components, as an archive entry may have.
bool plainRelative(const std::string& name) {
    // "cfg/a.json" passes; "/a.json", "../a.json" and "cfg\a.json" do not. A trailing slash fails
    // too, because the path then ends in an empty component.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    for (const auto& part : fs::path(name)) {
        if (part == "." || part == ".." || part.empty()) return false;
    }
    return true;
}

// Writes the entries (name -> bytes) into a zip archive in memory.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) throw std::runtime_error("patch: no zip buffer");
    // The opened archive takes over one reference to the buffer and zip_close drops it. This
    // second reference keeps the finished bytes readable afterwards, and freeBuffer releases it on
    // every way out.
    zip_source_keep(buffer);
    auto freeBuffer = std::unique_ptr<zip_source_t, void (*)(zip_source_t*)>(buffer, zip_source_free);
    // ZIP_TRUNCATE starts an empty archive instead of parsing the buffer, which holds no zip yet.
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw std::runtime_error("patch: cannot make the archive: " + why);
    }
    zip_error_fini(&error);
    for (const auto& [name, bytes] : entries) {
        // libzip reads the bytes at zip_close: the entries outlive it.
        zip_source_t* src = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        // The archive owns src only once the add succeeds, so a failed add must free it here. With
        // ZIP_FL_OVERWRITE a later entry replaces an earlier one of the same name.
        if (!src || zip_file_add(archive, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (src) zip_source_free(src);
            // The error text belongs to the archive, so it is copied before zip_discard frees it.
            std::string why = zip_strerror(archive);
            zip_discard(archive);
            throw std::runtime_error("patch: cannot add " + name + ": " + why);
        }
    }
    // The archive is written into the buffer only now. A failed close leaves it open, hence the
    // discard.
    if (zip_close(archive) < 0) {
        std::string why = zip_strerror(archive);
        zip_discard(archive);
        throw std::runtime_error("patch: cannot write the archive: " + why);
    }
    if (zip_source_open(buffer) < 0) throw std::runtime_error("patch: cannot read the archive back");
    std::string out;
    char chunk[8192];
    for (;;) {
        // Returns 0 at the end and a negative number on error. An archive of 20000 bytes comes as
        // 8192, 8192 and 3616, then 0.
        zip_int64_t n = zip_source_read(buffer, chunk, sizeof chunk);
        if (n < 0) {
            zip_source_close(buffer);
            throw std::runtime_error("patch: cannot read the archive back");
        }
        if (n == 0) break;
        out.append(chunk, static_cast<size_t>(n));
    }
    zip_source_close(buffer);
    return out;
}

}  // namespace

// An empty argument selects the folder set at build time. Files under "files" go in unchanged,
// while tables are taken from the bundle and altered; a file that cannot be read or a bad manifest
// throws.
PatchArchive buildPatch(const std::string& fixtureDir, const std::string& bundleDir) {
    const fs::path dir = fixtureDir.empty() ? fs::path(TANK_DEVSERVER_FIXTURES) / "patch" : fs::path(fixtureDir);
    const fs::path bundle = bundleDir.empty() ? fs::path(TANK_DEVSERVER_BUNDLE) : fs::path(bundleDir);
    const Json manifest = readJson(dir / "patch.json");

    PatchArchive out;
    auto v = manifest.find("version");
    // The version has to be non-empty text: a JSON number such as 3 is refused.
    if (v == manifest.end() || !v->is_string() || v->get<std::string>().empty()) {
        throw std::runtime_error("patch: " + (dir / "patch.json").string() + " has no text \"version\"");
    }
    out.version = v->get<std::string>();

    std::vector<std::pair<std::string, std::string>> entries;
    const fs::path files = dir / "files";
    if (fs::is_directory(files)) {
        for (const auto& e : fs::recursive_directory_iterator(files)) {
            if (!e.is_regular_file()) continue;
            // Entry names are relative to "files" and use forward slashes on every platform:
            // files/a/b.txt becomes a/b.txt.
            entries.emplace_back(fs::relative(e.path(), files).generic_string(), readFile(e.path()));
        }
    }
    if (auto tables = manifest.find("tables"); tables != manifest.end() && tables->is_array()) {
        for (const auto& t : *tables) {
            const std::string file = t.value("file", std::string());
            if (!plainRelative(file)) throw std::runtime_error("patch: a table entry without a plain relative file");
            Json table = readJson(bundle / file);
            if (auto set = t.find("set"); set != t.end() && set->is_object()) {
                // Replaces top-level keys whole and keeps the rest: {"a":1,"b":2} with a set of
                // {"a":5} gives {"a":5,"b":2}. The entry carries the full table, not just the
                // changes.
                for (const auto& [key, text] : set->items()) table[key] = text;
            }
            entries.emplace_back(file, table.dump(1) + "\n");
        }
    }
    // Directory iteration has no fixed order; sorting by name makes the order of entries the same
    // on each run.
    std::sort(entries.begin(), entries.end());
    out.bytes = zipOf(entries);
    return out;
}

// Both files are served before the version reply names them, so a client told of the update can
// fetch them at once.
void offerPatch(DevServer& server, const PatchArchive& patch) {
    server.serveFile("patch/patch.zip", patch.bytes, "application/zip");
    server.serveFile("patch/version.txt", patch.version, "text/plain; charset=utf-8");
    const std::string base = server.httpBase();
    server.world().setVersionReply("zip", Json{{"is_update", 1},
                                               {"zip_url", base + "/patch/patch.zip"},
                                               {"get_version", base + "/patch/version.txt"},
                                               {"zip_size", patch.bytes.size()}});
}

// Changes is_update alone: the other fields of the reply stay, and the files go on being served.
void withdrawPatch(DevServer& server) {
    Json reply = server.world().versionReply("zip");
    if (!reply.is_object()) reply = Json::object();
    reply["is_update"] = 0;
    server.world().setVersionReply("zip", reply);
}

// Builds the URL only and changes nothing on the server.
std::string failingEntranceUrl(const DevServer& server) {
    return server.httpBase() + "/mbx_assist/down/getDomains.php";
}

}  // namespace devserver
