// Requests whose transfers run on the session's own thread: a request taken away mid-body or right
// as it ends is never heard from again, a sink that refuses ends only its own transfer, requests
// made after the thread fell asleep still go out, and the speed cap holds over many transfers at
// once.
#include "net/http_request.h"
#include "net/http_session.h"
#include "net/net_test_support.h"
#include "net/request_policy.h"
#include "support/qt_printers.h"
#include "support/scripted_ports.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace quarrix {
namespace {

using test::TestSite;

QByteArray patterned(int size, int seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + seed) % 251);
    return bytes;
}

// Drives the session for about `ms`, as a caller's loop does.
void driveFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (int steps = 0; std::chrono::steady_clock::now() < end && steps < 100000; ++steps)
        sharedHttpSession().drive(5);
}

class TransferThreadTest : public ::testing::Test {
protected:
    void TearDown() override { setRequestPolicy({}); }
    test::CountingYield yields;
};

// Removed at each point of its life (streaming, paused for a slow reader, held by the speed cap),
// a request is never called back again, while the others go on and end whole.
TEST_F(TransferThreadTest, ARequestRemovedWhileItsBodyStreamsIsNeverCalledBackAgain) {
    TestSite site;
    site.file("/endless.bin", patterned(64 * 1024, 1), {.endless = true});
    const QByteArray whole = patterned(300000, 2);
    site.file("/whole.bin", whole);
    struct Case {
        const char* name;
        bool sink;
        qint64 bufferLimit; // -1 none
        qint64 rateLimit;   // 0 none
    };
    const Case cases[] = {{"a sink streaming", true, -1, 0},
                          {"a buffer streaming", false, -1, 0},
                          {"a buffer paused for its reader", false, 16 * 1024, 0},
                          {"a sink held by the speed cap", true, -1, 100000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RequestPolicy policy;
        policy.rateLimitBytes = c.rateLimit;
        setRequestPolicy(policy);
        auto calls = std::make_shared<std::atomic<int>>(0);
        auto request = [&] {
            HttpRequestOptions options;
            options.bufferLimitBytes = c.bufferLimit;
            if (c.sink)
                options.bodySink = [calls](const char*, qsizetype) {
                    ++*calls;
                    return true;
                };
            return std::make_unique<HttpRequest>(site.url("/endless.bin"), options);
        };
        std::vector<std::unique_ptr<HttpRequest>> streams;
        for (int i = 0; i < 4; ++i)
            streams.push_back(request());
        for (int steps = 0; steps < 20000 && streams.back()->bufferedBytes() == 0 && *calls == 0;
             ++steps)
            streams.back()->step(5);
        ASSERT_TRUE(streams.back()->bufferedBytes() > 0 || *calls > 0);
        ASSERT_FALSE(streams.back()->finished());
        // Taken away in turns, the others' data still coming in.
        while (!streams.empty()) {
            streams.erase(streams.begin());
            driveFor(20);
        }
        const int after = *calls;
        setRequestPolicy({});
        HttpRequest other(site.url("/whole.bin"), {});
        EXPECT_EQ(test::FetchBody(other), whole);
        driveFor(50);
        EXPECT_EQ(*calls, after);
    }
}

// Dropped at every point around their end (before any step, mid-way, once the headers are in, once
// ended), over and over, requests are never called back again, and the handles they give back
// serve the next requests whole and without the sign-in one of them had.
TEST_F(TransferThreadTest, RequestsDroppedAsTheyEndAreNeverCalledBackAndLeaveCleanHandles) {
    TestSite site;
    std::vector<QByteArray> bodies;
    for (int i = 0; i < 4; ++i) {
        bodies.push_back(patterned(500 + i * 3000, i));
        site.file(QStringLiteral("/s%1.bin").arg(i), bodies.back(), {.chunked = i % 2 == 1});
    }
    site.file("/private.bin", "secret data", {.basicSignIn = "alice:s3cret"});
    const QString signedIn = site.url("/private.bin").replace("//", "//alice:s3cret@");
    auto calls = std::make_shared<std::atomic<int>>(0);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::unique_ptr<HttpRequest>> requests;
        for (int i = 0; i < 3; ++i) {
            HttpRequestOptions options;
            if ((round + i) % 2 == 0)
                options.bodySink = [calls](const char*, qsizetype) {
                    ++*calls;
                    return true;
                };
            const QString url = (round + i) % 7 == 0
                                    ? signedIn
                                    : site.url(QStringLiteral("/s%1.bin").arg((round + i) % 4));
            requests.push_back(std::make_unique<HttpRequest>(url, options));
        }
        switch (round % 4) {
        case 0:
            break;
        case 1:
            requests.back()->step(0);
            break;
        case 2:
            for (int steps = 0; steps < 20000 && !requests.back()->headersReceived(); ++steps)
                requests.back()->step(1);
            break;
        default:
            for (int steps = 0; steps < 20000 && !requests.back()->finished(); ++steps)
                requests.back()->step(1);
            EXPECT_TRUE(requests.back()->finished()) << round;
            break;
        }
        // Gone in an order unlike the one they came in.
        std::reverse(requests.begin(), requests.end());
        requests.clear();
        const int after = *calls;
        sharedHttpSession().drive(round % 3);
        ASSERT_EQ(*calls, after) << round;
    }
    const int after = *calls;
    driveFor(50);
    EXPECT_EQ(*calls, after);
    for (int i = 0; i < 4; ++i) {
        HttpRequest request(site.url(QStringLiteral("/s%1.bin").arg(i)), {});
        EXPECT_EQ(test::FetchBody(request), bodies[i]) << i;
    }
    const int privateSeen = site.requests("/private.bin");
    for (int i = 0; i < 20; ++i) {
        HttpRequest request(site.url("/private.bin"), {});
        EXPECT_NE(test::FetchBody(request), "secret data") << i;
        EXPECT_EQ(request.status(), 401) << i;
    }
    const QList<test::SeenRequest> seen = site.seen();
    for (qsizetype i = seen.size() - (site.requests("/private.bin") - privateSeen); i < seen.size();
         ++i)
        EXPECT_TRUE(seen[i].header("authorization").isEmpty()) << i;
}

// Requests made after pauses of every length, when the thread has nothing left to do and sleeps,
// in bursts of one to five, all go out and end whole; so do readers that let a paused transfer go
// on after a pause.
TEST_F(TransferThreadTest, RequestsMadeWhileTheThreadFallsAsleepAllGoOut) {
    TestSite site;
    const QByteArray small = patterned(2000, 4);
    const QByteArray large = patterned(200000, 5);
    site.file("/small.bin", small).file("/large.bin", large);
    const int pausesUs[] = {0, 50, 200, 1000, 3000, 10000};
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        std::this_thread::sleep_for(std::chrono::microseconds(pausesUs[round % 6]));
        std::vector<std::unique_ptr<HttpRequest>> burst;
        for (int i = 0; i <= round % 5; ++i)
            burst.push_back(
                std::make_unique<HttpRequest>(site.url("/small.bin"), HttpRequestOptions{}));
        HttpRequestOptions slowReader;
        slowReader.bufferLimitBytes = 16 * 1024;
        std::unique_ptr<HttpRequest> paused;
        if (round % 10 == 0)
            paused = std::make_unique<HttpRequest>(site.url("/large.bin"), slowReader);
        for (const auto& request : burst) {
            // Far more steps than a 2 KB body needs; a lost wake-up leaves it waiting an hour.
            QByteArray body;
            for (int steps = 0; steps < 20000 && !request->finished(); ++steps) {
                request->step(1);
                body += request->takeAllBody();
            }
            EXPECT_EQ(body + request->takeAllBody(), small);
            EXPECT_FALSE(request->failed());
        }
        if (paused) {
            QByteArray body;
            for (int steps = 0; steps < 20000 && !paused->finished(); ++steps) {
                paused->step(1);
                if (paused->bufferedBytes() >= 16 * 1024)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                body += paused->takeAllBody();
            }
            body += paused->takeAllBody();
            EXPECT_TRUE(body == large) << body.size();
        }
    }
}

// A sink that refuses ends its transfer as failed at once, however long the body would go on;
// the transfers beside it bring their bodies whole.
TEST_F(TransferThreadTest, ASinkThatRefusesStopsOnlyItsOwnTransfer) {
    TestSite site;
    site.file("/endless.bin", patterned(32 * 1024, 3), {.endless = true});
    std::vector<QByteArray> bodies;
    for (int i = 0; i < 6; ++i) {
        bodies.push_back(patterned(200000 + i * 1000, i));
        site.file(QStringLiteral("/f%1.bin").arg(i), bodies.back(), {.chunked = i % 2 == 1});
    }
    std::vector<QByteArray> received(bodies.size());
    std::vector<std::unique_ptr<HttpRequest>> requests;
    for (size_t i = 0; i < bodies.size(); ++i) {
        HttpRequestOptions options;
        options.bodySink = [&received, i](const char* data, qsizetype size) {
            received[i].append(data, size);
            return true;
        };
        requests.push_back(
            std::make_unique<HttpRequest>(site.url(QStringLiteral("/f%1.bin").arg(i)), options));
    }
    int refusals = 0;
    HttpRequestOptions refusing;
    refusing.bodySink = [&refusals](const char*, qsizetype) {
        ++refusals;
        return false;
    };
    HttpRequest refused(site.url("/endless.bin"), refusing);
    for (int steps = 0; steps < 100000 && !refused.finished(); ++steps)
        refused.step();
    EXPECT_TRUE(refused.failed());
    EXPECT_EQ(refusals, 1);
    for (size_t i = 0; i < requests.size(); ++i) {
        for (int steps = 0; steps < 100000 && !requests[i]->finished(); ++steps)
            requests[i]->step();
        EXPECT_FALSE(requests[i]->failed()) << i;
        EXPECT_EQ(requests[i]->status(), 200);
        EXPECT_TRUE(received[i] == bodies[i]) << i << ": " << received[i].size();
    }
    // The refused body no longer streams.
    const qint64 sent = site.streamedBytes("/endless.bin");
    driveFor(100);
    EXPECT_LE(site.streamedBytes("/endless.bin"), sent + 4 * 1024 * 1024);
    EXPECT_EQ(refusals, 1);
}

// Many transfers at once share the cap: together they take no less time than the cap allows
// for all their bytes, less the quarter second's burst the cap lets through.
TEST_F(TransferThreadTest, ManyTransfersUnderTheSpeedCapKeepToItTogether) {
    TestSite site;
    constexpr int kTransfers = 12;
    constexpr qint64 kBytes = 60000;
    constexpr qint64 kCap = 400000;
    for (int i = 0; i < kTransfers; ++i)
        site.file(QStringLiteral("/c%1.bin").arg(i), patterned(kBytes, i));
    RequestPolicy policy;
    policy.rateLimitBytes = kCap;
    setRequestPolicy(policy);
    std::vector<std::unique_ptr<HttpRequest>> requests;
    std::vector<QByteArray> received(kTransfers);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTransfers; ++i) {
        HttpRequestOptions options;
        if (i % 2 == 0)
            options.bodySink = [&received, i](const char* data, qsizetype size) {
                received[i].append(data, size);
                return true;
            };
        requests.push_back(
            std::make_unique<HttpRequest>(site.url(QStringLiteral("/c%1.bin").arg(i)), options));
    }
    for (int i = 0; i < kTransfers; ++i) {
        if (i % 2 == 1)
            received[i] = test::FetchBody(*requests[i]);
        for (int steps = 0; steps < 100000 && !requests[i]->finished(); ++steps)
            requests[i]->step();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int i = 0; i < kTransfers; ++i) {
        EXPECT_FALSE(requests[i]->failed()) << i;
        EXPECT_TRUE(received[i] == patterned(kBytes, i)) << i << ": " << received[i].size();
    }
    const double floor = static_cast<double>(kTransfers * kBytes - kCap / 4) / kCap;
    EXPECT_GE(seconds, floor * 0.9);
}

} // namespace
} // namespace quarrix
