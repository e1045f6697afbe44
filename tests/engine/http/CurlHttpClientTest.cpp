/*
 * Exercises the HTTP client against small servers that run on their own threads on the loopback
 * address. A request starts on the test's thread and its answer waits in the main-thread queue, so
 * no callback runs until a test drains that queue. Tests that want the answer drain until it
 * arrives; tests about dropped answers only watch the queue fill, then release the requester or
 * shut the client down before draining. Failures are checked by status, error text and delivering
 * thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "engine/base/AppIdentity.h"
#include "engine/base/MainThread.h"
#include "engine/http/CurlHttpClient.h"
#include "engine/http/LoopbackServer.h"
#include "engine/http/TlsLoopbackServer.h"

using engine::CurlHttpClient;
using engine::HttpOptions;
using engine::HttpResponse;
using Clock = std::chrono::steady_clock;

namespace {

// Runs the frame loop's share of work until the condition holds or a
// generous deadline passes.
bool drainUntil(const std::function<bool()>& done,
                std::chrono::seconds deadline = std::chrono::seconds(20)) {
    // Each pass drains first and then tests the condition, and only after that looks at the clock,
    // so an answer delivered by the last drain still counts even if the deadline has passed.
    auto end = Clock::now() + deadline;
    for (;;) {
        engine::mainThread().drain();
        if (done()) return true;
        if (Clock::now() > end) return false;
        std::this_thread::yield();
    }
}

// Waits for something on a worker without running main-thread work.
bool waitFor(const std::function<bool()>& done) {
    // The queue is left untouched, so an answer that arrives stays there for the test to act on.
    // The condition reads what other threads change, so it has to go through something
    // synchronised, such as the server's atomic accept count. After 20 seconds a stuck worker
    // fails the test instead of hanging it.
    auto end = Clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

// An empty response means the callback never ran, which is different from a failed answer. The
// thread id is taken inside the callback, so it shows where the answer was delivered.
struct Answer {
    std::optional<HttpResponse> response;
    std::thread::id thread;
};

class CurlHttpClientTest : public ::testing::Test {
  protected:
    // The queue is shared by all tests in the process, so work left in it would otherwise run
    // during a later test.
    void TearDown() override { engine::mainThread().drain(); }

    // Fetches url and returns the answer as delivered on this thread.
    static Answer fetch(CurlHttpClient& client, const std::string& url) {
        // The callback shares ownership of the answer, so one that ran after this function gave up
        // would still write to a living object.
        auto answer = std::make_shared<Answer>();
        client.get(url, [answer](const HttpResponse& r) {
            answer->response = r;
            answer->thread = std::this_thread::get_id();
        });
        // Running out of time records a failure but does not stop the test; the returned answer
        // then has no response, which is why callers assert on it before reading it.
        EXPECT_TRUE(drainUntil([&] { return answer->response.has_value(); })) << url;
        return *answer;
    }

    // A failed answer with an error that says `reason` (any error for an empty one).
    static ::testing::AssertionResult failedFor(const Answer& answer, const std::string& reason) {
        if (!answer.response) return ::testing::AssertionFailure() << "no answer";
        const HttpResponse& r = *answer.response;
        if (r.succeeded)
            return ::testing::AssertionFailure() << "succeeded with status " << r.status;
        // Searching for an empty reason matches any text, even an empty one, so the separate check
        // for an empty error is what makes a failure without explanation count as wrong.
        if (r.error.empty() || r.error.find(reason) == std::string::npos)
            return ::testing::AssertionFailure()
                   << "failed with \"" << r.error << "\", not for \"" << reason << "\"";
        return ::testing::AssertionSuccess();
    }
};

struct StatusCase {
    int status;
    bool succeeded;
};
// GoogleTest finds this by argument-dependent lookup and prints the status in its messages instead
// of the raw bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.status;
}

class HttpStatus : public CurlHttpClientTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(HttpStatus, AnswersOnTheMainThreadWithStatusAndBody) {
    LoopbackServer server;
    CurlHttpClient client;
    const StatusCase c = GetParam();
    Answer answer = fetch(client, server.url("/status/" + std::to_string(c.status)));
    ASSERT_TRUE(answer.response);
    EXPECT_EQ(answer.thread, std::this_thread::get_id());
    EXPECT_EQ(answer.response->status, c.status);
    EXPECT_EQ(answer.response->succeeded, c.succeeded);
    // The error text is empty exactly when the request succeeded: a 404 arrives as a complete
    // answer with its status, yet must still carry an error.
    EXPECT_EQ(answer.response->error.empty(), c.succeeded) << answer.response->error;
    if (c.succeeded) {
        // Only 200 and 204 get here, and a 204 answer has no body.
        EXPECT_EQ(answer.response->body, c.status == 204 ? "" : "answer 200");
    }
}

INSTANTIATE_TEST_SUITE_P(Http, HttpStatus,
                         ::testing::Values(StatusCase{200, true}, StatusCase{204, true},
                                           StatusCase{404, false}, StatusCase{500, false}),
                         [](const ::testing::TestParamInfo<StatusCase>& c) {
                             return "Status" + std::to_string(c.param.status);
                         });

TEST_F(CurlHttpClientTest, ARefusedConnectionFailsWithoutStatus) {
    CurlHttpClient client;
    Answer answer =
        fetch(client, "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/");
    ASSERT_TRUE(failedFor(answer, ""));
    // No HTTP answer was ever read, so there is no status to report and it stays 0.
    EXPECT_EQ(answer.response->status, 0);
}

TEST_F(CurlHttpClientTest, AServerThatNeverAnswersEndsAtTheTotalTimeout) {
    LoopbackServer server(LoopbackServer::Mode::HANG);
    HttpOptions options;
    options.totalTimeoutMs = 300;
    CurlHttpClient client(options);
    Answer answer = fetch(client, server.url("/status/200"));
    ASSERT_TRUE(failedFor(answer, "timed out"));
    EXPECT_EQ(answer.response->status, 0);
    // One accepted connection shows that the time ran out while waiting for the answer, not while
    // connecting, and that the client did not try again.
    EXPECT_EQ(server.accepted(), 1);
}

TEST_F(CurlHttpClientTest, RequestsRunSideBySideSoAHangingOneDelaysNoOther) {
    LoopbackServer hanging(LoopbackServer::Mode::HANG);
    LoopbackServer answering;
    CurlHttpClient client;  // default timeouts: seconds
    bool hungAnswered = false;
    client.get(hanging.url("/"), [&](const HttpResponse&) { hungAnswered = true; });
    // The hanging request must hold its connection before the second one starts; otherwise the
    // second could finish first and prove nothing.
    ASSERT_TRUE(waitFor([&] { return hanging.accepted() == 1; }));
    Answer answer = fetch(client, answering.url("/status/200"));
    ASSERT_TRUE(answer.response);
    EXPECT_TRUE(answer.response->succeeded);
    EXPECT_FALSE(hungAnswered);
    // The pending callback refers to hungAnswered, which is declared after the client and so
    // destroyed before it. Shutting down here ends the request while that variable still exists.
    client.shutdown();
}

// A requester released while its answer waits for the frame loop must not be
// called back: the callback holds a raw pointer to it, as a node's would.
TEST_F(CurlHttpClientTest, AnAnswerForAReleasedRequesterIsDropped) {
    struct Requester {
        int answers = 0;
    };
    LoopbackServer server;
    CurlHttpClient client;
    int delivered = 0;
    // The weak pointer lets the client see whether the requester is alive without keeping it
    // alive. The raw pointer is followed only inside the callback, so a dropped answer never
    // touches it.
    auto ask = [&](std::shared_ptr<Requester>& requester) {
        Requester* raw = requester.get();
        client.get(server.url("/status/200"), std::weak_ptr<void>(requester),
                   [raw, &delivered](const HttpResponse&) {
                       ++delivered;
                       ++raw->answers;
                   });
    };

    auto kept = std::make_shared<Requester>();
    ask(kept);
    // A living requester must be called first; without this, the later checks that the count stays
    // at 1 would also pass for a client that never delivers.
    ASSERT_TRUE(drainUntil([&] { return delivered == 1; }));
    EXPECT_EQ(kept->answers, 1);

    auto released = std::make_shared<Requester>();
    ask(released);
    // Draining here would deliver the answer too early: it has to be sitting in the queue when the
    // requester is released.
    ASSERT_TRUE(waitFor([] { return !engine::mainThread().empty(); }));
    released.reset();
    engine::mainThread().drain();
    EXPECT_EQ(delivered, 1);

    auto gone = std::make_shared<Requester>();
    ask(gone);
    gone.reset();  // before the request has even left
    // Even with its requester gone, the request puts something in the queue; the drain that
    // follows is where it must come to nothing.
    ASSERT_TRUE(waitFor([] { return !engine::mainThread().empty(); }));
    engine::mainThread().drain();
    EXPECT_EQ(delivered, 1);
}

TEST_F(CurlHttpClientTest, ShutdownWhileARequestHangsEndsItAtOnceWithoutAnAnswer) {
    LoopbackServer server(LoopbackServer::Mode::HANG);
    HttpOptions options;
    options.totalTimeoutMs = 60000;  // far longer than the shutdown may take
    auto client = std::make_unique<CurlHttpClient>(options);
    bool answered = false;
    client->get(server.url("/"), [&](const HttpResponse&) { answered = true; });
    ASSERT_TRUE(waitFor([&] { return server.accepted() == 1; }));
    auto started = Clock::now();
    client->shutdown();
    // The bound of 10 seconds lies far below the 60-second timeout, so passing it means that the
    // shutdown itself ended the request.
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(10));
    // A request made after the shutdown must stay unanswered too. Draining once the client is
    // destroyed then runs whatever either request left in the queue.
    client->get(server.url("/"), [&](const HttpResponse&) { answered = true; });
    client.reset();
    engine::mainThread().drain();
    EXPECT_FALSE(answered);
}

TEST_F(CurlHttpClientTest, AnAnswerAlreadyQueuedIsDroppedAfterShutdown) {
    LoopbackServer server;
    CurlHttpClient client;
    bool answered = false;
    client.get(server.url("/status/200"), [&](const HttpResponse&) { answered = true; });
    // Unlike the hanging case, the request is over and its answer queued before the shutdown, so
    // ending transfers is not enough: the queued delivery has to be dropped as well.
    ASSERT_TRUE(waitFor([] { return !engine::mainThread().empty(); }));
    client.shutdown();
    engine::mainThread().drain();
    EXPECT_FALSE(answered);
}

// A server that resets, answers garbage, cuts its answer short, never stops
// or fails to verify must give a failed answer with a reason, on the main
// thread, within the timeouts, and never a success.
TEST_F(CurlHttpClientTest, AMisbehavingServerGivesAFailedAnswerWithAReason) {
    struct Case {
        const char* name;
        LoopbackServer::Mode mode;
        const char* scheme;  // "https" against a plain server: a handshake that never ends
        const char* reason;  // part of the error
    };
    const Case cases[] = {
        {"connection reset", LoopbackServer::Mode::RESET, "http", "reset"},
        {"garbage instead of HTTP", LoopbackServer::Mode::GARBAGE, "http", ""},
        {"body shorter than announced", LoopbackServer::Mode::SHORT_BODY, "http", "remaining"},
        {"body without end", LoopbackServer::Mode::ENDLESS, "http", "answer larger than"},
        {"TLS handshake never answered", LoopbackServer::Mode::HANG, "https", "timed out"},
    };
    HttpOptions options;
    options.totalTimeoutMs = 500;  // only the handshake case waits for it
    // The endless server sends chunks of 16384 bytes: four make exactly 65536, the limit, and the
    // next one goes past it.
    options.maxBodyBytes = 64 * 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(c.mode);
        CurlHttpClient client(options);
        // Built by hand because the server's url() gives http addresses only, and the handshake
        // case needs https on the same port.
        std::string url =
            std::string(c.scheme) + "://127.0.0.1:" + std::to_string(server.port()) + "/status/200";
        Answer answer = fetch(client, url);
        EXPECT_TRUE(failedFor(answer, c.reason));
        EXPECT_EQ(answer.thread, std::this_thread::get_id());
    }
}

// The probe verifies its peer: a self-signed certificate is refused before any
// request goes out, and the refusal says why.
TEST_F(CurlHttpClientTest, ACertificateThatDoesNotVerifyIsRefused) {
    TlsLoopbackServer server;
    // Without a certificate the fetch would fail for another reason, so a missing tool is reported
    // here by name.
    ASSERT_TRUE(server.ready()) << "the openssl tool made no certificate";
    CurlHttpClient client;
    Answer answer = fetch(client, server.url("/"));
    ASSERT_TRUE(failedFor(answer, "certificate"));
    EXPECT_EQ(answer.response->status, 0);
    EXPECT_TRUE(answer.response->body.empty());
    // One handshake started and none completed: the client reached the server and gave up during
    // the handshake, before a request could be sent.
    EXPECT_EQ(server.handshakesStarted(), 1);
    EXPECT_EQ(server.handshakesCompleted(), 0);
}

// The engine sends the user agent its platform named, and none before that.
TEST_F(CurlHttpClientTest, SendsTheUserAgentOfTheAppIdentity) {
    const engine::AppIdentity saved = engine::appIdentity();
    LoopbackServer server;
    struct Case {
        const char* agent;
        const char* expected;  // null: no User-Agent header at all
    } cases[] = {{"", nullptr}, {"carwash-test/7", "User-Agent: carwash-test/7\r\n"}};
    for (const Case& c : cases) {
        engine::AppIdentity identity;
        identity.userAgent = c.agent;
        // The identity is set before the client is made, so the case holds whether the client
        // reads the agent when constructed or for each request.
        engine::setAppIdentity(identity);
        CurlHttpClient client;
        Answer answer = fetch(client, server.url("/echo"));
        ASSERT_TRUE(answer.response && answer.response->succeeded) << c.agent;
        // The /echo path returns the request as the server received it, so the body shows the
        // headers that were really sent.
        const std::string& request = answer.response->body;
        if (c.expected) {
            // The expected text includes the line end, so an agent with anything added after the 7
            // would not match.
            EXPECT_NE(request.find(c.expected), std::string::npos) << request;
        } else {
            EXPECT_EQ(request.find("User-Agent:"), std::string::npos) << request;
        }
    }
    // The identity belongs to the whole process, so tests that run later would otherwise send this
    // one's agent.
    engine::setAppIdentity(saved);
}

}  // namespace
