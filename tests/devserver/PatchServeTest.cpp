/*
 * Checks how a patch archive is built and how the development server offers it over HTTP.
 * buildPatch turns a fixture folder into a version and zip bytes, which the tests either unpack in
 * memory or hand to offerPatch and download again from the running server. The version.php answer
 * decides whether a client sees an update, and it must go back to none after withdrawPatch. The
 * fixture starts a server for each test and gives it a scratch folder name, which the tests fill
 * when they need files.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "devserver/DevServer.h"
#include "devserver/Patch.h"

using namespace devserver;
namespace fs = std::filesystem;

namespace {

// The entries of a zip archive in memory, by name; absent when it does not open.
std::optional<std::map<std::string, std::string>> unzip(const std::string& bytes) {
    // The zip source reads straight from the caller's bytes (the 0 means libzip does not free
    // them), so they must outlive the archive; it is closed before the function returns.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    // ZIP_CHECKCONS adds consistency checks on opening, so a damaged archive comes back as absent
    // instead of as odd entries.
    zip_t* archive = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        // zip_open_from_source takes over the source only when it succeeds. After a failure it
        // still belongs to this function and has to be freed here; after a success zip_close does
        // it.
        if (src) zip_source_free(src);
        return std::nullopt;
    }
    std::map<std::string, std::string> out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
        // Sized from the entry's unpacked length, so a single read can take the whole content.
        std::string data(static_cast<size_t>(st.size), '\0');
        zip_file_t* f = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (f) {
            zip_fread(f, data.data(), data.size());
            zip_fclose(f);
        }
        out[st.name] = data;
    }
    zip_close(archive);
    return out;
}

// Parses with exceptions on: a missing file reads as empty text, which is not valid JSON, so the
// test stops there.
Json readJson(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Json::parse(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

// Creates the parent folders first, since ofstream does not. The temporary stream closes at the
// end of the statement, so the content is on disk before buildPatch looks for it.
void writeFile(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << s;
}

class PatchServeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Options o;
        o.log = [](std::string_view) {};
        server_ = std::make_unique<DevServer>(o);
        server_->start();
        std::random_device rd;
        // Only the name is chosen here; nothing is created until a test writes. The random part
        // keeps test processes running side by side out of each other's folder.
        tmp_ = fs::temp_directory_path() / ("tank-patch-" + std::to_string(rd()) + std::to_string(rd()));
    }
    void TearDown() override {
        // The server goes first, so it is no longer running when the folder is removed. The
        // error_code overload keeps a failed removal from throwing out of TearDown.
        server_.reset();
        std::error_code ec;
        fs::remove_all(tmp_, ec);
    }
    httplib::Client http() { return httplib::Client("127.0.0.1", server_->httpPort()); }
    // Records a failed connection or a status other than 200 as a test failure. The body is parsed
    // without exceptions, so bad JSON gives a discarded value.
    Json getJson(const std::string& path) {
        auto c = http();
        auto r = c.Get(path);
        EXPECT_TRUE(r);
        if (!r) return Json();
        EXPECT_EQ(r->status, 200) << path;
        return Json::parse(r->body, nullptr, false);
    }
    std::unique_ptr<DevServer> server_;
    fs::path tmp_;
};

}  // namespace

TEST_F(PatchServeTest, TheBuiltInPatchCarriesTheLayoutAndACompleteLanguageTable) {
    const PatchArchive patch = buildPatch();
    EXPECT_EQ(patch.version, "2");
    auto entries = unzip(patch.bytes);
    // Has to be an ASSERT: the lines below dereference the optional.
    ASSERT_TRUE(entries);
    ASSERT_TRUE(entries->count("res/updatecsd/ui_updating_main.json"));
    ASSERT_TRUE(entries->count("src/app/data/Language_cn.json"));

    Json patched = Json::parse((*entries)["src/app/data/Language_cn.json"], nullptr, false);
    ASSERT_TRUE(patched.is_object());
    Json packaged = readJson(fs::path(TANK_SOURCE_DIR) / "bundle/src/app/data/Language_cn.json");
    // Every packaged key is still there, and only the patched text differs.
    ASSERT_EQ(patched.size(), packaged.size());
    size_t changed = 0;
    for (const auto& [key, text] : packaged.items()) {
        ASSERT_TRUE(patched.contains(key)) << key;
        if (patched[key] != text) ++changed;
    }
    EXPECT_EQ(changed, 1u);
    // Exactly one text differs, and this pins down which one.
    EXPECT_NE(patched["exit_notice"], packaged["exit_notice"]);

    Json layout = Json::parse((*entries)["res/updatecsd/ui_updating_main.json"], nullptr, false);
    EXPECT_EQ(layout.value("format", ""), "tank-layout");
}

TEST_F(PatchServeTest, WithoutAnOfferTheResourceCheckOffersNothing) {
    // The default of -1 keeps an answer without is_update from passing as "no update".
    EXPECT_EQ(getJson("/version.php?channel_id=998&version=1&type=zip").value("is_update", -1), 0);
    EXPECT_EQ(getJson("/version.php?channel_id=998&type=apk&version=1.2.7").value("is_update", -1), 0);
}

TEST_F(PatchServeTest, AnOfferedPatchIsServedWithItsVersionAndRealSize) {
    const PatchArchive patch = buildPatch();
    offerPatch(*server_, patch);
    Json offer = getJson("/version.php?channel_id=998&version=1&type=zip");
    EXPECT_EQ(offer.value("is_update", 0), 1);
    // The advertised size must be that of the bytes really served, which the download below
    // compares in full.
    EXPECT_EQ(offer.value("zip_size", 0u), patch.bytes.size());
    const std::string base = server_->httpBase();
    // The addresses are asserted first because the downloads below use these paths directly.
    ASSERT_EQ(offer.value("zip_url", ""), base + "/patch/patch.zip");
    ASSERT_EQ(offer.value("get_version", ""), base + "/patch/version.txt");

    auto c = http();
    auto zip = c.Get("/patch/patch.zip");
    ASSERT_TRUE(zip);
    EXPECT_EQ(zip->body, patch.bytes);
    auto version = c.Get("/patch/version.txt");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->body, "2");

    // The same query as above must fall back to "no update" once the offer is withdrawn.
    withdrawPatch(*server_);
    EXPECT_EQ(getJson("/version.php?channel_id=998&version=1&type=zip").value("is_update", -1), 0);
}

TEST_F(PatchServeTest, TheFailingEntranceFailsAndTheRealOneAnswers) {
    auto c = http();
    const std::string failing = failingEntranceUrl(*server_);
    // rfind with position 0 is a prefix test. The address must start with the server's own base,
    // or cutting that length off in the next line would not leave a path.
    ASSERT_EQ(failing.rfind(server_->httpBase(), 0), 0u);
    auto down = c.Get(failing.substr(server_->httpBase().size()));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->status, 503);
    EXPECT_TRUE(getJson("/mbx_assist/getDomains.php").contains("update"));
}

TEST_F(PatchServeTest, BadFixturesAreRefusedByName) {
    struct Case {
        const char* name;
        std::string manifest;
        const char* expected;
    };
    // The last column is a piece of text the error must contain, so that whoever edits a fixture
    // learns which file or field is wrong.
    const Case cases[] = {
        {"no manifest", "", "patch.json"},
        {"no version", R"({"tables": []})", "version"},
        {"table outside the bundle", R"({"version": "3", "tables": [{"file": "../secret.json"}]})", "plain relative"},
        {"table missing", R"({"version": "3", "tables": [{"file": "src/none.json"}]})", "none.json"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = tmp_ / std::to_string(++n);
        fs::create_directories(dir);
        // The first case leaves the folder without a patch.json; the folder itself exists, so the
        // manifest is what is missing.
        if (!c.manifest.empty()) writeFile(dir / "patch.json", c.manifest);
        try {
            // The bundle folder is named but never created, so the table src/none.json cannot be
            // found in it.
            buildPatch(dir.string(), (tmp_ / "bundle").string());
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            // Only std::runtime_error is caught. Another exception type would escape the loop and
            // fail the test.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST_F(PatchServeTest, AFixtureFolderOfItsOwnIsPackedAsItIs) {
    // A manifest with nothing but a version is enough: no tables are patched and only the files
    // folder is packed.
    writeFile(tmp_ / "p" / "patch.json", R"({"version": "7"})");
    writeFile(tmp_ / "p" / "files" / "res" / "a.txt", "a");
    writeFile(tmp_ / "p" / "files" / "src" / "deep" / "b.txt", "b");
    const PatchArchive patch = buildPatch((tmp_ / "p").string());
    EXPECT_EQ(patch.version, "7");
    auto entries = unzip(patch.bytes);
    ASSERT_TRUE(entries);
    // Compares the whole map, so it also shows that patch.json is left out and that names are
    // relative to the files folder, with forward slashes.
    EXPECT_EQ(*entries, (std::map<std::string, std::string>{{"res/a.txt", "a"}, {"src/deep/b.txt", "b"}}));
}
