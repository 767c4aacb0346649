/*
 * Drives the HTTP client end to end against small servers on the loopback interface and checks
 * what its callbacks report. A test sets limits on the client singleton, posts a request, then
 * pumps the main-thread queue until the callback has copied the response into an Outcome on the
 * test's stack. The client and the queue are shared by the whole process, so the fixture tears
 * both down after each test. Target counts its live instances, which shows whether a reference was
 * held up to the callback and dropped afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "base/MainThreadQueue.h"
#include "base/Ref.h"
#include "platform/HttpClient.h"
#include "LoopbackServer.h"

using namespace eng;
using test::LoopbackServer;

namespace {

// Stands in for the object that owns a callback. The count goes up on construction and down on
// destruction, so a leaked reference leaves it above zero at teardown.
struct Target : Ref {
    static int alive;
    Target() { ++alive; }
    ~Target() override { --alive; }
};
int Target::alive = 0;

// The defaults differ from what a delivery writes: code starts at -1, while a failed transfer
// reports 0, so an outcome that was never filled in can be told from a failure.
struct Outcome {
    int calls = 0;
    std::thread::id thread;
    bool succeed = false;
    long code = -1;
    std::string error, body, tag;
    unsigned requestRefs = 0;
    int targetsAlive = 0;
};

// Runs the main-thread queue (as the frame loop does) until `done` or 10 s.
bool pumpUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the queue runs, so a condition that already holds returns
    // without delivering anything.
    while (!done()) {
        // The deadline is looked at between runs of the queue; a callback that blocks is not
        // interrupted. Callers assert on the result, because false leaves their outcome unfilled.
        if (std::chrono::steady_clock::now() > deadline) return false;
        MainThreadQueue::getInstance()->runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Sends a POST the way the game does: the sender gives up its reference at
// once, and so does the owner of the target.
void post(const std::string& url, const std::string& body, Outcome& out, const std::string& tag = "POST test1") {
    auto* target = new Target();
    auto* request = new HttpRequest();
    request->setUrl(url);
    request->setRequestType(HttpRequest::Type::POST);
    // Passing pointer and size lets a body with zero bytes inside go through whole.
    request->setRequestData(body.data(), body.size());
    request->setTag(tag);
    // The lambda keeps a reference to out, so the Outcome must outlive the delivery or the
    // delivery must be dropped.
    request->setResponseCallback(target, [&out](HttpClient*, HttpResponse* response) {
        ++out.calls;
        out.thread = std::this_thread::get_id();
        out.succeed = response->isSucceed();
        out.code = response->getResponseCode();
        out.error = response->getErrorBuffer();
        // Copies the bytes by range, so zero bytes survive and the test can read them after the
        // response is gone.
        out.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
        out.tag = response->getHttpRequest()->getTag();
        out.requestRefs = response->getHttpRequest()->getReferenceCount();
        out.targetsAlive = Target::alive;
    });
    HttpClient::getInstance()->send(request);
    // From here on the request and its target live on the references taken by the calls above;
    // targetsAlive and requestRefs, read inside the callback, show that these exist.
    request->release();
    target->release();
}

class HttpTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The client goes first, so it cannot queue another delivery once the queue has been
        // emptied. What is left is discarded, not run: the Outcome locals that the callbacks refer
        // to are already destroyed when TearDown starts.
        HttpClient::destroyInstance();
        MainThreadQueue::getInstance()->discardPending();
        EXPECT_EQ(Target::alive, 0);  // targets are released after delivery
    }
};

}  // namespace

TEST_F(HttpTest, ReplyArrivesOnTheMainThreadWithOnlyLibcurlHeaders) {
    LoopbackServer server(LoopbackServer::Mode::Reply, "{\"id\":\"3\"}");
    LoopbackServer notFound(LoopbackServer::Mode::Reply, "missing", 404);
    HttpClient::getInstance()->setTimeoutForConnect(5);
    HttpClient::getInstance()->setTimeoutForRead(20);
    // The 15 bytes are 6 up to the inner quote, 3 for the UTF-8 character, 2 closing ones, the
    // zero and "tai". Without the length the string would end at the zero, after 11 bytes.
    const std::string body("{\"a\":\"\xe4\xb8\xad\"}\0tail", 15);  // explicit length, inner zero byte
    Outcome ok, missing;
    post(server.url("/FendixHttpServer/LoginServlet"), body, ok);
    post(notFound.url("/x"), "", missing, "POST test2");

    // Nothing is delivered until the main thread runs its queue.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls the count without running the queue, so the replies stay undelivered for the check
    // below. On a time-out the loop just ends and the assertion reports it.
    while (MainThreadQueue::getInstance()->pendingCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(MainThreadQueue::getInstance()->pendingCount(), 0u);
    EXPECT_EQ(ok.calls + missing.calls, 0);
    ASSERT_TRUE(pumpUntil([&] { return ok.calls && missing.calls; }));

    EXPECT_EQ(ok.thread, std::this_thread::get_id());
    EXPECT_TRUE(ok.succeed);
    EXPECT_EQ(ok.code, 200);
    EXPECT_EQ(ok.body, "{\"id\":\"3\"}");
    EXPECT_EQ(ok.error, "");
    EXPECT_EQ(ok.tag, "POST test1");
    EXPECT_EQ(ok.requestRefs, 2u);  // the client's and the response's
    EXPECT_GE(ok.targetsAlive, 1);  // kept alive for its callback

    // A non-2xx status is a completed transfer.
    EXPECT_TRUE(missing.succeed);
    EXPECT_EQ(missing.code, 404);
    EXPECT_EQ(missing.body, "missing");
    EXPECT_EQ(missing.tag, "POST test2");

    auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].path, "/FendixHttpServer/LoginServlet");
    EXPECT_EQ(got[0].body, body);
    // The whole list is compared in order, so an added, missing or reordered header fails.
    // Content-Length 15 also proves that the bytes after the inner zero were counted.
    std::vector<std::pair<std::string, std::string>> expected = {
        {"Host", "127.0.0.1:" + std::to_string(server.port())},
        {"Accept", "*/*"},
        {"Content-Length", "15"},
        {"Content-Type", "application/x-www-form-urlencoded"},
    };
    EXPECT_EQ(got[0].headers, expected);
    ASSERT_EQ(notFound.received().size(), 1u);
    EXPECT_EQ(notFound.received()[0].body, "");
}

TEST_F(HttpTest, RefusedConnectionFailsWithErrorText) {
    HttpClient::getInstance()->setTimeoutForConnect(5);
    Outcome out;
    post("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/", "{}", out);
    ASSERT_TRUE(pumpUntil([&] { return out.calls > 0; }));
    EXPECT_EQ(out.thread, std::this_thread::get_id());
    EXPECT_FALSE(out.succeed);
    // No status line was ever received, so the code is 0 and not an HTTP status.
    EXPECT_EQ(out.code, 0);
    EXPECT_NE(out.error, "");
    EXPECT_EQ(out.body, "");
}

TEST_F(HttpTest, SilentServerTimesOutAndShutdownCancelsAWaitingTransfer) {
    LoopbackServer silent(LoopbackServer::Mode::Silent);
    auto* client = HttpClient::getInstance();
    // The connect limit is far above the read limit of 150 ms, so the wait for a reply is what
    // runs out.
    client->setConnectTimeoutMs(2000);
    client->setReadTimeoutMs(150);
    Outcome timedOut;
    post(silent.url(), "{}", timedOut);
    ASSERT_TRUE(pumpUntil([&] { return timedOut.calls > 0; }));
    EXPECT_FALSE(timedOut.succeed);
    EXPECT_EQ(timedOut.code, 0);
    EXPECT_NE(timedOut.error.find("timed out"), std::string::npos) << timedOut.error;

    // A transfer that would wait a minute, and one queued behind it.
    client->setReadTimeoutMs(60000);
    Outcome waiting, queued;
    post(silent.url(), "{}", waiting);
    post(silent.url(), "{}", queued);
    // The server has by then seen the timed-out request and the waiting one. A count of 2
    // therefore means that the waiting transfer is under way and the queued one has not been sent,
    // which is the state shutdown has to meet.
    ASSERT_TRUE(pumpUntil([&] { return silent.received().size() == 2; }));
    client->shutdown();
    // One run is enough only if shutdown has queued the failure of the waiting transfer before it
    // returns.
    MainThreadQueue::getInstance()->runPending();
    EXPECT_EQ(waiting.calls, 1);  // reported as failed
    EXPECT_FALSE(waiting.succeed);
    EXPECT_EQ(queued.calls, 0);   // dropped unsent
    // Covers the dropped request as well: its callback never ran, yet its target had to be
    // released.
    EXPECT_EQ(Target::alive, 0);

    // The client works again after a shutdown.
    LoopbackServer server(LoopbackServer::Mode::Reply, "again");
    Outcome again;
    post(server.url(), "", again);
    ASSERT_TRUE(pumpUntil([&] { return again.calls > 0; }));
    EXPECT_EQ(again.body, "again");
}

TEST_F(HttpTest, LargeBodiesTravelIntactBothWays) {
    std::string big(6 * 1024 * 1024, '\0');
    // 7919 leaves 15 when divided by 26, so the letters run a, p, e, t and repeat after 26 bytes.
    // Neighbouring bytes differ, which makes lost or swapped data visible.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + (i * 7919) % 26);
    LoopbackServer server(LoopbackServer::Mode::Reply, big);
    std::string upload = big.substr(0, 2 * 1024 * 1024);
    HttpClient::getInstance()->setMaxResponseSize(8 * 1024 * 1024);  // above the 1 MiB default
    Outcome out;
    post(server.url(), upload, out);
    ASSERT_TRUE(pumpUntil([&] { return out.calls > 0; }));
    EXPECT_TRUE(out.succeed) << out.error;
    EXPECT_EQ(out.body.size(), big.size());
    // Compared inside EXPECT_TRUE, so that a mismatch does not print megabytes of text.
    EXPECT_TRUE(out.body == big);
    auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].body == upload);
    // libcurl can add "Expect: 100-continue" to a large POST by itself; the upload must go out
    // without it.
    for (const auto& h : got[0].headers) EXPECT_NE(h.first, "Expect");
}

// A server that sends its headers at once and then one body byte every
// `every`, never idle long enough for the read time-out.
LoopbackServer::Handler trickler(std::chrono::milliseconds every, std::size_t bytes) {
    // Both values are captured by copy, because the handler runs after trickler has returned. The
    // announced length makes the client wait for all the bytes, and a failed send ends the loop
    // early.
    return [every, bytes](int fd, const LoopbackServer::Received&) {
        LoopbackServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes) + "\r\n\r\n");
        for (std::size_t i = 0; i < bytes; ++i) {
            std::this_thread::sleep_for(every);
            if (!LoopbackServer::sendAll(fd, "x")) break;
        }
        return false;
    };
}

TEST_F(HttpTest, TricklingReplyFailsAtTheConnectAndReadTimeOutsAdded) {
    LoopbackServer server(trickler(std::chrono::milliseconds(50), 40));
    auto* client = HttpClient::getInstance();
    client->setConnectTimeoutMs(300);
    client->setReadTimeoutMs(400);  // never reached: a byte comes every 50 ms
    // The limit for a whole exchange is the sum of both time-outs, 300 + 400 = 700 ms. It is what
    // stops this reply, as each 50 ms gap is well inside the read limit.
    EXPECT_EQ(client->getExchangeDeadlineMs(), 700);
    Outcome out;
    auto start = std::chrono::steady_clock::now();
    post(server.url(), "{}", out);
    ASSERT_TRUE(pumpUntil([&] { return out.calls > 0; }));
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_FALSE(out.succeed);
    EXPECT_EQ(out.code, 0);
    // The 200 status and some bytes had arrived by then, but a failed transfer reports neither.
    EXPECT_EQ(out.body, "");
    EXPECT_NE(out.error.find("timed out"), std::string::npos) << out.error;
    EXPECT_GE(took.count(), 700);
    EXPECT_LT(took.count(), 1900);  // the 40 bytes would take 2 s

    // Within the deadline the same trickle completes.
    client->setReadTimeoutMs(5000);
    LoopbackServer shorter(trickler(std::chrono::milliseconds(20), 10));
    Outcome done;
    post(shorter.url(), "{}", done);
    ASSERT_TRUE(pumpUntil([&] { return done.calls > 0; }));
    EXPECT_TRUE(done.succeed) << done.error;
    EXPECT_EQ(done.body, "xxxxxxxxxx");
}

TEST_F(HttpTest, RepliesBeyondTheCapFailAsTooLarge) {
    auto* client = HttpClient::getInstance();
    EXPECT_EQ(client->getMaxResponseSize(), 1024u * 1024u);
    const std::size_t cap = client->getMaxResponseSize();
    struct Case {
        const char* name;
        std::size_t bytes;
        bool fits;
    };
    // The cap is inclusive: 1048576 bytes pass and 1048577 fail.
    const Case cases[] = {{"at the cap", cap, true}, {"one byte over", cap + 1, false}, {"far over", 3 * cap, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(LoopbackServer::Mode::Reply, std::string(c.bytes, 'b'));
        Outcome out;
        post(server.url(), "{}", out);
        ASSERT_TRUE(pumpUntil([&] { return out.calls > 0; }));
        EXPECT_EQ(out.succeed, c.fits) << out.error;
        // A reply over the cap is dropped whole; the part that fitted is not handed over.
        EXPECT_EQ(out.body.size(), c.fits ? c.bytes : 0u);
        if (!c.fits) {
            EXPECT_EQ(out.code, 0);
            EXPECT_NE(out.error.find("reply too large"), std::string::npos) << out.error;
        }
    }

    // The header block has the same bound.
    client->setMaxResponseSize(4096);
    LoopbackServer headers([](int fd, const LoopbackServer::Received&) {
        std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n";
        // The 200 filler lines add up to 11090 bytes, well over the cap of 4096, while the body is
        // just 2 bytes. The headers alone must trip the limit.
        for (int i = 0; i < 200; ++i) head += "X-Filler-" + std::to_string(i) + ": " + std::string(40, 'h') + "\r\n";
        LoopbackServer::sendAll(fd, head + "\r\nok");
        return false;
    });
    Outcome out;
    post(headers.url(), "{}", out);
    ASSERT_TRUE(pumpUntil([&] { return out.calls > 0; }));
    EXPECT_FALSE(out.succeed);
    EXPECT_NE(out.error.find("reply too large"), std::string::npos) << out.error;
}
