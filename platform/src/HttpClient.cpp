/*
 * Runs HTTP requests on one curl multi handle, without a thread of its own. Each request becomes a
 * Transfer in the active list; poll() drives curl, moves what has ended to the finishing list and
 * delivers the callbacks from there, so a failure at start arrives the same way as one on the
 * network. A FrameTicker calls poll() while requests are pending, unless automatic polling is off.
 * Callbacks may start or cancel requests or destroy the client, so poll() checks after each one
 * that the client still lives.
 */
#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "FrameTicker.h"
#include "engine/Guard.h"
#include "engine/Log.h"

namespace platform {

namespace {

// curl's global setup has to precede the first handle; the once flag keeps a second client from
// repeating it.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// As a total timeout, 0 means no limit to curl, so a positive time under one millisecond is raised
// to 1 instead of being cut to 0: 0.0004 gives 1, 2.5 gives 2500, zero or less gives 0.
long toMillis(double seconds) {
    if (seconds <= 0) return 0;
    double ms = seconds * 1000.0;
    return ms < 1 ? 1 : static_cast<long>(ms);
}

// Percent-encodes one name or value. The result belongs to curl's allocator, so it is copied and
// returned with curl_free; a null result becomes an empty string.
std::string escape(const std::string& text) {
    if (text.empty()) return {};
    // The handle argument is ignored by libcurl since 7.82.
    char* out = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!out) return {};
    std::string result(out);
    curl_free(out);
    return result;
}

}  // namespace

const char* httpErrorName(HttpError error) {
    switch (error) {
        case HttpError::None:
            return "none";
        case HttpError::Timeout:
            return "timed out";
        case HttpError::ConnectFailed:
            return "could not connect";
        case HttpError::Resolve:
            return "could not resolve host";
        case HttpError::TooLarge:
            return "body too large";
        case HttpError::File:
            return "file error";
        case HttpError::BadRequest:
            return "bad request";
        case HttpError::Network:
            return "network error";
    }
    return "unknown";
}

// State of one request. curl keeps raw pointers to it (write target, progress target, error
// buffer), so it lives behind a unique_ptr: moving it between the lists leaves its address
// unchanged. It must be out of the multi handle before it is destroyed.
struct HttpClient::Transfer {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    bool inMulti = false;
    const char* method = "GET";
    std::string logUrl;
    HttpCallback callback;
    std::function<void(const HttpProgress&)> onProgress;

    std::string body;
    // Limits the body held in memory; write() does not apply it to a download going to a file.
    size_t maxBody = 0;
    bool tooLarge = false;

    curl_slist* headers = nullptr;

    std::string downloadPath;
    std::string tempPath;
    FILE* file = nullptr;
    bool fileError = false;

    // Written by curl's progress function during perform, read after it.
    int64_t done = 0;
    // -1 stands for an unknown size; progress() also stores it when curl reports 0.
    int64_t total = -1;
    // The pair last given to onProgress. Starting at -1 makes the first report go out even at done
    // = 0.
    int64_t reportedDone = -1;
    int64_t reportedTotal = -1;

    // Set when the request failed before it reached curl.
    HttpError presetError = HttpError::None;
    std::string presetText;
    CURLcode result = CURLE_OK;
    // Set on delivery as well as by cancel(), so it means that no callback is owed any more.
    bool cancelled = false;
    char errbuf[CURL_ERROR_SIZE] = {0};

    // The easy handle goes before the header list it refers to, and the file is closed before its
    // path is removed. A tempPath that is still set marks a download that did not reach its final
    // name; poll() clears it after the rename.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
        if (file) std::fclose(file);
        if (!tempPath.empty()) {
            std::error_code ec;
            std::filesystem::remove(tempPath, ec);
        }
    }

    bool progressChanged() const { return done != reportedDone || total != reportedTotal; }

    // Returning fewer bytes than were offered makes curl end the transfer with CURLE_WRITE_ERROR;
    // the flag set just before tells mapError() the cause. With maxBody 4096 and 4000 bytes held,
    // a chunk of 96 is taken and one of 97 ends the transfer.
    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        if (t->file) {
            if (std::fwrite(data, 1, n, t->file) != n) {
                t->fileError = true;
                return 0;
            }
            return n;
        }
        if (t->body.size() + n > t->maxBody) {
            t->tooLarge = true;
            return 0;
        }
        t->body.append(data, n);
        return n;
    }

    static int progress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(user);
        t->done = static_cast<int64_t>(dlnow);
        t->total = dltotal > 0 ? static_cast<int64_t>(dltotal) : -1;
        return 0;  // reports go out after perform, on the frame loop
    }
};

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    // Requests in flight (in the multi handle) or failed before they got there.
    std::vector<std::unique_ptr<Transfer>> active;
    // Finished transfers whose callbacks are being delivered by the current poll.
    std::vector<std::unique_ptr<Transfer>> finishing;
    // Counting from 1 leaves 0 free to mean "no request", as PatchDownloader uses it.
    HttpRequestId next = 1;
    bool polling = false;
    bool autoPoll = true;
    // Shared so that poll() and the tick can hold a copy that outlives the client; the destructor
    // sets it to false.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    detail::FrameTicker ticker;

    explicit Impl(HttpClient* owner)
        : ticker([owner] {
              // Copied before poll(), since a callback may destroy the owner and impl_ with it.
              // The ticker stops once nothing is pending, and start() sets it going again.
              auto alive = owner->impl_->alive;
              owner->poll();
              if (!*alive) return;
              if (owner->pendingCount() == 0) owner->impl_->ticker.stop();
          }) {}

    // Looks in both lists, because a finished transfer stays pending until its own callback has
    // its turn.
    Transfer* find(HttpRequestId id) {
        for (auto& t : active) {
            if (t->id == id) return t.get();
        }
        for (auto& t : finishing) {
            if (t->id == id && !t->cancelled) return t.get();
        }
        return nullptr;
    }
};

HttpClient& HttpClient::getInstance() {
    static HttpClient client;
    return client;
}

// The tick captures this while impl_ is still being built, which works because it reads impl_ when
// it runs, not here.
HttpClient::HttpClient() : impl_(std::make_unique<Impl>(this)) {
    globalInit();
    impl_->multi = curl_multi_init();
}

// Pending requests are dropped without a callback. Clearing the alive flag first lets a poll()
// further up the stack return without touching members. Easy handles leave the multi handle before
// they are cleaned up, and the multi handle goes last.
HttpClient::~HttpClient() {
    *impl_->alive = false;
    impl_->ticker.stop();
    for (auto& t : impl_->active) {
        if (t->inMulti) curl_multi_remove_handle(impl_->multi, t->easy);
    }
    impl_->active.clear();
    impl_->finishing.clear();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

// Builds name=value pairs joined by '&', in the order given: a = "1 2" and b = "x&y" give
// "a=1%202&b=x%26y".
std::string HttpClient::encodeFields(const HttpFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += escape(name);
        out += '=';
        out += escape(value);
    }
    return out;
}

std::string HttpClient::urlForLog(std::string_view url) {
    size_t cut = url.find_first_of("?#");
    std::string_view shown = url.substr(0, cut);
    // Credentials in the authority part stay out of the log as well.
    size_t scheme = shown.find("://");
    if (scheme != std::string_view::npos) {
        size_t hostStart = scheme + 3;
        size_t slash = shown.find('/', hostStart);
        // Searching backwards from the first slash after the host finds the last '@' of the
        // authority and ignores one in the path.
        size_t at = shown.rfind('@', slash == std::string_view::npos ? shown.size() : slash);
        if (at != std::string_view::npos && at >= hostStart) {
            return std::string(shown.substr(0, hostStart)) + std::string(shown.substr(at + 1));
        }
    }
    return std::string(shown);
}

HttpRequestId HttpClient::get(const std::string& url, const HttpFields& query, const HttpOptions& options,
                              HttpCallback callback) {
    std::string full = url;
    if (!query.empty()) {
        size_t hash = full.find('#');
        if (hash != std::string::npos) full.erase(hash);
        full += full.find('?') == std::string::npos ? '?' : '&';
        full += encodeFields(query);
    }
    return start("GET", full, nullptr, options, std::move(callback));
}

HttpRequestId HttpClient::postForm(const std::string& url, const HttpFields& fields, const HttpOptions& options,
                                   HttpCallback callback) {
    std::string body = encodeFields(fields);
    // A pointer to the local body is enough, as curl copies the bytes before start() returns.
    return start("POST", url, &body, options, std::move(callback));
}

// Returns an id even when the request cannot be set up. The failure is kept in presetError and the
// transfer is queued like the others, so the callback runs from a later poll() and not before the
// caller has its id.
HttpRequestId HttpClient::start(const char* method, const std::string& url, const std::string* postBody,
                                const HttpOptions& options, HttpCallback callback) {
    auto t = std::make_unique<Transfer>();
    t->id = impl_->next++;
    t->method = method;
    t->logUrl = urlForLog(url);
    t->callback = std::move(callback);
    t->onProgress = options.onProgress;
    t->maxBody = options.maxBodyBytes;
    HttpRequestId id = t->id;

    auto fail = [&](HttpError error, std::string text) {
        t->presetError = error;
        t->presetText = std::move(text);
    };

    t->easy = curl_easy_init();
    CURL* e = t->easy;
    if (!e) {
        fail(HttpError::Network, "cannot create a transfer");
    } else {
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // The same limit is set for redirects, so a server cannot lead the transfer to another
        // scheme such as file.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "tankclient");
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, toMillis(options.timeoutSeconds));
        // Left unset when not positive, which keeps curl's own default connect timeout.
        if (options.connectTimeoutSeconds > 0) {
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, toMillis(options.connectTimeoutSeconds));
        }
        // Ends a transfer that stays under one byte per second for this long; curl reports it as a
        // timeout. Whole seconds are needed and 0 would switch the check off, so 0.5 becomes 1.
        if (options.stallSeconds > 0) {
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
            long secs = static_cast<long>(options.stallSeconds);
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, secs < 1 ? 1L : secs);
        }
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        if (t->onProgress) {
            // curl does not call the progress function unless NOPROGRESS is turned off.
            curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::progress);
            curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
        }
        if (postBody) {
            // The size has to be set before COPYPOSTFIELDS, which uses it to know how much to
            // copy.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, postBody->c_str());
            t->headers = curl_slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
            // An empty Expect header stops curl from asking for "100 Continue" and waiting for it
            // before a larger body.
            t->headers = curl_slist_append(t->headers, "Expect:");
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        }
        if (!options.downloadPath.empty()) {
            t->downloadPath = options.downloadPath;
            // The temporary file sits beside the target, so the final step is a rename within one
            // folder. tempPath is set after a successful open, so the destructor does not remove a
            // file this transfer failed to open.
            std::string temp = options.downloadPath + ".part";
            t->file = std::fopen(temp.c_str(), "wb");
            if (t->file) {
                t->tempPath = temp;
            } else {
                fail(HttpError::File, "cannot create the download file");
            }
        }
        if (t->presetError == HttpError::None) {
            if (curl_multi_add_handle(impl_->multi, e) == CURLM_OK) {
                t->inMulti = true;
            } else {
                fail(HttpError::Network, "cannot start the transfer");
            }
        }
    }

    impl_->active.push_back(std::move(t));
    if (impl_->autoPoll) impl_->ticker.start();
    return id;
}

// An active transfer is destroyed at once, along with its partial file. One in the finishing list
// is just marked, because poll() is walking that list and may hold a reference to it. Neither gets
// its completion callback. Returns false for an unknown, delivered or already cancelled id.
bool HttpClient::cancel(HttpRequestId id) {
    auto& active = impl_->active;
    for (auto it = active.begin(); it != active.end(); ++it) {
        if ((*it)->id != id) continue;
        if ((*it)->inMulti) curl_multi_remove_handle(impl_->multi, (*it)->easy);
        engine::logf("http: {} {} cancelled", (*it)->method, (*it)->logUrl);
        active.erase(it);
        return true;
    }
    for (auto& t : impl_->finishing) {
        if (t->id == id && !t->cancelled) {
            t->cancelled = true;
            return true;
        }
    }
    return false;
}

void HttpClient::cancelAll() {
    for (auto& t : impl_->active) {
        if (t->inMulti) curl_multi_remove_handle(impl_->multi, t->easy);
    }
    impl_->active.clear();
    for (auto& t : impl_->finishing) t->cancelled = true;
}

size_t HttpClient::pendingCount() const {
    size_t n = impl_->active.size();
    for (const auto& t : impl_->finishing) {
        if (!t->cancelled) ++n;
    }
    return n;
}

bool HttpClient::isPending(HttpRequestId id) const { return impl_->find(id) != nullptr; }

// With automatic polling off, the caller has to call poll() itself. Switching it on restarts the
// ticker if requests are waiting.
void HttpClient::setAutoPoll(bool on) {
    impl_->autoPoll = on;
    if (!on) {
        impl_->ticker.stop();
    } else if (pendingCount() > 0) {
        impl_->ticker.start();
    }
}

namespace {

// Concerns the transfer, not the HTTP status: a 404 answer that arrives whole is None, and its
// status tells the rest. A write error is split by the flags that Transfer::write() sets.
HttpError mapError(CURLcode code, bool tooLarge, bool fileError) {
    switch (code) {
        case CURLE_OK:
            return HttpError::None;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpError::Timeout;
        case CURLE_COULDNT_CONNECT:
            return HttpError::ConnectFailed;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpError::Resolve;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpError::BadRequest;
        case CURLE_WRITE_ERROR:
            if (tooLarge) return HttpError::TooLarge;
            if (fileError) return HttpError::File;
            return HttpError::Network;
        default:
            return HttpError::Network;
    }
}

}  // namespace

// One round: drive curl, collect what ended, report progress, deliver completions. A call from
// inside a callback returns at once, since the outer round is still using the lists.
void HttpClient::poll() {
    Impl& impl = *impl_;
    if (impl.polling) return;
    if (impl.active.empty()) return;
    impl.polling = true;
    auto alive = impl.alive;

    bool anyInMulti = false;
    for (const auto& t : impl.active) anyInMulti = anyInMulti || t->inMulti;
    if (anyInMulti) {
        // Waits up to blockingPollMs_ for network activity; at 0 or less the round does not wait.
        if (blockingPollMs_ > 0) curl_multi_poll(impl.multi, nullptr, 0, blockingPollMs_, nullptr);
        int running = 0;
        curl_multi_perform(impl.multi, &running);
    }

    // Move what finished out of the active list, in the order curl reports it,
    // then the requests that failed before reaching curl.
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        for (auto it = impl.active.begin(); it != impl.active.end(); ++it) {
            if ((*it)->easy != msg->easy_handle) continue;
            (*it)->result = msg->data.result;
            // The result is read before this call, because removing the handle invalidates the
            // message.
            curl_multi_remove_handle(impl.multi, (*it)->easy);
            (*it)->inMulti = false;
            impl.finishing.push_back(std::move(*it));
            impl.active.erase(it);
            break;
        }
    }
    for (auto it = impl.active.begin(); it != impl.active.end();) {
        if ((*it)->presetError != HttpError::None) {
            impl.finishing.push_back(std::move(*it));
            it = impl.active.erase(it);
        } else {
            ++it;
        }
    }

    // Progress of the transfers still running. A callback may cancel or start
    // requests, so each one is looked up again before its report.
    // Only the body of a successful answer counts as progress.
    std::vector<HttpRequestId> moving;
    for (const auto& t : impl.active) {
        if (!t->onProgress || !t->progressChanged() || !t->inMulti) continue;
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200 && status < 300) moving.push_back(t->id);
    }
    for (HttpRequestId id : moving) {
        Transfer* t = nullptr;
        for (auto& a : impl.active) {
            if (a->id == id) t = a.get();
        }
        if (!t) continue;
        // Recorded before the callback, so the same figures are not reported again next round.
        t->reportedDone = t->done;
        t->reportedTotal = t->total;
        HttpProgress p{t->id, t->done, t->total};
        // A copy, because the callback may cancel its own request and so destroy the Transfer that
        // holds the function.
        auto fn = t->onProgress;
        engine::runGuarded("http progress", [&] { fn(p); });
        if (!*alive) return;
    }

    // Completions. The finished transfers stay visible to cancel() while the
    // callbacks run; nothing is added to the list meanwhile (a nested poll
    // returns at once).
    for (size_t i = 0; i < impl.finishing.size(); ++i) {
        Transfer& t = *impl.finishing[i];
        if (t.cancelled) continue;
        HttpResponse r;
        r.id = t.id;
        if (t.presetError != HttpError::None) {
            r.error = t.presetError;
            r.errorText = t.presetText;
        } else {
            r.error = mapError(t.result, t.tooLarge, t.fileError);
            // The error buffer holds the more specific text; curl's general message stands in when
            // it is empty.
            if (r.error != HttpError::None) r.errorText = t.errbuf[0] ? t.errbuf : curl_easy_strerror(t.result);
            long status = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            if (r.error == HttpError::None) r.status = status;
        }
        // A last report so that a completed transfer is seen at its full size,
        // before the completion (and before a download's file is in place).
        if (r.completed() && r.status >= 200 && r.status < 300 && t.onProgress) {
            curl_off_t size = 0;
            curl_easy_getinfo(t.easy, CURLINFO_SIZE_DOWNLOAD_T, &size);
            t.done = static_cast<int64_t>(size);
            // Without a known size the total is still -1 here; after 500 bytes the last report
            // reads 500 of 500.
            if (t.total < t.done) t.total = t.done;
            if (t.progressChanged()) {
                HttpProgress p{t.id, t.done, t.total};
                auto fn = t.onProgress;
                engine::runGuarded("http progress", [&] { fn(p); });
                if (!*alive) return;
                // Cancelled by that last report: the file stays with the transfer, whose
                // destructor closes and removes it.
                if (t.cancelled) continue;
            }
        }
        if (t.file) {
            // Buffered bytes may reach the disk as late as this close, so its result decides
            // whether the download counts as written. Clearing the pointer keeps the destructor
            // from closing it twice.
            bool closed = std::fclose(t.file) == 0;
            t.file = nullptr;
            // For other statuses the temporary file is not renamed and filePath stays unset; the
            // destructor removes the file later.
            if (r.completed() && r.status >= 200 && r.status < 300) {
                std::error_code ec;
                if (closed) std::filesystem::rename(t.tempPath, t.downloadPath, ec);
                if (!closed || ec) {
                    r.error = HttpError::File;
                    r.errorText = "cannot write the download file";
                    r.status = 0;
                } else {
                    t.tempPath.clear();
                    r.filePath = t.downloadPath;
                }
            }
        } else {
            r.body = std::move(t.body);
        }
        if (r.completed()) {
            engine::logf("http: {} {} -> {}", t.method, t.logUrl, r.status);
        } else {
            engine::logf("http: {} {} failed: {}", t.method, t.logUrl, httpErrorName(r.error));
        }
        if (t.cancelled) continue;
        t.cancelled = true;  // delivered: no longer pending
        // Moved to a local so that the function survives if it destroys the client while running.
        auto callback = std::move(t.callback);
        if (callback) {
            engine::runGuarded("http completion", [&] { callback(r); });
            if (!*alive) return;
        }
    }
    // Destroys the finished transfers, with their curl handles and leftover temporary files.
    // Polling stays marked until this is over.
    impl.finishing.clear();
    impl.polling = false;
}

}  // namespace platform
