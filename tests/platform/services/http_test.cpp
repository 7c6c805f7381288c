/*
 * Tests Http from the caller's side: get() only queues a request, and its callback runs from a
 * later poll() on the thread that polls. The checks that need no network use a bare fixture, and
 * the rest share one in-process httplib server that is started once for the suite on a loopback
 * port and runs on its own thread. Its handlers report back to the tests through atomics. A test
 * either lets fetch() do the polling or holds poll() back to look at the state between completion
 * and delivery.
 */
#include "platform/services/http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/services/log.h"
#include "support/process_guard.h"

// The local test server needs the cpp-httplib library linked into the tests (QZ_HAVE_HTTPLIB);
// the checks that need no server run either way.
#include "support/local_http_server.h"

namespace qz {

class HttpTest : public ::testing::Test {
 protected:
  void TearDown() override { Http::shutdown(); }  // the worker too, which the guard leaves running
  test::ProcessGuard guard;
};

TEST_F(HttpTest, BadUrlsFailWithAWarningAtTheNextPoll) {
  LogCapture log;
  std::optional<HttpResult> result;
  Http::get("file:///etc/passwd", [&](const HttpResult& r) { result = r; });
  // The refusal is logged inside get(), but the callback waits for poll(). Until then the refused
  // request still counts as pending, like one that was sent.
  EXPECT_EQ(log.count("Http: refused"), 1);
  EXPECT_FALSE(result) << "never calls back from inside get()";
  EXPECT_EQ(Http::pending(), 1u);
  Http::poll();
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->ok);
  EXPECT_EQ(result->error, "invalid URL");
  EXPECT_EQ(Http::pending(), 0u);
}

TEST_F(HttpTest, OfflineRequestsFailAtTheFirstPollWithoutTouchingTheNetwork) {
  Http::setOffline(true);
  // Nothing listens there: a real attempt would fail differently, and not by the first poll.
  std::optional<HttpResult> result;
  Http::get("http://192.0.2.1:9/never", [&](const HttpResult& r) { result = r; });
  Http::poll();
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->ok);
  EXPECT_EQ(result->error, "offline");
  // No HTTP response was received, so there is no status code to report and the field stays 0.
  EXPECT_EQ(result->status, 0);
}

#ifdef QZ_HAVE_HTTPLIB

namespace {

using SteadyClock = std::chrono::steady_clock;

// Retries the predicate about every 2 ms until it holds or the limit passes. The predicate is
// tested before the clock, so a condition that already holds returns at once. It may have side
// effects: fetch() polls from inside it.
template <typename Predicate>
bool waitFor(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = SteadyClock::now() + limit;
  while (!done()) {
    if (SteadyClock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Issues a request and polls, as the engine would each frame, until it answers.
std::optional<HttpResult> fetch(const std::string& url) {
  std::optional<HttpResult> result;
  Http::get(url, [&](const HttpResult& r) { result = r; });
  // The predicate drives poll() itself, so the callback writes result on this same thread and no
  // lock is needed. The return value is dropped because a timeout shows as an empty optional,
  // which callers must test before they use it.
  waitFor([&] {
    Http::poll();
    return result.has_value();
  });
  return result;
}

}  // namespace

// The members are static because the suite's set-up and tear-down are static and run once around
// all its tests. Server and thread are held by pointer so that they exist only between those two
// calls.
class HttpServerTest : public HttpTest {
 protected:
  static inline httplib::Server* server = nullptr;
  static inline std::thread* thread = nullptr;
  static inline int port = 0;
  // Written by the server's threads and read by the test's, hence atomic. The hit count runs on
  // from test to test, so compare differences and not totals; the two stream flags have to be
  // cleared before a test relies on them.
  static inline std::atomic<int> textHits{0};
  static inline std::atomic<bool> streamClientGone{false};
  static inline std::atomic<bool> streamStarted{false};

  static void SetUpTestSuite() {
    server = new httplib::Server;
    server->Get("/text", [](const httplib::Request&, httplib::Response& res) {
      ++textHits;
      res.set_content("hello from the track", "text/plain");
    });
    server->Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nothing here", "text/plain");
    });
    server->Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
    server->Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/passwd");
    });
    // One byte past the limit is the smallest body that has to be refused. The handlers capture it
    // by value because they outlive this function.
    const size_t bigSize = Http::kMaxBodyBytes + 1;
    server->Get("/big", [bigSize](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(bigSize, 'x'), "application/octet-stream");
    });
    server->Get("/big-chunked", [bigSize](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [bigSize](size_t offset, httplib::DataSink& sink) {
        // offset is the number of bytes already sent. Blocks are 64 KiB and the last one shrinks
        // to what is left, so the total is exactly bigSize, the same as for /big.
        if (offset >= bigSize) {
          sink.done();
          return true;
        }
        const std::string block(std::min<size_t>(64 * 1024, bigSize - offset), 'y');
        return sink.write(block.data(), block.size());
      });
    });
    // Sends a byte every 20 ms for 10 s, and notes when the client hangs up early.
    server->Get("/stream", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
        streamStarted = true;
        // offset grows by one per byte, so 500 writes of 20 ms each make the 10 s.
        if (offset >= 500) {
          sink.done();
          return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // A failed write is how the server learns that the client closed the connection; returning
        // false then ends the transfer.
        if (!sink.write("z", 1)) {
          streamClientGone = true;
          return false;
        }
        return true;
      });
    });
    // Binding comes before the thread starts, so the port is known here for url() to use.
    // listen_after_bind() blocks until stop(), which is why it gets a thread of its own.
    port = server->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    thread = new std::thread([] { server->listen_after_bind(); });
    // Keeps the first test from racing the server's start.
    ASSERT_TRUE(waitFor([] { return server->is_running(); }));
  }

  // The order matters: the client goes first so that it no longer uses the server, stop() makes
  // listen_after_bind() return so that join() can finish, and the server is deleted only once the
  // thread that uses it has ended.
  static void TearDownTestSuite() {
    Http::shutdown();
    server->stop();
    thread->join();
    delete thread;
    delete server;
  }

  static std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

TEST_F(HttpServerTest, FetchesTextAndFollowsRedirects) {
  for (const char* path : {"/text", "/moved"}) {
    const auto r = fetch(url(path));
    ASSERT_TRUE(r) << path;
    EXPECT_TRUE(r->ok) << path << ": " << r->error;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "hello from the track");
    // rfind with position 0 tests for a prefix, so a charset after the media type is accepted.
    EXPECT_EQ(r->contentType.rfind("text/plain", 0), 0u) << r->contentType;
    EXPECT_EQ(r->error, "");
  }
}

TEST_F(HttpServerTest, ErrorStatusIsNotOkAndKeepsStatusAndBody) {
  LogCapture log;
  const auto r = fetch(url("/missing"));
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  EXPECT_EQ(r->status, 404);
  EXPECT_EQ(r->body, "nothing here");
  EXPECT_NE(r->error.find("404"), std::string::npos);
  EXPECT_EQ(log.count("/missing failed"), 1);
}

TEST_F(HttpServerTest, RedirectToANonWebSchemeIsNotFollowed) {
  const auto r = fetch(url("/to-file"));
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  // A passwd file normally holds an entry starting with "root:", so its absence shows that the
  // redirect did not read the local file.
  EXPECT_EQ(r->body.find("root:"), std::string::npos);
  EXPECT_FALSE(r->error.empty());
}

TEST_F(HttpServerTest, CallbackRunsOnlyInsidePollOnTheCallingThread) {
  bool called = false;
  std::thread::id calledOn;
  Http::get(url("/text"), [&](const HttpResult&) {
    called = true;
    calledOn = std::this_thread::get_id();
  });
  // Waits on completed() without polling, so the request finishes in the background while its
  // callback is still owed. The short sleep that follows gives a callback from the wrong thread
  // time to show itself.
  ASSERT_TRUE(waitFor([] { return Http::completed() == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(called) << "a finished request waits for poll()";
  EXPECT_EQ(Http::pending(), 1u);
  Http::poll();
  EXPECT_TRUE(called);
  EXPECT_EQ(calledOn, std::this_thread::get_id());
  EXPECT_EQ(Http::pending(), 0u);
}

TEST_F(HttpServerTest, BodiesOverTheLimitAreRefused) {
  // With a length up front and streamed without one.
  for (const char* path : {"/big", "/big-chunked"}) {
    const auto r = fetch(url(path));
    ASSERT_TRUE(r) << path;
    EXPECT_FALSE(r->ok) << path;
    EXPECT_NE(r->error.find("20 MB"), std::string::npos) << path << ": " << r->error;
    EXPECT_TRUE(r->body.empty()) << path;
  }
}

TEST_F(HttpServerTest, OfflineModeSkipsTheServer) {
  // Counted before going offline, so the final difference of one proves that the offline fetch
  // never reached the handler and the online one did.
  const int before = textHits;
  Http::setOffline(true);
  const auto r = fetch(url("/text"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->error, "offline");
  Http::setOffline(false);
  EXPECT_TRUE(fetch(url("/text"))->ok);
  EXPECT_EQ(textHits, before + 1);
}

TEST_F(HttpServerTest, CancelledRequestsNeverCallBackAndRunningTransfersStop) {
  // Both ways of dropping requests must behave alike: neither callback runs, pending() falls to 0
  // at once, and a later get() works, even after shutdown().
  for (bool viaShutdown : {false, true}) {
    SCOPED_TRACE(viaShutdown ? "shutdown" : "cancelAll");
    streamStarted = false;
    streamClientGone = false;
    int calls = 0;
    Http::get(url("/stream"), [&](const HttpResult&) { ++calls; });
    Http::get(url("/text"), [&](const HttpResult&) { ++calls; });
    // Cancelling before the stream has begun would not test stopping a running transfer.
    ASSERT_TRUE(waitFor([] { return streamStarted.load(); }));
    if (viaShutdown)
      Http::shutdown();
    else
      Http::cancelAll();
    EXPECT_EQ(Http::pending(), 0u);
    // The flag is set only by a failed write, so a stream that ran to its end would leave it
    // false.
    EXPECT_TRUE(waitFor([] { return streamClientGone.load(); }, std::chrono::seconds(5)))
        << "the running transfer was left to finish";

    const auto after = fetch(url("/text"));
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->ok) << "requests work again afterwards";
    // One more poll gives a stray callback of the cancelled requests a last chance to be counted.
    Http::poll();
    EXPECT_EQ(calls, 0);
  }
}

#else

// Makes a build without the library report a skipped test, so the absent checks show up in the
// results.
TEST_F(HttpTest, LocalServerChecks) {
  GTEST_SKIP() << "cpp-httplib is not linked into the tests (QZ_HAVE_HTTPLIB), so the local-server checks did not run";
}

#endif

}  // namespace qz
