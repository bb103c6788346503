#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Name and value pairs of a query or a form, sent in the order given. The
// client percent-encodes every name and value; callers hand over plain text.
using HttpFields = std::vector<std::pair<std::string, std::string>>;

using HttpRequestId = uint64_t;

enum class HttpError {
    None,           // the transfer completed; see the status
    Timeout,        // the request's time-out (or its connect time-out) ran out
    ConnectFailed,  // nobody listening, connection refused or host unreachable
    Resolve,        // the host name did not resolve
    TooLarge,       // the body went beyond HttpOptions::maxBodyBytes
    File,           // download mode: the file could not be written or renamed
    BadRequest,     // the URL or the options could not be used
    Network,        // any other transport failure
};

const char* httpErrorName(HttpError error);

struct HttpProgress {
    HttpRequestId id = 0;
    int64_t done = 0;    // bytes received so far
    int64_t total = -1;  // bytes expected; -1 while unknown
};

struct HttpResponse {
    HttpRequestId id = 0;
    HttpError error = HttpError::None;
    std::string errorText;  // the transport's own words; may be empty
    long status = 0;        // HTTP status when the transfer completed, otherwise 0
    std::string body;       // the body (memory mode only)
    std::string filePath;   // download mode: the file written (only for a 2xx status)

    // The transfer completed (whatever its status).
    bool completed() const { return error == HttpError::None; }
    // Completed with status 200.
    bool ok() const { return completed() && status == 200; }
};

inline constexpr double kHttpDefaultTimeoutSeconds = 15.0;

struct HttpOptions {
    // Whole-request time-out; 0 for none (downloads, which use the stall limit).
    double timeoutSeconds = kHttpDefaultTimeoutSeconds;
    // Time-out for the connection alone; 0 leaves it to the whole-request one.
    double connectTimeoutSeconds = 0;
    // Fails the transfer when fewer than 1 byte a second arrive for this long; 0: off.
    double stallSeconds = 0;
    // Download mode when set: the body is written to a temporary file beside
    // this path and renamed onto it when the transfer completes with a 2xx
    // status; otherwise the temporary file is removed and the path untouched.
    std::string downloadPath;
    // Memory mode: bodies above this size fail with HttpError::TooLarge.
    size_t maxBodyBytes = 16u * 1024u * 1024u;
    // Reports of bytes received, at most one a frame, on the frame loop.
    std::function<void(const HttpProgress&)> onProgress;
};

using HttpCallback = std::function<void(const HttpResponse&)>;

// GET and form POST on libcurl's multi interface. Nothing happens on another
// thread and nothing blocks: each poll() advances the transfers without
// waiting and delivers finished ones. By default the client keeps one global
// scheduler entry (every frame) while requests are pending, so completions
// and progress reports arrive inside the frame loop and never before the next
// frame runs; with setAutoPoll(false) the caller drives poll() itself.
// Every callback runs guarded: an exception is reported and the loop goes on.
// Field values are never logged: a log line names the method, the URL
// without its query and the outcome.
class HttpClient {
public:
    // The client of the application.
    static HttpClient& getInstance();

    HttpClient();
    ~HttpClient();  // cancels what is pending; no callback runs
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // GET of url with the query fields appended (after "?", or "&" when the
    // URL has a query already). Returns the request id. A request that cannot
    // even be set up (a bad URL, a file that cannot be opened) is not reported
    // at once: its callback runs on a later frame like any other completion.
    HttpRequestId get(const std::string& url, const HttpFields& query, const HttpOptions& options,
                      HttpCallback callback);
    // POST of the fields as application/x-www-form-urlencoded.
    HttpRequestId postForm(const std::string& url, const HttpFields& fields, const HttpOptions& options,
                           HttpCallback callback);

    // Drops a pending request: its callback and progress reports never run,
    // and a download's temporary file is removed. False when not pending.
    bool cancel(HttpRequestId id);
    void cancelAll();
    size_t pendingCount() const;
    bool isPending(HttpRequestId id) const;

    // One step: advances every transfer and delivers what finished. Calls
    // made from inside a callback of this client do nothing.
    void poll();
    // Whether the client schedules its own poll every frame (default true).
    void setAutoPoll(bool on);
    // Tests only: lets each poll wait up to this long for network activity
    // before it advances the transfers, so that a test stepping frames does
    // not spin. 0 (the default) never waits.
    void setBlockingPollMs(int ms) { blockingPollMs_ = ms < 0 ? 0 : ms; }

    // "a=1&b=x%20y": every name and value percent-encoded by curl.
    static std::string encodeFields(const HttpFields& fields);
    // The URL without query or fragment: what log lines show.
    static std::string urlForLog(std::string_view url);

private:
    struct Transfer;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int blockingPollMs_ = 0;

    HttpRequestId start(const char* method, const std::string& url, const std::string* postBody,
                        const HttpOptions& options, HttpCallback callback);
};

}  // namespace platform
