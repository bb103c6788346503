/*
 * Runs PatchDownloader over real HTTP against a local server and checks both what it reports and
 * what it leaves on disk. A test sets the version text and archive under mutex_, the server's
 * handlers hand them out on their own threads, and the downloader's callbacks fill errors_,
 * progress_ and applied_ while the test steps frames. Waiting therefore means stepping frames
 * until an error or an applied version turns up. Failed patches are judged by comparing snapshots
 * of the update folder from before and after. Archives come from fixtures, or are built byte by
 * byte where a header has to lie.
 */
#include "platform/PatchDownloader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Guard.h"
#include "support/EngineFixture.h"
#include "support/HttpTestServer.h"

namespace fs = std::filesystem;
using platform::HttpClient;
using platform::PatchDownloader;
using Code = PatchDownloader::ErrorCode;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << s;
}

// Every path under a folder with its contents ("<dir>" for folders).
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> out;
    // A missing root gives an empty map rather than the exception the iterator would throw.
    if (!fs::exists(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string rel = fs::relative(e.path(), root).generic_string();
        // Links are tested first because is_directory() follows them: a link to a folder would
        // otherwise be recorded as "<dir>". The iterator does not descend into linked folders by
        // default, so what a link points at stays out of the snapshot.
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

// Appends the low `bytes` bytes of v, lowest first, as zip fields are stored. putLE(out,
// 0x04034b50, 4) gives 50 4b 03 04, which starts with "PK". Higher bytes are dropped silently, so
// the caller picks a width that holds the value.
void putLE(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// The CRC-32 that zip uses, worked out bit by bit without a table. Empty data gives 0, since the
// start value is simply inverted again at the end.
uint32_t crc32Of(std::string_view data) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : data) {
        crc ^= c;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A zip archive of stored entries whose central directory may claim another
// size than the data has (a 64-bit size goes into a zip64 extra field), as
// no zip tool writes them.
struct StoredEntry {
    std::string name;
    std::string data;
    // Goes only into the central directory. The local header states data.size(), so the two
    // disagree when this differs from it.
    uint64_t claimedSize;
};

// Writes each local header with its data straight to out and gathers the matching central records
// in a second string, because the central directory must follow the last entry.
std::string storedZip(const std::vector<StoredEntry>& entries) {
    std::string out, central;
    for (const auto& e : entries) {
        // Taken before the local header is written, since the central record has to point at the
        // start of that header.
        const uint64_t offset = out.size();
        const uint32_t crc = crc32Of(e.data);
        putLE(out, 0x04034b50, 4);
        putLE(out, 20, 2);    // version needed
        putLE(out, 0, 2);     // flags
        putLE(out, 0, 2);     // stored
        putLE(out, 0, 2);     // time
        putLE(out, 0x21, 2);  // 1980-01-01
        putLE(out, crc, 4);
        putLE(out, e.data.size(), 4);
        putLE(out, e.data.size(), 4);
        putLE(out, e.name.size(), 2);
        putLE(out, 0, 2);
        out += e.name + e.data;

        // 0xffffffff is itself the marker for "see the zip64 field", so that exact size needs the
        // wide form too.
        const bool wide = e.claimedSize >= 0xffffffffu;
        putLE(central, 0x02014b50, 4);
        // The high byte 3 names the host system; it makes readers take the upper half of the
        // external attributes as a Unix mode.
        putLE(central, (3 << 8) | 45, 2);  // made on Unix
        putLE(central, wide ? 45 : 20, 2);
        putLE(central, 0, 2);
        putLE(central, 0, 2);
        putLE(central, 0, 2);
        putLE(central, 0x21, 2);
        putLE(central, crc, 4);
        // The compressed size stays true even when the claimed size is not, so the stored bytes
        // can still be located.
        putLE(central, e.data.size(), 4);
        putLE(central, wide ? 0xffffffffu : e.claimedSize, 4);
        putLE(central, e.name.size(), 2);
        // Length of the extra field: 2 bytes of id, 2 of length and 8 of size make 12.
        putLE(central, wide ? 12 : 0, 2);
        putLE(central, 0, 2);  // comment
        putLE(central, 0, 2);  // disk
        putLE(central, 0, 2);  // internal attributes
        // The Unix mode sits in the upper 16 bits: a regular file, rw-r--r--.
        putLE(central, 0100644u << 16, 4);
        putLE(central, offset, 4);
        central += e.name;
        if (wide) {
            putLE(central, 0x0001, 2);  // zip64: the uncompressed size alone
            putLE(central, 8, 2);
            putLE(central, e.claimedSize, 8);
        }
    }
    // The end record needs the place where the central directory starts, so it is noted before the
    // directory is appended.
    const uint64_t centralAt = out.size();
    out += central;
    putLE(out, 0x06054b50, 4);
    putLE(out, 0, 2);
    putLE(out, 0, 2);
    // The count is written twice: entries on this disk, then entries in the whole archive. They
    // agree because there is a single disk.
    putLE(out, entries.size(), 2);
    putLE(out, entries.size(), 2);
    putLE(out, central.size(), 4);
    putLE(out, centralAt, 4);
    putLE(out, 0, 2);
    return out;
}

// Server, client and downloader for one test, with an update folder that already holds files.
// serve() chooses what is offered, make() builds a downloader wired to the recording handlers, and
// runUpdate() does a whole update from start to finish.
class PatchDownloaderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        http_ = std::make_unique<HttpClient>();
        http_->setBlockingPollMs(20);
        // The update folder sits one level below writable_, and nothing else is put beside it, so
        // anything found next to it came from the downloader.
        writable_ = tempDir() / "writable";
        update_ = writable_ / "tmpdir";
        // What earlier patches left.
        writeAll(update_ / "res" / "keep.txt", "keep, original\n");
        // good.zip replaces keep.txt but leaves this file alone, which shows whether a patch
        // merges into the folder or replaces it.
        writeAll(update_ / "res" / "old.txt", "from an earlier patch\n");

        auto& s = server_.server();
        s.Get("/version.txt", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            // Counted before the status is looked at, so refused requests count as well.
            ++versionHits_;
            if (versionStatus_ != 200) {
                res.status = versionStatus_;
                return;
            }
            res.set_content(versionText_, "text/plain");
        });
        s.Get("/patch.zip", [this](const httplib::Request&, httplib::Response& res) {
            std::string body;
            {
                // The lock covers only the copy. Sending the body takes many paced calls, and
                // holding the lock that long would block a test that polls archiveHits_.
                std::lock_guard<std::mutex> lock(mutex_);
                ++archiveHits_;
                if (archiveStatus_ != 200) {
                    res.status = archiveStatus_;
                    return;
                }
                body = archive_;
            }
            // The provider is called after this handler has returned, so the body needs an owner
            // that the lambda carries along.
            auto shared = std::make_shared<std::string>(std::move(body));
            res.set_content_provider(shared->size(), "application/zip",
                                     [shared](size_t offset, size_t length, httplib::DataSink& sink) {
                                         // At most 2048 bytes go out per call; the server calls
                                         // again with a higher offset until the whole length is
                                         // sent.
                                         size_t n = std::min<size_t>(length, 2048);
                                         sink.write(shared->data() + offset, n);
                                         // Paced so that the download spans several frames.
                                         std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                         return true;
                                     });
        });
        ASSERT_TRUE(server_.start());
    }
    void TearDown() override {
        // The downloader was created with a reference to *http_, so it must go before the client
        // does.
        downloader_.reset();
        http_.reset();  // closes the kept-alive connections the server would wait on
        // The route handlers capture this and use its members, so the server has to stop before
        // the fixture is destroyed.
        server_.stop();
        EngineFixture::TearDown();
    }

    // Leaves both status fields as they are, so a test may set an error status before or after
    // calling it. An empty fixture name serves an empty body.
    void serve(const std::string& version, const std::string& fixture) {
        std::lock_guard<std::mutex> lock(mutex_);
        versionText_ = version;
        archive_ = fixture.empty() ? std::string() : readAll(fs::path(TANK_FIXTURES_DIR) / "patch" / fixture);
    }

    // Replaces the previous downloader, if there was one, and starts nothing yet, so a test can
    // still swap a handler before calling update(). The recorded results are not cleared here.
    PatchDownloader& make() {
        PatchDownloader::Settings s;
        s.packageUrl = server_.url("/patch.zip");
        s.versionFileUrl = server_.url("/version.txt");
        s.storagePath = update_.string() + "/";
        downloader_ = PatchDownloader::create(s, *http_);
        downloader_->setErrorHandler([this](Code c) { errors_.push_back(c); });
        downloader_->setProgressHandler([this](int p) { progress_.push_back(p); });
        downloader_->setSuccessHandler([this](const std::string& v) { applied_ = v; });
        return *downloader_;
    }

    // Progress alone does not count as an end. Results stay until cleared, so a test that runs
    // several updates must empty errors_ and applied_ first, or the next wait ends at once.
    bool finished() const { return applied_.has_value() || !errors_.empty(); }

    // Uses a new downloader each time, so no earlier version check carries over. A failed ASSERT
    // leaves only this method, not the test that called it.
    void runUpdate() {
        make().update();
        ASSERT_TRUE(runFramesUntil([this] { return finished(); }));
        advance(0.2);  // nothing more may follow
    }

    // No temporary is left beside the update folder.
    void expectNoTemporaries() {
        for (const auto& e : fs::directory_iterator(writable_)) {
            EXPECT_EQ(e.path().filename(), "tmpdir") << "left behind: " << e.path();
        }
    }

    HttpTestServer server_;
    std::unique_ptr<HttpClient> http_;
    std::shared_ptr<PatchDownloader> downloader_;
    fs::path writable_;
    fs::path update_;

    // Guards the served texts, statuses and hit counters below, which the server's threads share
    // with the test. The results from errors_ on are used without it.
    std::mutex mutex_;
    std::string versionText_ = "2";
    int versionStatus_ = 200;
    std::string archive_;
    int archiveStatus_ = 200;
    int versionHits_ = 0;
    int archiveHits_ = 0;

    std::vector<Code> errors_;
    std::vector<int> progress_;
    std::optional<std::string> applied_;
};

}  // namespace

TEST_F(PatchDownloaderTest, NewVersionIsReportedOnALaterFrame) {
    serve(" 2 \r\n", "good.zip");
    std::optional<bool> checked;
    make().checkUpdate("1", [&](bool v) { checked = v; });
    // The answer must not come from inside checkUpdate() itself, so callers can finish setting up
    // before their callback runs.
    EXPECT_FALSE(checked.has_value());
    ASSERT_TRUE(runFramesUntil([&] { return checked.has_value(); }));
    EXPECT_TRUE(*checked);
    EXPECT_EQ(downloader_->remoteVersion(), "2");
    // Further frames, to show that no error trails a positive answer.
    advance(0.2);
    EXPECT_TRUE(errors_.empty());
}

// With nothing to fetch, the check callback gets false and the error handler is then told why.
// Both must happen, in that order.
TEST_F(PatchDownloaderTest, VersionCheckOutcomes) {
    struct Case {
        const char* name;
        std::string versionText;
        int status;
        std::string stored;
        Code expected;
    };
    // The second case puts a byte order mark, spaces and a line end around the 7, and the stored
    // version has a space and a newline; both must come down to "7" to be equal. A file of blanks
    // only counts as a network failure even though its status is 200.
    const Case cases[] = {
        {"equal", "7", 200, "7", Code::NoNewVersion},
        {"equal after trimming", "\xEF\xBB\xBF 7 \r\n", 200, " 7\n", Code::NoNewVersion},
        {"version file missing", "", 404, "7", Code::Network},
        {"version file empty", "  \n", 200, "7", Code::Network},
    };
    for (const auto& c : cases) {
        // The wait below ends on a non-empty errors_, so the last case's code must not remain.
        errors_.clear();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            versionText_ = c.versionText;
            versionStatus_ = c.status;
        }
        std::optional<bool> checked;
        bool errorAfterCheck = false;
        make().checkUpdate(c.stored, [&](bool v) { checked = v; });
        // Set after checkUpdate() has been called, which is early enough because outcomes arrive
        // on a later frame. It records whether the check callback had already run.
        downloader_->setErrorHandler([&](Code code) {
            errorAfterCheck = checked.has_value();
            errors_.push_back(code);
        });
        ASSERT_TRUE(runFramesUntil([&] { return !errors_.empty(); })) << c.name;
        ASSERT_TRUE(checked.has_value()) << c.name;
        EXPECT_FALSE(*checked) << c.name;
        EXPECT_TRUE(errorAfterCheck) << c.name;
        EXPECT_EQ(errors_, std::vector<Code>{c.expected}) << c.name;
    }
    // A version check alone must never request the archive.
    std::lock_guard<std::mutex> lock(mutex_);
    EXPECT_EQ(archiveHits_, 0);
}

TEST_F(PatchDownloaderTest, GoodArchiveIsAppliedAndFoundFirst) {
    serve("2", "good.zip");
    // The packaged file of the same name, which the patch must shadow.
    const fs::path bundle = tempDir() / "bundle";
    writeAll(bundle / "res" / "patch_marker.txt", "packaged\n");
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(bundle.string());
    files.addSearchPathFront(update_.string() + "/");
    // The name is resolved once before the patch, so the lookup after it also shows that this
    // earlier answer does not stick.
    ASSERT_EQ(files.getStringFromFile("res/patch_marker.txt"), "packaged\n");

    std::optional<bool> checked;
    make().checkUpdate("1", [&](bool v) { checked = v; });
    ASSERT_TRUE(runFramesUntil([&] { return checked.has_value(); }));
    ASSERT_TRUE(*checked);
    // Called on the same downloader that did the check. runUpdate() would build a new one and lose
    // the version already fetched.
    downloader_->update();
    ASSERT_TRUE(runFramesUntil([this] { return finished(); }));

    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(applied_, "2");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        EXPECT_EQ(versionHits_, 1);  // the checked version is the one applied
    }
    EXPECT_EQ(files.getStringFromFile("res/patch_marker.txt"), "patched marker\n");
    EXPECT_EQ(files.fullPathForFilename("res/patch_marker.txt"),
              fs::path(update_ / "res" / "patch_marker.txt").lexically_normal().string());
    EXPECT_EQ(readAll(update_ / "res" / "keep.txt"), "keep, as patched\n");
    EXPECT_EQ(readAll(update_ / "res" / "old.txt"), "from an earlier patch\n");
    EXPECT_TRUE(fs::is_directory(update_ / "res" / "sub"));
    EXPECT_EQ(readAll(update_ / "src" / "app" / "data" / "patch_test.json"),
              "{\"patched\": true, \"text\": \"\xe8\xa1\xa5\xe4\xb8\x81\"}\n");
    EXPECT_EQ(fs::file_size(update_ / "src" / "app" / "big.lua"), 23090u);
    expectNoTemporaries();

    ASSERT_FALSE(progress_.empty());
    EXPECT_GE(progress_.size(), 3u);  // the paced download reports along the way
    // Strictly rising: an unchanged percentage must not be reported twice.
    for (size_t i = 1; i < progress_.size(); ++i) EXPECT_GT(progress_[i], progress_[i - 1]);
    for (int p : progress_) {
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 100);
    }
    EXPECT_EQ(progress_.back(), 100);
}

// Here no check came first, so update() has to learn the version itself, and it must report it
// without the newline the server sends.
TEST_F(PatchDownloaderTest, UpdateWithoutACheckFetchesTheVersionFirst) {
    serve("3\n", "good.zip");
    runUpdate();
    EXPECT_EQ(applied_, "3");
    EXPECT_TRUE(fs::exists(update_ / "res" / "patch_marker.txt"));
}

TEST_F(PatchDownloaderTest, ArchiveStreamedByTheZipToolIsAccepted) {
    // Deflated entries with data descriptors and folder entries of their own.
    serve("4", "ziptool.zip");
    runUpdate();
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(applied_, "4");
    EXPECT_EQ(readAll(update_ / "res" / "tool" / "tool.txt"), "made by the zip tool\n");
    std::string numbers;
    for (int i = 1; i <= 300; ++i) numbers += std::to_string(i) + "\n";
    EXPECT_EQ(readAll(update_ / "res" / "tool" / "numbers.txt"), numbers);
    expectNoTemporaries();
}

TEST_F(PatchDownloaderTest, BadArchivesLeaveTheUpdateFolderAsItWas) {
    struct Case {
        const char* fixture;
        Code expected;
    };
    const Case cases[] = {
        {"truncated.zip", Code::Uncompress}, {"dotdot.zip", Code::Uncompress},  {"absolute.zip", Code::Uncompress},
        {"symlink.zip", Code::Uncompress},   {"damaged.zip", Code::Uncompress},  // found only while unpacking its last
                                                                                 // entry
    };
    // Taken once for the whole loop, so damage left by one case also fails the cases after it.
    const auto before = snapshot(update_);
    for (const auto& c : cases) {
        errors_.clear();
        progress_.clear();
        applied_.reset();
        serve("2", c.fixture);
        runUpdate();
        EXPECT_EQ(errors_, std::vector<Code>{c.expected}) << c.fixture;
        EXPECT_FALSE(applied_.has_value()) << c.fixture;
        EXPECT_EQ(snapshot(update_), before) << c.fixture;
        expectNoTemporaries();
    }
    // Places outside the update folder, one level up, two levels up and at an absolute path. The
    // snapshots cannot see files there.
    EXPECT_FALSE(fs::exists(writable_ / "escape.txt"));
    EXPECT_FALSE(fs::exists(tempDir() / "escape.txt"));
    EXPECT_FALSE(fs::exists("/tmp/tank-absolute-entry.txt"));
}

// The second claimed size is 2^64 - 8, so a plain sum with 16 is 2^64 + 8, which is kept as 8 and
// would pass a limit check. The sum has to be tested without relying on that result.
TEST_F(PatchDownloaderTest, ClaimedSizesAreAddedWithoutWrappingRound) {
    // 16 bytes, then a size that brings the 64-bit sum round to 8 bytes.
    const std::string archive =
        storedZip({{"res/a.txt", std::string(16, 'a'), 16}, {"res/b.txt", std::string(32, 'b'), ~uint64_t{0} - 7}});
    {
        std::lock_guard<std::mutex> lock(mutex_);
        versionText_ = "2";
        archive_ = archive;
    }
    const auto before = snapshot(update_);
    runUpdate();
    EXPECT_EQ(errors_, std::vector<Code>{Code::Uncompress});
    // Other damage gives the same error code, so the log line is what shows that the size limit
    // refused the archive.
    EXPECT_TRUE(logContains("unpacks to more than the limit"));
    EXPECT_EQ(snapshot(update_), before);
    expectNoTemporaries();

    // The same archive with the true sizes is applied.
    errors_.clear();
    {
        // Only the claimed size changes, which proves that the hand-built archive is otherwise
        // well formed.
        std::lock_guard<std::mutex> lock(mutex_);
        archive_ = storedZip({{"res/a.txt", std::string(16, 'a'), 16}, {"res/b.txt", std::string(32, 'b'), 32}});
    }
    runUpdate();
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(readAll(update_ / "res" / "b.txt"), std::string(32, 'b'));
}

// Drives PatchArchive directly, without server or frames, since only the handling of names matters
// here.
TEST_F(PatchDownloaderTest, EntriesThatOnlyLookHarmlessRefuseTheWholeArchive) {
    // Each stays inside the update folder once normalised on this system, so
    // only the name check itself can refuse it: a ".." component anywhere, or
    // a backslash (a separator where the archive was made, or on another
    // system reading the same folder).
    struct Case {
        const char* name;
        bool refused;
    } cases[] = {
        {"res/../x.txt", true},
        {"res/sub/../../res/x.txt", true},
        {"res\\x.txt", true},
        {"res\\..\\x.txt", true},
        {"res/a\\b.txt", true},
        // The same archive with a plain name is applied.
        {"res/x.txt", false},
    };
    // Every refused case is compared with this state. The accepted name comes last in the table
    // because it changes the folder.
    const auto before = snapshot(update_);
    const fs::path archive = tempDir() / "entries.zip";
    const fs::path staging = writable_ / "tmpdir.unpack";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        // A good entry first: a refused one later must still keep it out.
        writeAll(archive, storedZip({{"res/good.txt", "good\n", 5}, {c.name, "bad\n", 4}}));
        platform::PatchArchive unpacker(archive.string(), staging.string(), update_.string() + "/");
        auto error = unpacker.unpackAll();
        // Clears the staging folder between cases, so that each one unpacks into a fresh place.
        fs::remove_all(staging);
        if (!c.refused) {
            EXPECT_FALSE(error.has_value());
            EXPECT_EQ(readAll(update_ / "res" / "good.txt"), "good\n");
            EXPECT_EQ(readAll(update_ / c.name), "bad\n");
            continue;
        }
        EXPECT_EQ(error, Code::Uncompress);
        // The log must quote the name as it stands in the archive, not a normalised form.
        EXPECT_TRUE(logContains(std::string("patch: refused archive entry \"") + c.name + "\""));
        EXPECT_EQ(snapshot(update_), before);
        EXPECT_FALSE(fs::exists(writable_ / "x.txt"));
    }
}

TEST_F(PatchDownloaderTest, ArchiveNotFetchedIsANetworkError) {
    serve("2", "good.zip");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The version file is still served with 200, so the failure can only come from fetching
        // the archive.
        archiveStatus_ = 404;
    }
    const auto before = snapshot(update_);
    runUpdate();
    EXPECT_EQ(errors_, std::vector<Code>{Code::Network});
    EXPECT_EQ(snapshot(update_), before);
    expectNoTemporaries();
}

TEST_F(PatchDownloaderTest, SomethingInTheWayIsACreateFileError) {
    serve("2", "good.zip");
    // A file where the archive has a folder, and a link where files must go.
    writeAll(update_ / "res" / "sub", "a file, not a folder\n");
    fs::create_directories(tempDir() / "elsewhere");
    // Following this link would write patch files outside the update folder, so its target must
    // still be empty afterwards.
    fs::create_directory_symlink(tempDir() / "elsewhere", update_ / "src");
    const auto before = snapshot(update_);
    runUpdate();
    EXPECT_EQ(errors_, std::vector<Code>{Code::CreateFile});
    EXPECT_EQ(snapshot(update_), before);
    EXPECT_TRUE(fs::is_empty(tempDir() / "elsewhere"));
    expectNoTemporaries();
}

TEST_F(PatchDownloaderTest, ThrowingHandlerDoesNotStopThePatch) {
    serve("2", "good.zip");
    // update() is called separately so that the throwing handler is in place before any progress
    // is reported.
    make().setProgressHandler([](int p) {
        if (p == 100) throw std::runtime_error("progress view gone");
    });
    int reported = 0;
    // The exception must reach this engine-wide handler exactly once, while the patch goes on to
    // success.
    engine::setErrorHandler([&](std::string_view, std::string_view, const std::string&) { ++reported; });
    downloader_->update();
    ASSERT_TRUE(runFramesUntil([this] { return finished(); }));
    EXPECT_EQ(applied_, "2");
    EXPECT_EQ(reported, 1);
    // The handler refers to a local variable, so it must not outlive this test.
    engine::setErrorHandler({});
}

TEST_F(PatchDownloaderTest, DroppingTheDownloaderMidwayStopsEverything) {
    serve("2", "good.zip");
    make().update();
    // Waits until the archive request has reached the server, so the drop falls after the version
    // step and not before any work has begun.
    ASSERT_TRUE(runFramesUntil([this] {
        std::lock_guard<std::mutex> lock(mutex_);
        return archiveHits_ == 1;
    }));
    const auto before = snapshot(update_);
    downloader_.reset();
    // Any callback still pending would run in these frames and show up in finished().
    advance(1.0);
    EXPECT_FALSE(finished());
    EXPECT_EQ(snapshot(update_), before);
    expectNoTemporaries();
}

// The handler releases the fixture's only pointer while the downloader is calling it, so the
// object must survive until that call returns.
TEST_F(PatchDownloaderTest, SuccessHandlerMayDropTheDownloader) {
    serve("2", "good.zip");
    make().setSuccessHandler([this](const std::string& v) {
        // v is a reference, so it is copied before the downloader is dropped.
        applied_ = v;
        downloader_.reset();
    });
    downloader_->update();
    ASSERT_TRUE(runFramesUntil([this] { return finished(); }));
    EXPECT_EQ(applied_, "2");
    EXPECT_FALSE(downloader_);
    advance(0.2);
}
