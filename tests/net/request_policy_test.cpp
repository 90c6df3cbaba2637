// Requests under the run's policy: cookies from a cookies.txt and from servers, sign-in from
// ~/.netrc and the address, the Referer, the User-Agent, the wait per server and the speed cap.
#include "core/address_password.h"
#include "net/http_request.h"
#include "net/http_session.h"
#include "net/net_test_support.h"
#include "net/request_address.h"
#include "net/request_policy.h"
#include "support/qt_printers.h"
#include "support/raw_reply_server.h"
#include "support/scoped_env.h"
#include "support/scripted_ports.h"
#include "support/test_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::TestSite;

QByteArray fetch(const QString& url, const QString& foundOn = {}) {
    HttpRequestOptions options;
    options.foundOn = foundOn;
    HttpRequest request(url, options);
    return test::FetchBody(request);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class RequestPolicyTest : public ::testing::Test {
protected:
    void TearDown() override { setRequestPolicy({}); }
    test::CountingYield yields;
    QTemporaryDir folder;
};

TEST_F(RequestPolicyTest, CookiesFromTheFileAndFromServersGoWithLaterRequestsAndTheFileStays) {
    TestSite site;
    site.page(u"/root.html"_s, u"<a href=f.bin>"_s,
              {.headers = {{"Set-Cookie", "session=abc; Path=/"}}})
        .file(u"/f.bin"_s, "data")
        .file(u"/other/g.bin"_s, "data");
    const QString cookies = folder.filePath(u"cookies.txt"_s);
    const QByteArray file = "# Netscape HTTP Cookie File\n"
                            "127.0.0.1\tFALSE\t/\tFALSE\t0\tlogin\tyes\n"
                            "#HttpOnly_127.0.0.1\tFALSE\t/other\tFALSE\t0\thidden\tone\n"
                            "elsewhere.test\tFALSE\t/\tFALSE\t0\tforeign\tno\n";
    writeFile(cookies, file);
    RequestPolicy policy;
    policy.cookieFile = cookies;
    setRequestPolicy(policy);

    fetch(site.url(u"/root.html"_s));
    fetch(site.url(u"/f.bin"_s));
    fetch(site.url(u"/other/g.bin"_s));

    const QList<test::SeenRequest> seen = site.seen();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].header("Cookie"), "login=yes");
    EXPECT_TRUE(seen[1].header("Cookie").contains("login=yes"))
        << seen[1].header("Cookie").constData();
    EXPECT_TRUE(seen[1].header("Cookie").contains("session=abc"))
        << seen[1].header("Cookie").constData();
    EXPECT_TRUE(seen[2].header("Cookie").contains("hidden=one"))
        << seen[2].header("Cookie").constData();
    for (const test::SeenRequest& request : seen)
        EXPECT_FALSE(request.header("Cookie").contains("foreign"));
    QFile after(cookies);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), file);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{u"cookies.txt"_s});
}

TEST_F(RequestPolicyTest, NetrcAndTheAddressSignInAndOnlyWhereAsked) {
    TestSite site;
    site.file(u"/private.bin"_s, "secret data", {.basicSignIn = "alice:s3cret"});
    test::ScopedEnv env;
    env.set("HOME", folder.path().toUtf8());
    writeFile(folder.filePath(u".netrc"_s), "machine 127.0.0.1 login alice password s3cret\n");
    setRequestPolicy({});
    EXPECT_EQ(fetch(site.url(u"/private.bin"_s)), "secret data");

    RequestPolicy off;
    off.netrc = false;
    setRequestPolicy(off);
    EXPECT_NE(fetch(site.url(u"/private.bin"_s)), "secret data");
    // The address's own user and password need no .netrc.
    const QString signedIn = site.url(u"/private.bin"_s).replace(u"//"_s, u"//alice:s3cret@"_s);
    EXPECT_EQ(fetch(signedIn), "secret data");
}

// Whether there is a ~/.netrc is decided once for the run's policy, not asked on every request:
// one written later counts from the next policy on, and none at all is no fault.
TEST_F(RequestPolicyTest, TheNetrcIsLookedForOncePerPolicy) {
    TestSite site;
    site.file(u"/private.bin"_s, "secret data", {.basicSignIn = "alice:s3cret"})
        .file(u"/open.bin"_s, "open data");
    test::ScopedEnv env;
    env.set("HOME", folder.path().toUtf8());
    setRequestPolicy({});
    EXPECT_EQ(fetch(site.url(u"/open.bin"_s)), "open data");
    EXPECT_NE(fetch(site.url(u"/private.bin"_s)), "secret data");

    writeFile(folder.filePath(u".netrc"_s), "machine 127.0.0.1 login alice password s3cret\n");
    EXPECT_NE(fetch(site.url(u"/private.bin"_s)), "secret data");
    setRequestPolicy({});
    EXPECT_EQ(fetch(site.url(u"/private.bin"_s)), "secret data");
    EXPECT_EQ(fetch(site.url(u"/open.bin"_s)), "open data");

    // The file gone mid-run leaves requests without a sign-in, not failing.
    ASSERT_TRUE(QFile::remove(folder.filePath(u".netrc"_s)));
    EXPECT_EQ(fetch(site.url(u"/open.bin"_s)), "open data");
    EXPECT_NE(fetch(site.url(u"/private.bin"_s)), "secret data");
}

TEST_F(RequestPolicyTest, TheRefererIsThePageWithoutItsPasswordAndNoneFromHttpsToHttp) {
    struct Case {
        QString page;
        QString target;
        QByteArray referer;
    };
    const Case cases[] = {
        {u"http://a.test/dir/page.html"_s, u"http://a.test/f.mp3"_s, "http://a.test/dir/page.html"},
        {u"http://user:pw@a.test/p.html#part"_s, u"http://a.test/f.mp3"_s, "http://a.test/p.html"},
        {u"https://a.test/p.html"_s, u"https://b.test/f.mp3"_s, "https://a.test/p.html"},
        {u"https://a.test/p.html"_s, u"http://a.test/f.mp3"_s, ""},
        {u"http://a.test/p.html"_s, u"https://a.test/f.mp3"_s, "http://a.test/p.html"},
        {u""_s, u"http://a.test/f.mp3"_s, ""},
        {u"file:///etc/passwd"_s, u"http://a.test/f.mp3"_s, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefererFor(c.page, c.target), c.referer) << c.page.toStdString();
    // Pages read before answer the same when asked again, in another order, among others.
    for (int round = 0; round < 20; ++round) {
        const Case& c = cases[(round * 5) % std::size(cases)];
        const QString other = u"http://other.test/%1.html"_s.arg(round);
        EXPECT_EQ(RefererFor(other, c.target), other.toUtf8());
        EXPECT_EQ(RefererFor(c.page, c.target), c.referer) << c.page.toStdString();
    }

    TestSite site;
    site.file(u"/f.bin"_s, "data");
    fetch(site.url(u"/f.bin"_s), site.url(u"/page.html"_s));
    RequestPolicy off;
    off.referer = false;
    off.userAgent = u"Browser/1.0"_s;
    setRequestPolicy(off);
    fetch(site.url(u"/f.bin"_s), site.url(u"/page.html"_s));
    const QList<test::SeenRequest> seen = site.seen();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].header("Referer"), site.url(u"/page.html"_s).toUtf8());
    EXPECT_EQ(seen[0].header("User-Agent"), "Quarrix/" QUARRIX_VERSION);
    EXPECT_EQ(seen[1].header("Referer"), "");
    EXPECT_EQ(seen[1].header("User-Agent"), "Browser/1.0");
}

// Handles are kept and wiped for the next requests with what the policy was then: a policy or a
// trusted certificate set later still reaches the very next request, on a kept handle or a new one.
TEST_F(RequestPolicyTest, SettingsChangedMidRunReachTheNextRequestsOnKeptHandles) {
    TestSite site;
    site.file(u"/f.bin"_s, "data");
    TestSite proxy;
    TestSite secure(TestSite::Scheme::Https);
    secure.file(u"/s.bin"_s, "secret");
    struct Step {
        QString userAgent;
        QString proxy;
        QString noProxy;
        bool trusted = false;
        QByteArray agentSeen;          // "" the request went to the proxy, not to the site
        bool environmentProxy = false; // HTTP_PROXY names the proxy when the policy is set
    };
    const QByteArray own = "Quarrix/" QUARRIX_VERSION;
    const Step steps[] = {
        {u"agent-one"_s, {}, {}, false, "agent-one"},
        {u"agent-two"_s, {}, {}, true, "agent-two"},
        {{}, {}, {}, false, own},
        {{}, proxy.url(), {}, true, ""},
        {u"agent-three"_s, proxy.url(), u"127.0.0.1"_s, false, "agent-three"},
        {{}, u"direct"_s, {}, true, own},
        {{}, {}, {}, false, "", true},
        {u"agent-two"_s, {}, {}, false, "agent-two"},
        {u"agent-one"_s, {}, {}, false, "agent-one"},
    };
    test::ScopedEnv env;
    env.unset("http_proxy");
    // Three at once and then one: the pool holds several handles when the settings change.
    const auto fetchSeveral = [&](const QString& url) {
        std::vector<std::unique_ptr<HttpRequest>> requests;
        for (int i = 0; i < 3; ++i)
            requests.push_back(std::make_unique<HttpRequest>(url, HttpRequestOptions{}));
        for (int rounds = 0; rounds < 100000; ++rounds) {
            if (std::all_of(requests.begin(), requests.end(),
                            [](const auto& r) { return r->finished(); }))
                break;
            sharedHttpSession().drive(10);
        }
        for (const auto& request : requests)
            EXPECT_TRUE(request->finished() && !request->failed()) << url.toStdString();
        requests.clear();
        HttpRequest last(url, {});
        return test::FetchBody(last);
    };
    qsizetype siteSeen = 0;
    qsizetype proxySeen = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.userAgent.toStdString() + " " + step.proxy.toStdString());
        RequestPolicy policy;
        policy.userAgent = step.userAgent;
        policy.proxy = step.proxy;
        policy.noProxy = step.noProxy;
        if (step.environmentProxy)
            env.set("HTTP_PROXY", proxy.url().toUtf8());
        else
            env.unset("HTTP_PROXY");
        setRequestPolicy(policy);
        sharedHttpSession().trustedCaFile = step.trusted ? secure.certificateFile() : QString();
        fetchSeveral(site.url(u"/f.bin"_s));
        const QList<test::SeenRequest> atSite = site.seen();
        const QList<test::SeenRequest> atProxy = proxy.seen();
        if (step.agentSeen.isEmpty()) {
            EXPECT_EQ(atSite.size(), siteSeen);
            ASSERT_EQ(atProxy.size(), proxySeen + 4);
            for (qsizetype i = proxySeen; i < atProxy.size(); ++i)
                EXPECT_EQ(atProxy[i].target, site.url(u"/f.bin"_s).toUtf8());
        } else {
            EXPECT_EQ(atProxy.size(), proxySeen);
            ASSERT_EQ(atSite.size(), siteSeen + 4);
            for (qsizetype i = siteSeen; i < atSite.size(); ++i)
                EXPECT_EQ(atSite[i].header("User-Agent"), step.agentSeen);
        }
        siteSeen = atSite.size();
        proxySeen = atProxy.size();
        // The certificate is trusted exactly while it is named (the test's proxy does no CONNECT).
        if (step.agentSeen.isEmpty())
            continue;
        HttpRequest fromSecure(secure.url(u"/s.bin"_s), {});
        const QByteArray body = test::FetchBody(fromSecure);
        if (step.trusted) {
            EXPECT_EQ(body, "secret");
        } else {
            EXPECT_EQ(fromSecure.failure(), HttpFailure::Untrusted);
        }
    }
    sharedHttpSession().trustedCaFile.clear();
}

// The caller's headers and the no-cache line go out in that order, also on a request made again
// because its length was no number, which adds its own line.
TEST_F(RequestPolicyTest, EveryRequestSendsItsOwnHeadersAlsoWhenMadeAgain) {
    struct Case {
        QList<QByteArray> extra;
        bool bypassCaches;
        QList<QByteArray> sent; // in this order, among the request's lines
    };
    const Case cases[] = {
        {{}, true, {"Cache-Control: no-cache"}},
        {{"X-One: 1", "X-Two: 2"}, true, {"X-One: 1", "X-Two: 2", "Cache-Control: no-cache"}},
        {{"X-One: 1"}, false, {"X-One: 1"}},
        {{}, false, {}},
    };
    const auto linesOf = [](const QByteArray& head) {
        QList<QByteArray> lines;
        for (const QByteArray& line : head.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.startsWith("X-") || trimmed.startsWith("Cache-Control") ||
                trimmed.startsWith("Connection:"))
                lines.append(trimmed);
        }
        return lines;
    };
    for (const Case& c : cases) {
        test::RawReplyServer odd({"HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\nbody"});
        HttpRequestOptions options;
        options.extraHeaders = c.extra;
        options.bypassCaches = c.bypassCaches;
        HttpRequest request(odd.url(u"/f.bin"_s), options);
        EXPECT_EQ(test::FetchBody(request), "body");
        const QList<QByteArray> heads = odd.requests();
        ASSERT_EQ(heads.size(), 2);
        EXPECT_EQ(linesOf(heads[0]), c.sent);
        EXPECT_EQ(linesOf(heads[1]), c.sent + QList<QByteArray>{"Connection: close"});
    }
}

TEST_F(RequestPolicyTest, ThePasswordIsTakenOutOfAnAddressAndNothingElseChanges) {
    const std::pair<QString, QString> cases[] = {
        {u"http://alice:s3cret@host.test/a/b.mp3"_s, u"http://alice@host.test/a/b.mp3"_s},
        {u"https://a:p@q@host.test:8080/x?y=1"_s, u"https://a@host.test:8080/x?y=1"_s},
        {u"http://alice@host.test/x"_s, u"http://alice@host.test/x"_s},
        {u"http://host.test/a@b:c"_s, u"http://host.test/a@b:c"_s},
        {u"http://host.test:80/x?u=a:b@c"_s, u"http://host.test:80/x?u=a:b@c"_s},
        {u"not an address"_s, u"not an address"_s},
    };
    for (const auto& [address, shown] : cases)
        EXPECT_EQ(TextWithoutPasswords(address), shown) << address.toStdString();
    EXPECT_EQ(TextWithoutPasswords(u"タイムアウト http://a:b@h.test/x and ftp://c:d@e.test/"_s),
              u"タイムアウト http://a@h.test/x and ftp://c@e.test/"_s);
}

TEST_F(RequestPolicyTest, TheWaitSpacesRequestsToOneServerAndNotToAnother) {
    TestSite busy;
    TestSite other;
    for (const char* path : {"/1", "/2", "/3"})
        busy.file(QString::fromLatin1(path), "x");
    other.file(u"/only"_s, "y");
    RequestPolicy policy;
    policy.serverWaitMs = 1000;
    setRequestPolicy(policy);
    std::vector<std::unique_ptr<HttpRequest>> requests;
    for (const char* path : {"/1", "/2", "/3"})
        requests.push_back(std::make_unique<HttpRequest>(busy.url(QString::fromLatin1(path)),
                                                         HttpRequestOptions{}));
    requests.push_back(std::make_unique<HttpRequest>(other.url(u"/only"_s), HttpRequestOptions{}));
    QList<int> finishedOrder;
    for (int steps = 0; finishedOrder.size() < 4 && steps < 100000; ++steps) {
        sharedHttpSession().drive(10);
        for (int i = 0; i < 4; ++i) {
            if (requests[size_t(i)]->finished() && !finishedOrder.contains(i))
                finishedOrder.append(i);
        }
    }
    // The other server's request went at once, beside the first; the busy one's waited in turn.
    ASSERT_EQ(finishedOrder.size(), 4);
    EXPECT_EQ(finishedOrder.indexOf(1), 2);
    EXPECT_EQ(finishedOrder.indexOf(2), 3);
    EXPECT_LT(finishedOrder.indexOf(3), 2);
    for (const auto& request : requests)
        EXPECT_FALSE(request->failed());
    ASSERT_EQ(busy.seen().size(), 3);
    EXPECT_EQ(busy.seen()[1].target, "/2");
    EXPECT_EQ(busy.seen()[2].target, "/3");
}

TEST_F(RequestPolicyTest, TheSpeedCapIsSharedAmongTheRunningTransfers) {
    TestSite site;
    site.file(u"/big.bin"_s, QByteArray(400000, 'b'));
    RequestPolicy policy;
    policy.rateLimitBytes = 400000;
    setRequestPolicy(policy);
    std::vector<std::unique_ptr<HttpRequest>> requests;
    for (int i = 0; i < 4; ++i)
        requests.push_back(
            std::make_unique<HttpRequest>(site.url(u"/big.bin"_s), HttpRequestOptions{}));
    EXPECT_EQ(sharedHttpSession().transferCap(), 100000);
    requests.pop_back();
    EXPECT_EQ(sharedHttpSession().transferCap(), 133333);
    requests.clear();

    RequestPolicy outside = policy;
    const int now = QTime::currentTime().hour() * 60 + QTime::currentTime().minute();
    // An hour's window that starts in an hour: the cap does not hold now.
    outside.rateHours = {(now + 60) % 1440, (now + 120) % 1440};
    ASSERT_FALSE(outside.rateHours.holds(now));
    setRequestPolicy(outside);
    HttpRequest free(site.url(u"/big.bin"_s), {});
    EXPECT_EQ(sharedHttpSession().transferCap(), 0);
    EXPECT_EQ(test::FetchBody(free).size(), 400000);
}

} // namespace
} // namespace quarrix
