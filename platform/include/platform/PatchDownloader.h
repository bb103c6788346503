#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/HttpClient.h"

namespace platform {

namespace detail {
class FrameTicker;
}

class PatchArchive;

// Resource patches: a version file names the patch's version; the patch is a
// zip archive of files laid out as in the bundle ("src/...", "res/...") that
// is unpacked into the writable update folder, which stands in front of the
// search paths.
//
// The downloader does not know where the installed version is kept: the
// caller hands the stored version to checkUpdate and stores the version that
// the success handler reports.
//
// Every report (check result, progress, error, success) arrives on the frame
// loop, never from inside the call that started the work, and each handler
// runs guarded. Nothing blocks the frame: transfers go through the HTTP
// client and the unpacking proceeds a slice at a time, one slice a frame.
//
// Safety of the update folder: the archive is downloaded beside the update
// folder ("<folder>.patch.zip") and unpacked into a temporary folder beside it
// ("<folder>.unpack"); only when every entry has been checked and unpacked are
// the files moved into the update folder. An entry that is absolute, has a
// "." or ".." component or a backslash, is a symbolic link or another special
// file, or is encrypted makes the whole archive fail, as does a damaged or
// truncated archive; the update folder is then exactly as it was.
class PatchDownloader : public std::enable_shared_from_this<PatchDownloader> {
public:
    enum class ErrorCode {
        Network,       // the version file or the archive could not be fetched
        NoNewVersion,  // the version file names the stored version
        CreateFile,    // a file or folder could not be written
        Uncompress,    // the archive is damaged or holds a refused entry
    };

    struct Settings {
        std::string packageUrl;      // the zip archive
        std::string versionFileUrl;  // a text file holding the patch's version
        std::string storagePath;     // the writable update folder
        double connectTimeoutSeconds = 30;
    };

    // Makes an idle downloader. The HTTP client must outlive it.
    static std::shared_ptr<PatchDownloader> create(Settings settings, HttpClient& http = HttpClient::getInstance());
    ~PatchDownloader();  // cancels its transfer and drops its temporary files
    PatchDownloader(const PatchDownloader&) = delete;
    PatchDownloader& operator=(const PatchDownloader&) = delete;

    void setErrorHandler(std::function<void(ErrorCode)> handler) { onError_ = std::move(handler); }
    // Whole percents from 0 to 100, never decreasing within one update; 100
    // when the archive is downloaded and the unpacking begins.
    void setProgressHandler(std::function<void(int percent)> handler) { onProgress_ = std::move(handler); }
    // The version of the patch just applied: the caller stores it.
    void setSuccessHandler(std::function<void(const std::string& version)> handler) { onSuccess_ = std::move(handler); }
    void setConnectionTimeout(double seconds) { settings_.connectTimeoutSeconds = seconds; }

    // Fetches the version file and compares its text (trimmed) with the stored
    // version. onChecked(true) when they differ. Otherwise onChecked(false),
    // then the error handler with NoNewVersion (equal) or Network (not fetched).
    void checkUpdate(const std::string& storedVersion, std::function<void(bool newVersion)> onChecked);
    // Downloads and unpacks the archive; the version file is fetched first when
    // no check has fetched it. Ends with the success or the error handler.
    void update();

    bool isBusy() const { return state_ != State::Idle; }
    // The trimmed text of the version file once fetched; empty before.
    const std::string& remoteVersion() const { return remoteVersion_; }
    const Settings& settings() const { return settings_; }

    static const char* errorName(ErrorCode code);

private:
    enum class State { Idle, Checking, Fetching, Downloading, Unpacking };

    PatchDownloader(Settings settings, HttpClient& http);

    void fetchVersion(std::function<void(bool fetched)> done);
    void startDownload();
    void unpackStep();
    void fail(ErrorCode code);
    void succeed();
    void reportProgress(int percent);
    void cleanUpTemporaries();
    std::string archivePath() const;
    std::string stagingPath() const;

    Settings settings_;
    HttpClient& http_;
    State state_ = State::Idle;
    HttpRequestId request_ = 0;
    std::string remoteVersion_;
    int lastPercent_ = -1;
    std::unique_ptr<PatchArchive> unpacker_;
    std::function<void(ErrorCode)> onError_;
    std::function<void(int)> onProgress_;
    std::function<void(const std::string&)> onSuccess_;
    std::unique_ptr<detail::FrameTicker> ticker_;
};

// The check and unpacking of a downloaded patch archive, a slice at a time:
// what the downloader runs on the frame loop, usable on its own. The first
// step opens the archive and checks every entry (as the downloader's comment
// says) before anything is written, and makes the staging folder afresh; the
// next steps unpack into it, a budget of bytes each; the last one moves the
// files into the update folder once each can take its place there. A failure
// leaves the update folder as it was, except when a move itself fails; the
// archive and the staging folder are the caller's to remove.
class PatchArchive {
public:
    enum class Step { More, Done, Failed };
    using ErrorCode = PatchDownloader::ErrorCode;

    PatchArchive(std::string archivePath, std::string stagingPath, std::string updateFolder);
    ~PatchArchive();
    PatchArchive(const PatchArchive&) = delete;
    PatchArchive& operator=(const PatchArchive&) = delete;

    Step step(size_t budgetBytes);
    // Why it failed (Uncompress or CreateFile), once step gave Failed.
    ErrorCode error() const { return error_; }
    // Every step at once; the error when it fails.
    std::optional<ErrorCode> unpackAll();

private:
    struct State;
    Step open();
    Step install();
    Step fail(ErrorCode code);

    std::string archivePath_;
    std::string stagingPath_;
    std::string updateFolder_;
    std::unique_ptr<State> s_;
    ErrorCode error_ = ErrorCode::Uncompress;
    bool done_ = false;
    bool failed_ = false;
};

}  // namespace platform
