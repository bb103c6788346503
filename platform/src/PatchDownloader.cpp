/*
 * Brings an update folder up to date from a zip archive fetched over HTTP. PatchDownloader fetches
 * a version text, compares it with the stored one, downloads the archive and then lets a
 * FrameTicker call unpackStep() each frame. PatchArchive does the unpacking in slices: the first
 * step checks the whole entry list, later ones write to a staging folder, and the last moves the
 * files into the update folder. Nothing enters that folder until every entry has been unpacked and
 * checked. Both outcomes close the archive and delete the temporary files before the handler is
 * called.
 */
#include "platform/PatchDownloader.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "FrameTicker.h"
#include "engine/Guard.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr size_t kSliceBytes = 1u << 20;  // unpacked bytes a frame
// Without it an archive of empty files would use no budget and be handled in one frame; with it a
// slice covers at most 256 entries (1048576 / 4096).
constexpr size_t kEntryCost = 4096;       // what one entry counts against the slice
constexpr zip_int64_t kMaxEntries = 100000;
// Applies to the sum of the unpacked sizes the archive declares, checked in open() before anything
// is written.
constexpr zip_uint64_t kMaxTotalBytes = 1ull << 30;
// A longer version file makes the request fail as too large, which counts as a failed fetch.
constexpr size_t kMaxVersionBytes = 4096;
constexpr double kStallSeconds = 30;

// Removes the byte-order mark first, as it would otherwise hide the blanks behind it: a mark
// followed by " 1.2\r\n" gives "1.2". Text of blanks alone gives an empty string.
std::string trim(std::string_view s) {
    if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);  // a byte-order mark
    constexpr std::string_view blanks = " \t\r\n\v\f";
    size_t a = s.find_first_not_of(blanks);
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(blanks);
    return std::string(s.substr(a, b - a + 1));
}

// A name from outside, fit for a log line.
std::string printable(std::string_view s) {
    // Control characters become '?', so a name cannot break the log line, and anything past 200
    // bytes is cut and marked with "...".
    std::string out;
    for (char c : s.substr(0, 200)) {
        auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (s.size() > 200) out += "...";
    return out;
}

// The entry's relative path when it may be unpacked: no absolute path, no
// drive or stream names, no backslash, no empty, "." or ".." component.
bool safeEntryName(std::string_view name, std::string& path, bool& isDir) {
    if (name.empty() || name.front() == '/') return false;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '\\' || c == ':') return false;
    }
    // One trailing slash marks a folder and is taken off, so "a/" gives the path "a".
    isDir = name.back() == '/';
    if (isDir) name.remove_suffix(1);
    if (name.empty()) return false;
    size_t start = 0;
    // The bound includes name.size() so that an empty last component is seen: "a//" has become
    // "a/", whose second part starts at 2, the end of the name, and is refused as empty.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    path.assign(name);
    return true;
}

// Makes "/data/upd/" into "/data/upd", so that a suffix added to it names something beside the
// folder and not inside it. A bare root is kept as it is.
fs::path withoutTrailingSeparator(const std::string& p) {
    fs::path path = fs::path(p).lexically_normal();
    if (!path.has_filename() && path.has_parent_path() && path != path.root_path()) path = path.parent_path();
    return path;
}

// Compares whole components, not characters: under "/d/up" the name "../upx" leads to "/d/upx",
// which shares the text but differs in its last component. The root must have no trailing
// separator, since that adds an empty component that matches nothing.
bool staysInside(const fs::path& root, const std::string& rel) {
    const fs::path base = root.lexically_normal();
    const fs::path dest = (base / rel).lexically_normal();
    return std::mismatch(base.begin(), base.end(), dest.begin(), dest.end()).first == base.end() && dest != base;
}

template <typename F>
void callGuarded(const char* where, F&& fn) {
    engine::runGuarded(where, std::forward<F>(fn));
}

}  // namespace

const char* PatchDownloader::errorName(ErrorCode code) {
    switch (code) {
        case ErrorCode::Network:
            return "network";
        case ErrorCode::NoNewVersion:
            return "no new version";
        case ErrorCode::CreateFile:
            return "create file";
        case ErrorCode::Uncompress:
            return "uncompress";
    }
    return "unknown";
}

// The object must belong to a shared_ptr from the start: the request callbacks hold it through
// weak_from_this(), and unpackStep() calls shared_from_this().
std::shared_ptr<PatchDownloader> PatchDownloader::create(Settings settings, HttpClient& http) {
    return std::shared_ptr<PatchDownloader>(new PatchDownloader(std::move(settings), http));
}

// The tick can hold a plain this because the ticker belongs to the object and is destroyed first
// in the destructor. The HttpClient is kept by reference and must outlive the downloader.
PatchDownloader::PatchDownloader(Settings settings, HttpClient& http)
    : settings_(std::move(settings)),
      http_(http),
      ticker_(std::make_unique<detail::FrameTicker>([this] { unpackStep(); })) {}

// The request and the ticker are stopped first so that neither calls back, then the unpacker
// closes its files, and then they are deleted. Files are left alone when no download or unpacking
// was under way.
PatchDownloader::~PatchDownloader() {
    if (request_) http_.cancel(request_);
    ticker_.reset();
    bool working = state_ == State::Downloading || state_ == State::Unpacking;
    unpacker_.reset();
    if (working) cleanUpTemporaries();
}

// Lies beside the update folder: a storagePath of "/data/upd/" gives "/data/upd.patch.zip", and
// stagingPath() gives "/data/upd.unpack".
std::string PatchDownloader::archivePath() const {
    return withoutTrailingSeparator(settings_.storagePath).string() + ".patch.zip";
}

std::string PatchDownloader::stagingPath() const {
    return withoutTrailingSeparator(settings_.storagePath).string() + ".unpack";
}

// Errors are ignored, since some of these paths usually do not exist. The ".part" name is the one
// HttpClient writes to during a download.
void PatchDownloader::cleanUpTemporaries() {
    std::error_code ec;
    fs::remove(archivePath(), ec);
    fs::remove(archivePath() + ".part", ec);
    fs::remove_all(stagingPath(), ec);
}

// Fetches and trims the version text, keeps it in remoteVersion_ and tells done whether that
// worked. Clearing remoteVersion_ first means a failed fetch leaves no older version behind for
// update() to rely on.
void PatchDownloader::fetchVersion(std::function<void(bool)> done) {
    HttpOptions o;
    o.timeoutSeconds = settings_.connectTimeoutSeconds + 30;
    o.connectTimeoutSeconds = settings_.connectTimeoutSeconds;
    o.maxBodyBytes = kMaxVersionBytes;
    remoteVersion_.clear();
    std::weak_ptr<PatchDownloader> weak = weak_from_this();
    // The callback does nothing once the downloader is gone. While done runs, self keeps it alive,
    // and so the functions passed in by checkUpdate() and update() can capture a plain this.
    request_ = http_.get(settings_.versionFileUrl, {}, o, [weak, done = std::move(done)](const HttpResponse& r) {
        auto self = weak.lock();
        if (!self) return;
        self->request_ = 0;
        if (!r.ok()) {
            engine::log("patch: the version file could not be fetched");
            done(false);
            return;
        }
        std::string version = trim(r.body);
        if (version.empty()) {
            engine::log("patch: the version file is empty");
            done(false);
            return;
        }
        self->remoteVersion_ = std::move(version);
        engine::logf("patch: the version file names {}", printable(self->remoteVersion_));
        done(true);
    });
}

// Any difference from the stored text counts as an update; there is no ordering, so a remote "1.1"
// replaces a stored "1.2". onChecked gets the answer first, and when it is false onError_ follows
// with NoNewVersion or Network. A call while busy is logged and brings no callback.
void PatchDownloader::checkUpdate(const std::string& storedVersion, std::function<void(bool)> onChecked) {
    if (isBusy()) {
        engine::log("patch: checkUpdate ignored: the downloader is busy");
        return;
    }
    state_ = State::Checking;
    std::string stored = trim(storedVersion);
    fetchVersion([this, stored, onChecked = std::move(onChecked)](bool fetched) {
        // Back to Idle before the handlers run, so onChecked is not called in the Checking state.
        state_ = State::Idle;
        bool differs = fetched && remoteVersion_ != stored;
        if (onChecked) callGuarded("patch check", [&] { onChecked(differs); });
        if (differs) return;
        ErrorCode code = fetched ? ErrorCode::NoNewVersion : ErrorCode::Network;
        if (code == ErrorCode::NoNewVersion) engine::log("patch: no new version");
        if (onError_) {
            // Handlers are copied before each call here and below, so one that replaces the stored
            // handler does not destroy itself while running.
            auto handler = onError_;
            callGuarded("patch error", [&] { handler(code); });
        }
    });
}

// Uses the version found by an earlier check, if there is one, and otherwise fetches it first,
// since succeed() hands it to the handler.
void PatchDownloader::update() {
    if (isBusy()) {
        engine::log("patch: update ignored: the downloader is busy");
        return;
    }
    // Below zero, so that a first report of 0 percent passes the test in reportProgress().
    lastPercent_ = -1;
    if (!remoteVersion_.empty()) {
        startDownload();
        return;
    }
    state_ = State::Fetching;
    fetchVersion([this](bool fetched) {
        if (fetched) {
            startDownload();
        } else {
            fail(ErrorCode::Network);
        }
    });
}

void PatchDownloader::startDownload() {
    state_ = State::Downloading;
    std::error_code ec;
    fs::create_directories(fs::path(archivePath()).parent_path(), ec);
    fs::remove_all(stagingPath(), ec);  // left over from an interrupted run

    HttpOptions o;
    // No limit on the whole download, as a large archive may rightly take long; the stall limit
    // ends one that stops moving.
    o.timeoutSeconds = 0;
    o.connectTimeoutSeconds = settings_.connectTimeoutSeconds;
    o.stallSeconds = kStallSeconds;
    o.downloadPath = archivePath();
    std::weak_ptr<PatchDownloader> weak = weak_from_this();
    o.onProgress = [weak](const HttpProgress& p) {
        auto self = weak.lock();
        // Without a known total there is no percentage to give, so nothing is reported until the
        // end.
        if (!self || p.total <= 0) return;
        // Held at 99 until the archive is complete under its final name: 512 of 2048 bytes gives
        // 25, while all 2048 give 99. The completion callback reports 100.
        int64_t percent = std::min<int64_t>(99, p.done * 100 / p.total);
        self->reportProgress(static_cast<int>(std::max<int64_t>(0, percent)));
    };
    request_ = http_.get(settings_.packageUrl, {}, o, [weak](const HttpResponse& r) {
        auto self = weak.lock();
        if (!self) return;
        self->request_ = 0;
        // A local write failure is told apart from a network one, so the handler gets CreateFile
        // instead of Network.
        if (r.error == HttpError::File) {
            engine::log("patch: the archive could not be written");
            self->fail(ErrorCode::CreateFile);
            return;
        }
        if (!r.completed() || r.status < 200 || r.status >= 300) {
            engine::log("patch: the archive could not be fetched");
            self->fail(ErrorCode::Network);
            return;
        }
        self->reportProgress(100);
        // The progress handler has just run, so the state is looked at again before unpacking
        // begins.
        if (self->state_ != State::Downloading) return;
        self->state_ = State::Unpacking;
        self->unpacker_ =
            std::make_unique<PatchArchive>(self->archivePath(), self->stagingPath(), self->settings_.storagePath);
        self->ticker_->start();
    });
}

// Passes on increasing values alone; repeated or lower percentages are dropped, so a handler sees
// at most 101 calls for one update.
void PatchDownloader::reportProgress(int percent) {
    if (percent <= lastPercent_) return;
    lastPercent_ = percent;
    if (!onProgress_) return;
    auto handler = onProgress_;
    callGuarded("patch progress", [&] { handler(percent); });
}

// The order matters: the ticker stops, resetting the unpacker closes the archive and any output
// file, the temporaries are deleted, and the handler comes last, with the state already Idle.
void PatchDownloader::fail(ErrorCode code) {
    state_ = State::Idle;
    ticker_->stop();
    unpacker_.reset();
    cleanUpTemporaries();
    engine::logf("patch: failed ({})", errorName(code));
    if (!onError_) return;
    auto handler = onError_;
    callGuarded("patch error", [&] { handler(code); });
}

void PatchDownloader::succeed() {
    state_ = State::Idle;
    ticker_->stop();
    unpacker_.reset();
    cleanUpTemporaries();
    engine::logf("patch: version {} applied", printable(remoteVersion_));
    if (!onSuccess_) return;
    auto handler = onSuccess_;
    // A copy, because the handler may start another check, which clears remoteVersion_.
    std::string version = remoteVersion_;
    callGuarded("patch success", [&] { handler(version); });
}

// Called once a frame while unpacking. More leaves the ticker running for the next slice; the
// other two results stop it through succeed() or fail().
void PatchDownloader::unpackStep() {
    if (state_ != State::Unpacking || !unpacker_) return;
    auto self = shared_from_this();  // a handler may drop the last owner
    switch (unpacker_->step(kSliceBytes)) {
        case PatchArchive::Step::More:
            return;
        case PatchArchive::Step::Done:
            succeed();
            return;
        case PatchArchive::Step::Failed:
            fail(unpacker_->error());
            return;
    }
}

// --- the archive ---

struct PatchArchive::State {
    struct Entry {
        zip_uint64_t index = 0;
        std::string path;
        bool dir = false;
        zip_uint64_t size = 0;
    };
    zip_t* archive = nullptr;
    std::vector<Entry> entries;
    bool opened = false;
    size_t next = 0;
    zip_file_t* current = nullptr;
    FILE* out = nullptr;
    zip_uint64_t written = 0;

    ~State() { close(); }
    void closeEntry() {
        if (current) zip_fclose(current);
        current = nullptr;
        if (out) std::fclose(out);
        out = nullptr;
    }
    void close() {
        closeEntry();
        // Closes the archive without writing anything back to it.
        if (archive) zip_discard(archive);
        archive = nullptr;
    }
};

PatchArchive::PatchArchive(std::string archivePath, std::string stagingPath, std::string updateFolder)
    : archivePath_(std::move(archivePath)),
      stagingPath_(std::move(stagingPath)),
      updateFolder_(std::move(updateFolder)),
      s_(std::make_unique<State>()) {}

// Defined here because unique_ptr needs the complete State type to destroy it.
PatchArchive::~PatchArchive() = default;

// Closes all handles and makes the failure permanent: later steps return Failed at once. Files
// already in the staging folder stay there for the owner to remove.
PatchArchive::Step PatchArchive::fail(ErrorCode code) {
    s_->close();
    error_ = code;
    failed_ = true;
    return Step::Failed;
}

// Does in one blocking call what the ticker spreads over frames; an empty result means success.
std::optional<PatchArchive::ErrorCode> PatchArchive::unpackAll() {
    Step st = Step::More;
    while (st == Step::More) st = step(kSliceBytes);
    if (st == Step::Failed) return error_;
    return std::nullopt;
}

// Checks every entry before the first file is written, so one bad name, type or size refuses the
// whole archive. Successful checks fill entries and leave an empty staging folder.
PatchArchive::Step PatchArchive::open() {
    State& u = *s_;
    const fs::path staging = stagingPath_;
    u.opened = true;
    int err = 0;
    // Not ZIP_CHECKCONS: it refuses archives streamed with data descriptors,
    // as the zip tool writes them to a pipe. Damage still shows: every
    // entry's size and checksum are checked as it is read.
    u.archive = zip_open(archivePath_.c_str(), ZIP_RDONLY, &err);
    if (!u.archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        engine::logf("patch: the archive cannot be opened: {}", zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return fail(ErrorCode::Uncompress);
    }
    zip_int64_t count = zip_get_num_entries(u.archive, 0);
    if (count < 0 || count > kMaxEntries) {
        engine::log("patch: the archive has too many entries");
        return fail(ErrorCode::Uncompress);
    }
    // Paths seen so far, kept apart to catch a file named twice and a path used both as a file and
    // as a folder.
    std::set<std::string> files;
    std::set<std::string> dirs;
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        // The valid bits tell which fields libzip could fill in; without a name and a size the
        // later checks have nothing to work on.
        if (zip_stat_index(u.archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            engine::log("patch: an archive entry cannot be read");
            return fail(ErrorCode::Uncompress);
        }
        std::string_view name(st.name);
        State::Entry e;
        e.index = index;
        e.size = st.size;
        if (!safeEntryName(name, e.path, e.dir)) {
            engine::logf("patch: refused archive entry \"{}\"", printable(name));
            return fail(ErrorCode::Uncompress);
        }
        // Belt and braces: a checked name cannot leave the folder it is unpacked in.
        if (!staysInside(staging, e.path) || !staysInside(withoutTrailingSeparator(updateFolder_), e.path)) {
            engine::logf("patch: refused archive entry \"{}\": outside the update folder", printable(name));
            return fail(ErrorCode::Uncompress);
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(u.archive, index, 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            // Unix archives keep the file mode in the upper 16 bits. A symbolic link with mode
            // 0120777 has type S_IFLNK and is refused; type 0 means none was recorded and is
            // accepted.
            unsigned type = (attributes >> 16) & S_IFMT;
            if (type == S_IFDIR) {
                e.dir = true;
            } else if (type != 0 && type != S_IFREG) {
                engine::logf("patch: refused archive entry \"{}\": not a plain file", printable(name));
                return fail(ErrorCode::Uncompress);
            }
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            engine::logf("patch: refused archive entry \"{}\": encrypted", printable(name));
            return fail(ErrorCode::Uncompress);
        }
        if (e.dir && e.size != 0) {
            engine::logf("patch: refused archive entry \"{}\": a folder with contents", printable(name));
            return fail(ErrorCode::Uncompress);
        }
        // Compared before adding: a huge size must not wrap the sum round.
        if (e.size > kMaxTotalBytes - total) {
            engine::log("patch: the archive unpacks to more than the limit");
            return fail(ErrorCode::Uncompress);
        }
        // The test above keeps total within kMaxTotalBytes, so its subtraction cannot wrap below
        // zero either.
        total += e.size;
        // Every folder above the entry.
        for (size_t slash = e.path.find('/'); slash != std::string::npos; slash = e.path.find('/', slash + 1)) {
            // For "a/b/c.txt" this adds "a" and "a/b".
            dirs.insert(e.path.substr(0, slash));
        }
        // A folder may be listed more than once, or be implied by its files, but a second file of
        // the same path would overwrite the first.
        if (e.dir) {
            dirs.insert(e.path);
        } else if (!files.insert(e.path).second) {
            engine::logf("patch: refused archive entry \"{}\": named twice", printable(name));
            return fail(ErrorCode::Uncompress);
        }
        u.entries.push_back(std::move(e));
    }
    // Done after the loop because the order of entries is free: a file "a" may come before or
    // after "a/b".
    for (const auto& f : files) {
        if (dirs.count(f)) {
            engine::logf("patch: refused archive entry \"{}\": both a file and a folder", printable(f));
            return fail(ErrorCode::Uncompress);
        }
    }
    std::error_code ec;
    fs::remove_all(staging, ec);
    // create_directories returns false for a folder that already exists, so leftovers that could
    // not be removed also end here and are not mixed into the patch.
    if (!fs::create_directories(staging, ec) || ec) {
        engine::log("patch: the unpack folder cannot be created");
        return fail(ErrorCode::CreateFile);
    }
    return Step::More;  // unpacking starts on the next frame
}

// Does one slice of work: the first call just opens and checks the archive, later ones unpack
// until the budget is used, and the call that finishes the last entry also installs. After an end
// state it repeats that result.
PatchArchive::Step PatchArchive::step(size_t budgetBytes) {
    if (failed_) return Step::Failed;
    if (done_) return Step::Done;
    if (!s_->opened) return open();

    State& u = *s_;
    const fs::path staging = stagingPath_;
    size_t budget = budgetBytes;
    std::vector<char> buffer(64 * 1024);
    while (budget > 0 && u.next < u.entries.size()) {
        const State::Entry& e = u.entries[u.next];
        const fs::path target = staging / e.path;
        std::error_code ec;
        if (e.dir) {
            fs::create_directories(target, ec);
            if (ec) {
                engine::log("patch: a folder cannot be created");
                return fail(ErrorCode::CreateFile);
            }
            ++u.next;
            // Taking the smaller of the two stops the unsigned budget at 0 instead of wrapping
            // round.
            budget -= std::min(budget, kEntryCost);
            continue;
        }
        // Null at the start of an entry; when set, the previous slice stopped inside this file and
        // reading goes on where it left off.
        if (!u.current) {
            fs::create_directories(target.parent_path(), ec);
            u.out = ec ? nullptr : std::fopen(target.c_str(), "wb");
            if (!u.out) {
                engine::log("patch: a file cannot be created");
                return fail(ErrorCode::CreateFile);
            }
            u.current = zip_fopen_index(u.archive, e.index, 0);
            if (!u.current) {
                engine::logf("patch: archive entry \"{}\" cannot be read: {}", printable(e.path),
                             zip_strerror(u.archive));
                return fail(ErrorCode::Uncompress);
            }
            u.written = 0;
            budget -= std::min(budget, kEntryCost);
        }
        // At least one byte is asked for, even if opening the entry has just used up the budget: a
        // read of 0 bytes would return 0 and look like the end of the file.
        size_t want = std::min(buffer.size(), std::max<size_t>(budget, 1));
        zip_int64_t n = zip_fread(u.current, buffer.data(), want);
        if (n < 0) {
            engine::logf("patch: archive entry \"{}\" is damaged: {}", printable(e.path), zip_file_strerror(u.current));
            return fail(ErrorCode::Uncompress);
        }
        if (n == 0) {
            bool closedZip = zip_fclose(u.current) == 0;
            u.current = nullptr;
            bool closedOut = std::fclose(u.out) == 0;
            u.out = nullptr;
            // The byte count catches an entry that ends early; one that runs long is caught below.
            if (!closedZip || u.written != e.size) {
                engine::logf("patch: archive entry \"{}\" is damaged", printable(e.path));
                return fail(ErrorCode::Uncompress);
            }
            // Data still in the stream's buffer is written at the close, so a full disk may show
            // here first.
            if (!closedOut) {
                engine::log("patch: a file cannot be written");
                return fail(ErrorCode::CreateFile);
            }
            ++u.next;
            continue;
        }
        u.written += static_cast<zip_uint64_t>(n);
        // Checked before the write, so an entry cannot put more on disk than the size that open()
        // counted against the limit.
        if (u.written > e.size) {
            engine::logf("patch: archive entry \"{}\" is longer than it says", printable(e.path));
            return fail(ErrorCode::Uncompress);
        }
        if (std::fwrite(buffer.data(), 1, static_cast<size_t>(n), u.out) != static_cast<size_t>(n)) {
            engine::log("patch: a file cannot be written");
            return fail(ErrorCode::CreateFile);
        }
        budget -= std::min(budget, static_cast<size_t>(n));
    }
    if (u.next < u.entries.size()) return Step::More;  // more on the next frame
    // Releases the archive before the move; the entry list stays, as install() walks it twice.
    u.close();
    return install();
}

// Works in two passes so that a conflict is found before the first file moves. Apart from creating
// the update folder, the first pass changes nothing.
PatchArchive::Step PatchArchive::install() {
    State& u = *s_;
    const fs::path staging = stagingPath_;

    // Every entry is unpacked: check that each can take its place in the
    // update folder (no symbolic link or file where a folder must go, no
    // folder where a file must go), then move the files in.
    const fs::path root = withoutTrailingSeparator(updateFolder_);
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec || !fs::is_directory(root)) {
        engine::log("patch: the update folder cannot be created");
        return fail(ErrorCode::CreateFile);
    }
    for (const auto& e : u.entries) {
        fs::path rel(e.path);
        fs::path at = root;
        std::vector<fs::path> parts(rel.begin(), rel.end());
        for (size_t k = 0; k < parts.size(); ++k) {
            at /= parts[k];
            // symlink_status looks at a link itself and does not follow it, so a link to a folder
            // is not taken for a folder.
            auto st = fs::symlink_status(at, ec);
            // Nothing exists below a missing component, so the rest of the path is free.
            if (ec || !fs::exists(st)) break;
            bool last = k + 1 == parts.size();
            bool needDir = !last || e.dir;
            // For "a/b.txt", "a" must be a real folder if it exists, while an existing "b.txt" may
            // be a file or a link, which the rename replaces.
            bool inTheWay = needDir ? (fs::is_symlink(st) || !fs::is_directory(st)) : fs::is_directory(st);
            if (inTheWay) {
                engine::logf("patch: \"{}\" is in the way in the update folder", printable(at.string()));
                return fail(ErrorCode::CreateFile);
            }
        }
    }
    for (const auto& e : u.entries) {
        const fs::path dest = root / e.path;
        if (e.dir) {
            fs::create_directories(dest, ec);
        } else {
            fs::create_directories(dest.parent_path(), ec);
            // A rename replaces an older file of the same name without copying data; it needs the
            // staging and update folders to be on one file system.
            if (!ec) fs::rename(staging / e.path, dest, ec);
        }
        // There is no way back from here: files moved earlier stay in the update folder.
        if (ec) {
            engine::logf("patch: moving \"{}\" into the update folder failed; the patch is applied in part",
                         printable(e.path));
            return fail(ErrorCode::CreateFile);
        }
    }
    done_ = true;
    return Step::Done;
}

}  // namespace platform
