#pragma once

#include <string>

// Resource patches as the version service offers them: a zip archive laid out
// as the bundle ("src/...", "res/...") and a version file naming its version.
namespace devserver {

class DevServer;

struct PatchArchive {
    std::string version;  // the text of the version file
    std::string bytes;    // the zip archive (any bytes: a test may serve a broken one)
};

// Builds the archive of a fixture folder (default: the built-in "patch"
// fixture). The folder holds "patch.json" {version, tables: [{file, set}]}
// and a tree "files/" taken over as it is. Each table entry copies the
// bundle's language table `file` (a complete table, so nothing goes missing
// after the patch) with the texts of `set` replaced. Throws
// std::runtime_error naming the file on a bad fixture.
PatchArchive buildPatch(const std::string& fixtureDir = "", const std::string& bundleDir = "");

// Serves the archive at "patch/patch.zip" and its version at
// "patch/version.txt", and makes the resource check (version.php?type=zip)
// offer it: is_update 1, zip_url, get_version and the archive's real size.
void offerPatch(DevServer& server, const PatchArchive& patch);
// The resource check offers nothing again (is_update 0); the files stay served.
void withdrawPatch(DevServer& server);

// An entrance URL of this server that always fails (status 503), to make the
// client fall back on its second entrance URL.
std::string failingEntranceUrl(const DevServer& server);

}  // namespace devserver
