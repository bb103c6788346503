/*
 * Runs HttpClient against a test HTTP server and checks what its callbacks receive and when.
 * Requests start on the test thread, handlers run on server threads, and results come back while
 * the fixture runs frames or, with automatic polling off, when poll() is called. Server tests
 * register their handlers, start the server, issue requests and then wait for a condition. Data
 * that handlers record for the test is guarded by a mutex or atomic, and a gate holds slow
 * handlers back. The encoding tests call static functions and need no server.
 */
#include "platform/HttpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "engine/Guard.h"
#include "support/EngineFixture.h"
#include "support/HttpTestServer.h"

using platform::HttpClient;
using platform::HttpError;
using platform::HttpFields;
using platform::HttpOptions;
using platform::HttpProgress;
using platform::HttpResponse;

namespace {

// Values that break a form or a query when they are not encoded.
const HttpFields kAwkwardFields = {
    {"amp", "a&b"},
    {"eq", "x=y"},
    {"plus", "1+1 = 2"},
    {"space", "two words"},
    {"zh", "\xe4\xb8\xad\xe6\x96\x87 \xe6\xb5\x8b\xe8\xaf\x95"},  // 中文 测试
    {"empty", ""},
    {"key with&=+", "v"},
    {"percent", "100% a%20b"},
    {"mixed", "a+b&c=d e#f?g"},
};

// A multimap drops the order between different names but keeps repeated ones, so a lost or doubled
// field still shows. Both overloads give the same type, which lets sent fields be compared
// directly with those the server parsed.
std::multimap<std::string, std::string> asMap(const HttpFields& fields) { return {fields.begin(), fields.end()}; }

std::multimap<std::string, std::string> asMap(const httplib::Params& params) { return {params.begin(), params.end()}; }

// Letters repeat every 26 bytes, so misplaced data shows up in a comparison. For example, 16384 %
// 26 is 4, so the second 16 KiB block starts with 'e' and cannot pass for the first, which starts
// with 'a'.
std::string bigBody(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

// Gives each test its own server, client and gate on top of the engine fixture. The server is not
// started in SetUp, so that a test can register its handlers first.
class HttpClientTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        http_ = std::make_unique<HttpClient>();
        http_->setBlockingPollMs(20);
    }
    // The client goes away before the base fixture does, because it may still have an entry in the
    // director's scheduler.
    void TearDown() override {
        gate_.open();   // lets a waiting handler finish so the server can stop
        http_.reset();  // closes the kept-alive connections the server would wait on
        server_.stop();
        EngineFixture::TearDown();
    }
    // ASSERT_TRUE needs a function that returns void, and it leaves only this helper when it
    // fails, not the calling test.
    void startServer() { ASSERT_TRUE(server_.start()); }

    // Starts a GET and runs frames until its callback has run.
    std::optional<HttpResponse> getAndWait(const std::string& path, const HttpFields& query = {},
                                           HttpOptions options = {}) {
        // Stays empty when the wait ends without a callback, so callers assert has_value() before
        // they read the response.
        std::optional<HttpResponse> result;
        http_->get(server_.url(path), query, options, [&](const HttpResponse& r) { result = r; });
        runFramesUntil([&] { return result.has_value(); });
        return result;
    }

    HttpTestServer server_;
    Gate gate_;
    std::unique_ptr<HttpClient> http_;
    // Guards request data that handlers copy out on server threads and the test reads on its own
    // thread.
    std::mutex mutex_;
};

}  // namespace

TEST(HttpClientEncoding, EncodesEveryNameAndValue) {
    struct Case {
        HttpFields fields;
        std::string expected;
    };
    // A space becomes %20 rather than "+", and a literal plus becomes %2B, so the two cannot be
    // confused on decoding. UTF-8 is escaped byte by byte, an empty value keeps its "=", and an
    // empty list gives an empty string.
    const Case cases[] = {
        {{{"a", "1"}}, "a=1"},
        {{{"a", "two words"}}, "a=two%20words"},
        {{{"a", "1+1"}}, "a=1%2B1"},
        {{{"a", "x&y=z"}}, "a=x%26y%3Dz"},
        {{{"a b", ""}}, "a%20b="},
        {{{"zh", "\xe4\xb8\xad"}}, "zh=%E4%B8%AD"},
        {{{"a", "1"}, {"b", "2"}}, "a=1&b=2"},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(HttpClient::encodeFields(c.fields), c.expected);
}

TEST(HttpClientEncoding, LogUrlDropsQueryFragmentAndCredentials) {
    EXPECT_EQ(HttpClient::urlForLog("http://h:1/a/b.php?account=x&password=y"), "http://h:1/a/b.php");
    EXPECT_EQ(HttpClient::urlForLog("http://h/a#frag"), "http://h/a");
    EXPECT_EQ(HttpClient::urlForLog("http://user:secret@h/a?x=1"), "http://h/a");
    // An "@" after the host belongs to the path. Only one that comes before the first slash of the
    // path marks credentials, so this URL must stay whole.
    EXPECT_EQ(HttpClient::urlForLog("http://h/a@b"), "http://h/a@b");
}

// Sends the same fields once as a query and once as a form body. The server library decodes both,
// so equal maps show that encoding survives a full round trip. rawForm keeps the body as it was
// sent, for counting separators.
TEST_F(HttpClientTest, QueryAndFormValuesArriveIntact) {
    httplib::Params gotQuery;
    httplib::Params gotForm;
    std::string formType;
    std::string rawForm;
    server_.server().Get("/echo", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        gotQuery = req.params;
        res.set_content("got", "text/plain");
    });
    server_.server().Post("/form", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        gotForm = req.params;
        formType = req.get_header_value("Content-Type");
        rawForm = req.body;
        res.set_content("{\"status\":true}", "application/json");
    });
    startServer();

    auto get = getAndWait("/echo", kAwkwardFields);
    ASSERT_TRUE(get.has_value());
    EXPECT_TRUE(get->ok());
    EXPECT_EQ(get->body, "got");

    std::optional<HttpResponse> post;
    http_->postForm(server_.url("/form"), kAwkwardFields, {}, [&](const HttpResponse& r) { post = r; });
    ASSERT_TRUE(runFramesUntil([&] { return post.has_value(); }));
    EXPECT_TRUE(post->ok());
    EXPECT_EQ(post->body, "{\"status\":true}");

    // Taken only after both waits are over. The handlers lock the same mutex, so holding it while
    // waiting would keep them from answering.
    std::lock_guard<std::mutex> lock(mutex_);
    EXPECT_EQ(asMap(gotQuery), asMap(kAwkwardFields));
    EXPECT_EQ(asMap(gotForm), asMap(kAwkwardFields));
    EXPECT_EQ(formType, "application/x-www-form-urlencoded");
    // One separator per pair boundary: no value leaked a raw "&".
    EXPECT_EQ(std::count(rawForm.begin(), rawForm.end(), '&'), static_cast<long>(kAwkwardFields.size() - 1));
}

TEST_F(HttpClientTest, QueryIsAppendedToAnExistingOne) {
    httplib::Params got;
    server_.server().Get("/v.php", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        got = req.params;
        res.set_content("ok", "text/plain");
    });
    startServer();
    std::optional<HttpResponse> r;
    // The URL already has a "?", so the new pair must be joined with "&". With a second "?" the
    // server would see one field, act, with the value "x?channel_id=998".
    http_->get(server_.url("/v.php?act=x"), {{"channel_id", "998"}}, {}, [&](const HttpResponse& x) { r = x; });
    ASSERT_TRUE(runFramesUntil([&] { return r.has_value(); }));
    std::lock_guard<std::mutex> lock(mutex_);
    EXPECT_EQ(asMap(got), (std::multimap<std::string, std::string>{{"act", "x"}, {"channel_id", "998"}}));
}

TEST_F(HttpClientTest, ReportsArriveOnlyInsideFrames) {
    server_.server().Get("/hello",
                         [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    startServer();

    const auto testThread = std::this_thread::get_id();
    int calls = 0;
    uint64_t frameAtCall = 0;
    bool onTestThread = false;
    // Shared by all three requests, so the frame number and thread flag describe the latest call,
    // while the counter covers them all.
    auto record = [&](const HttpResponse&) {
        ++calls;
        frameAtCall = director().getFrameCount();
        onTestThread = std::this_thread::get_id() == testThread;
    };
    const uint64_t frameAtStart = director().getFrameCount();
    http_->get(server_.url("/hello"), {}, {}, record);
    // A request that fails before it reaches the network is reported later too.
    http_->get("this is not a url", {}, {}, record);
    http_->get("file:///etc/passwd", {}, {}, record);
    // No frame has run yet, so even the two requests that cannot succeed must still be waiting,
    // with their callbacks not called from inside get().
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(http_->pendingCount(), 3u);

    ASSERT_TRUE(runFramesUntil([&] { return calls == 3; }));
    EXPECT_GT(frameAtCall, frameAtStart);
    EXPECT_TRUE(onTestThread);
    EXPECT_EQ(http_->pendingCount(), 0u);
    // The client leaves the scheduler when idle.
    director().mainLoop(director().getAnimationInterval());
    EXPECT_EQ(director().getScheduler().entryCount(), 0u);
}

TEST_F(HttpClientTest, ManualPollingDeliversOnlyWhenPolled) {
    server_.server().Get("/hello",
                         [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    startServer();
    http_->setAutoPoll(false);
    std::optional<HttpResponse> r;
    http_->get(server_.url("/hello"), {}, {}, [&](const HttpResponse& x) { r = x; });
    // Engine time passes here without poll(), so nothing may be delivered even if the answer has
    // already come in.
    advance(1.0);
    EXPECT_FALSE(r.has_value());
    // The cap of 500 polls makes a lost response fail the next assertion instead of hanging the
    // test.
    for (int i = 0; i < 500 && !r; ++i) http_->poll();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->body, "hi");
}

TEST_F(HttpClientTest, StatusOtherThan200IsACompletionNotOk) {
    server_.server().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("oops", "text/plain");
    });
    startServer();
    auto r = getAndWait("/broken");
    ASSERT_TRUE(r.has_value());
    // completed() says that an HTTP answer came back, whatever its status, while ok() is false for
    // this 500. The error body is still passed on, so a caller can read it.
    EXPECT_TRUE(r->completed());
    EXPECT_FALSE(r->ok());
    EXPECT_EQ(r->status, 500);
    EXPECT_EQ(r->body, "oops");
}

TEST_F(HttpClientTest, TimeOutIsReportedAsSuch) {
    server_.server().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        gate_.wait(std::chrono::seconds(10));  // the server thread waits, not the test
        res.set_content("late", "text/plain");
    });
    startServer();
    HttpOptions o;
    // Far below the 10 seconds the handler may wait at the gate, so the client gives up first. The
    // gate is opened in TearDown, which frees the handler long before its own limit.
    o.timeoutSeconds = 0.3;
    // The secret travels in the query, so a log line that printed the full URL would contain it
    // and fail the search below.
    auto r = getAndWait("/slow", {{"password", "s3cr3t-value"}}, o);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->error, HttpError::Timeout);
    EXPECT_FALSE(r->completed());
    EXPECT_EQ(r->status, 0);
    // The log names the URL and the outcome, never a field value.
    EXPECT_TRUE(logContains("/slow failed: timed out"));
    for (const auto& line : logLines()) EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
}

TEST_F(HttpClientTest, RefusedConnectionIsReported) {
    // Started only to obtain a port and stopped before the request is made. A separate object
    // keeps the fixture's own server out of this test.
    HttpTestServer gone;
    ASSERT_TRUE(gone.start());
    const std::string url = gone.url("/x");
    gone.stop();  // nothing listens on that port now
    std::optional<HttpResponse> r;
    http_->get(url, {}, {}, [&](const HttpResponse& x) { r = x; });
    ASSERT_TRUE(runFramesUntil([&] { return r.has_value(); }));
    EXPECT_EQ(r->error, HttpError::ConnectFailed);
}

TEST_F(HttpClientTest, DownloadReportsProgressAndRenamesTheFileAtTheEnd) {
    const std::string body = bigBody(256 * 1024);
    server_.server().Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [&](size_t offset, size_t length, httplib::DataSink& sink) {
                                     // Each call sends at most 16 KiB, so the 256 KiB body needs
                                     // at least 16 calls. With a pause of 2 ms in each, the
                                     // transfer lasts 32 ms or more.
                                     size_t n = std::min<size_t>(length, 16 * 1024);
                                     sink.write(body.data() + offset, n);
                                     // Paced so that the transfer spans several frames.
                                     std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                     return true;
                                 });
    });
    startServer();

    const auto target = tempDir() / "file.bin";
    std::vector<HttpProgress> reports;
    bool progressAfterCompletion = false;
    std::optional<HttpResponse> r;
    HttpOptions o;
    o.downloadPath = target.string();
    o.onProgress = [&](const HttpProgress& p) {
        // The completion callback fills r, so a report that finds it set has come too late. The
        // flag is checked once the transfer is over.
        if (r) progressAfterCompletion = true;
        reports.push_back(p);
        // The file appears only when the transfer is complete.
        EXPECT_FALSE(std::filesystem::exists(target));
    };
    http_->get(server_.url("/big"), {}, o, [&](const HttpResponse& x) { r = x; });
    ASSERT_TRUE(runFramesUntil([&] { return r.has_value(); }));
    ASSERT_TRUE(r->ok());
    EXPECT_EQ(r->filePath, target.string());
    // With a download path the content goes to disk and the response carries only the path, not a
    // second copy in memory.
    EXPECT_TRUE(r->body.empty());
    EXPECT_EQ(std::filesystem::file_size(target), body.size());
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
    std::ifstream in(target, std::ios::binary);
    std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, body);

    EXPECT_FALSE(progressAfterCompletion);
    // Two reports are the least that can show growth; a single one at the end would satisfy the
    // ordering loop without testing it.
    ASSERT_GE(reports.size(), 2u);
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].done, reports[i - 1].done);
    for (const auto& p : reports) {
        // A negative total gives no upper bound to compare with, so such reports are skipped here.
        // The last report must still carry the real size, as checked below.
        if (p.total >= 0) {
            EXPECT_LE(p.done, p.total);
        }
    }
    EXPECT_EQ(reports.back().done, static_cast<int64_t>(body.size()));
    EXPECT_EQ(reports.back().total, static_cast<int64_t>(body.size()));
}

TEST_F(HttpClientTest, FailedDownloadLeavesTheTargetAlone) {
    server_.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    startServer();
    const auto target = tempDir() / "kept.bin";
    { std::ofstream(target) << "before"; }
    HttpOptions o;
    o.downloadPath = target.string();
    // The 404 answer has a body of its own. It must not replace the existing file or remain in a
    // ".part" file, and the empty filePath tells the caller that no file was delivered.
    auto r = getAndWait("/missing", {}, o);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->status, 404);
    EXPECT_TRUE(r->filePath.empty());
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
    std::ifstream in(target);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "before");

    // A folder that does not exist: a file error, on a later frame.
    o.downloadPath = (tempDir() / "no" / "such" / "dir" / "f.bin").string();
    // The route still answers 404, but with nowhere to write the result must be a file error
    // rather than an HTTP status.
    r = getAndWait("/missing", {}, o);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->error, HttpError::File);
}

TEST_F(HttpClientTest, MemoryBodyAboveTheLimitFails) {
    const std::string body = bigBody(64 * 1024);
    server_.server().Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/octet-stream");
    });
    startServer();
    HttpOptions o;
    // The server sends 65536 bytes, 64 times this limit, so the request must end in an error
    // rather than with a shortened body.
    o.maxBodyBytes = 1024;
    auto r = getAndWait("/big", {}, o);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->error, HttpError::TooLarge);
}

TEST_F(HttpClientTest, CancelledRequestNeverCallsBack) {
    std::atomic<int> arrived{0};
    server_.server().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        ++arrived;
        gate_.wait(std::chrono::seconds(10));
        res.set_content("late", "text/plain");
    });
    server_.server().Get("/hello",
                         [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    startServer();
    int cancelledCalls = 0;
    std::optional<HttpResponse> other;
    auto id = http_->get(server_.url("/slow"), {}, {}, [&](const HttpResponse&) { ++cancelledCalls; });
    // Waits until the handler is running, so the cancel below hits a request that is already in
    // progress at the server and not one still queued in the client.
    ASSERT_TRUE(runFramesUntil([&] { return arrived.load() == 1; }));
    EXPECT_TRUE(http_->isPending(id));
    EXPECT_TRUE(http_->cancel(id));
    // The first cancel removed the id, so a second one finds nothing and returns false.
    EXPECT_FALSE(http_->cancel(id));
    EXPECT_FALSE(http_->isPending(id));
    // Lets the cancelled request's answer go out. The second request shows that the client still
    // works, and the extra engine time afterwards gives a stray callback the chance to show
    // itself.
    gate_.open();
    http_->get(server_.url("/hello"), {}, {}, [&](const HttpResponse& r) { other = r; });
    ASSERT_TRUE(runFramesUntil([&] { return other.has_value(); }));
    advance(0.5);
    EXPECT_EQ(cancelledCalls, 0);
}

TEST_F(HttpClientTest, CallbackMayCancelAnotherFinishedRequest) {
    server_.server().Get("/hello",
                         [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    startServer();
    // Both finish; whichever is delivered first cancels the other, which then never runs.
    platform::HttpRequestId a = 0;
    platform::HttpRequestId b = 0;
    int calls = 0;
    // Both ids are captured by reference because b has no value yet when this lambda is made.
    // Callbacks run only in later frames, so both ids are set by the time either is used.
    a = http_->get(server_.url("/hello"), {}, {}, [&](const HttpResponse&) {
        ++calls;
        http_->cancel(b);
    });
    b = http_->get(server_.url("/hello"), {}, {}, [&](const HttpResponse&) {
        ++calls;
        http_->cancel(a);
    });
    ASSERT_TRUE(runFramesUntil([&] { return http_->pendingCount() == 0; }));
    advance(0.2);
    // The count is one in either order: if a is delivered first it cancels b, and if b is first it
    // cancels a.
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, ThrowingCallbackIsReportedAndOthersStillRun) {
    server_.server().Get("/hello",
                         [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    startServer();
    std::vector<std::string> errors;
    engine::setErrorHandler(
        [&](std::string_view, std::string_view message, const std::string&) { errors.emplace_back(message); });
    int later = 0;
    http_->get(server_.url("/hello"), {}, {}, [](const HttpResponse&) { throw std::runtime_error("boom"); });
    http_->get(server_.url("/hello"), {}, {}, [&](const HttpResponse&) { ++later; });
    // Waits for the second callback and for an empty client. The delivery order is not assumed, so
    // the counter alone could reach 1 before the throwing callback has run.
    ASSERT_TRUE(runFramesUntil([&] { return later == 1 && http_->pendingCount() == 0; }));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "boom");
    // The handler refers to the local errors vector and must not outlive it.
    engine::setErrorHandler({});
}

TEST_F(HttpClientTest, CallbackMayStartTheNextRequest) {
    std::atomic<int> hits{0};
    server_.server().Get("/hello", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content("hi", "text/plain");
    });
    startServer();
    std::optional<HttpResponse> second;
    http_->get(server_.url("/hello"), {}, {}, [&](const HttpResponse&) {
        // The client is still delivering the first response when this get() is called, so delivery
        // has to cope with a request being added. The server's hit count confirms that both
        // requests really went out.
        http_->get(server_.url("/hello"), {}, {}, [&](const HttpResponse& r) { second = r; });
    });
    ASSERT_TRUE(runFramesUntil([&] { return second.has_value(); }));
    EXPECT_EQ(hits.load(), 2);
}

TEST_F(HttpClientTest, DirectorResetDoesNotStrandRequests) {
    server_.server().Get("/hello",
                         [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    startServer();
    std::optional<HttpResponse> r;
    // Started so that the client has an entry in the old director's scheduler when the reset
    // comes. The test waits only for the later request and makes no check on this one.
    http_->get(server_.url("/hello"), {}, {}, [&](const HttpResponse&) {});
    // A fresh director drops the client's scheduler entry; the next request schedules anew.
    engine::Director::resetInstance();
    director().setAnimationInterval(1.0 / 30);
    http_->get(server_.url("/hello"), {}, {}, [&](const HttpResponse& x) { r = x; });
    ASSERT_TRUE(runFramesUntil([&] { return r.has_value(); }));
    EXPECT_TRUE(r->ok());
}
