// The built program behind a proxy: pages, header queries and files all go the way the
// environment or the settings say, through an HTTP or a SOCKS5 proxy, or past it.
#include "core/text_file.h"
#include "program_process.h"
#include "support/qt_printers.h"
#include "support/test_proxy.h"
#include "support/test_server.h"

#include <QDirIterator>
#include <QUrl>
#include <gtest/gtest.h>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// At 4000 bytes the body is told apart from an error page or a transfer cut short, since the tests
// compare the saved file byte for byte.
const QByteArray kSong = QByteArray("song").repeated(1000);

// GoogleTest builds this fixture anew for every test, so server, home and settings start fresh per
// test, but not per run within one test. `end` is a member so that run() can return the song while
// the test still reads exit code and output.
class RequestRoutesRunTest : public ::testing::Test {
protected:
    // The link is relative, so the file is asked for under whatever host name the page was reached
    // by, site.test or the plain address.
    void SetUp() override {
        site.page(u"/s/index.html"_s, u"<a href=\"a.mp3\">a</a>"_s)
            .file(u"/s/a.mp3"_s, kSong, {.lastModified = "Tue, 10 May 2011 04:30:00 GMT"});
    }

    // One unattended run of a row for `root` with `env` on top of the home's; the saved song.
    QByteArray run(const QString& root, const QMap<QString, QString>& env,
                   const QStringList& options = {}) {
        // `disp_date = 1` makes the program ask for the file's time before it fetches the file,
        // which is why one run counts two requests for a.mp3.
        home.writeText(u"sites.dat"_s,
                       u"1 description = p\r\n1 root = %1\r\n1 file_pattern = .mp3\r\n"
                       u"1 depth = 1\r\n1 save_path = dl\r\n1 disp_date = 1\r\n"_s.arg(root));
        // The home's environment has dropped the machine's proxy variables, so those in `env` must
        // go in afterwards and are then the sole ones the program sees.
        QProcessEnvironment environment = home.environment();
        for (auto it = env.begin(); it != env.end(); ++it)
            environment.insert(it.key(), it.value());
        // Overwrites the result of the previous run; a test must check `end` before it calls run()
        // again.
        end = RunProgram(environment,
                         options + QStringList{u"-f"_s, home.path(u"sites.dat"_s), u"-a"_s});
        EXPECT_TRUE(end.ended);
        // A missing file reads as empty bytes and so fails the comparison with kSong. A file left
        // by an earlier run would be read as if new, hence the removals between runs.
        return BytesOf(home.programFolder() + u"/dl/a.mp3"_s);
    }

    TestSite site;
    ProgramHome home;
    ProgramEnd end;
};

// The name site.test is in the proxy's table and not in public DNS, so a run that went past the
// proxy could not fetch the song.
TEST_F(RequestRoutesRunTest, PageHeaderQueryAndFileAllGoThroughTheProxy) {
    struct Case {
        const char* name;
        TestProxy::Kind kind;
        QString variable; // "" for the --proxy option
    };
    // The variables are tried in both spellings; the last two rows leave `variable` empty and name
    // the proxy on the command line.
    const Case cases[] = {
        {"http_proxy", TestProxy::Kind::Http, u"http_proxy"_s},
        {"HTTP_PROXY", TestProxy::Kind::Http, u"HTTP_PROXY"_s},
        {"all_proxy", TestProxy::Kind::Socks5, u"all_proxy"_s},
        {"--proxy http", TestProxy::Kind::Http, {}},
        {"--proxy socks5h", TestProxy::Kind::Socks5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new proxy per case starts with an empty seen(). Its table leads site.test to the port
        // the site really listens on, though the URL names none.
        TestProxy proxy(c.kind, {{"site.test", site.port()}});
        // The site outlives the cases and its counter runs on: the second case starts from 2 and
        // ends at 4, so the difference is checked.
        const int before = site.requests(u"/s/a.mp3"_s);
        QMap<QString, QString> env;
        QStringList options;
        if (c.variable.isEmpty())
            options = {u"--proxy"_s, proxy.url()};
        else
            env.insert(c.variable, proxy.url());
        // run() is evaluated before the message is built, so `end` already holds this run's errors
        // when they are printed.
        EXPECT_EQ(run(u"http://site.test/s/index.html"_s, env, options), kSong)
            << end.errors.constData();
        EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
        // The header query and the download both asked for the file, by the name only the proxy
        // knows.
        EXPECT_EQ(site.requests(u"/s/a.mp3"_s) - before, 2);
        const QList<QByteArray> seen = proxy.seen();
        // An HTTP proxy is sent the full URL of a plain http request, while a SOCKS5 proxy learns
        // just host and port.
        if (c.kind == TestProxy::Kind::Http) {
            EXPECT_TRUE(seen.contains("http://site.test/s/index.html"))
                << seen.join(" ").constData();
            EXPECT_EQ(seen.count("http://site.test/s/a.mp3"), 2) << seen.join(" ").constData();
        } else {
            // One connection may carry several requests, so the number of connections is not
            // fixed. Port 80 is the default of an http URL.
            EXPECT_GE(seen.count("site.test:80"), 1) << seen.join(" ").constData();
        }
        // Otherwise the next case could pass on this case's file.
        QFile::remove(home.programFolder() + u"/dl/a.mp3"_s);
    }
}

TEST_F(RequestRoutesRunTest, NoProxyAndDirectGoPastTheProxy) {
    struct Case {
        const char* name;
        QMap<QString, QString> env;
        QStringList options;
    };
    // This proxy could reach the site too, so a request wrongly sent to it would still bring the
    // song. The check of seen() after the loop is what tells the two ways apart.
    TestProxy proxy(TestProxy::Kind::Http, {{"127.0.0.1", site.port()}});
    // Every case sets http_proxy, so there is a proxy to be passed by: through a list of one host,
    // a list of several, or the option that overrides the variable.
    const Case cases[] = {
        {"no_proxy", {{u"http_proxy"_s, proxy.url()}, {u"no_proxy"_s, u"127.0.0.1"_s}}, {}},
        {"NO_PROXY",
         {{u"http_proxy"_s, proxy.url()}, {u"NO_PROXY"_s, u"localhost,127.0.0.1"_s}},
         {}},
        {"--proxy direct", {{u"http_proxy"_s, proxy.url()}}, {u"--proxy"_s, u"direct"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(site.url(u"/s/index.html"_s), c.env, c.options), kSong)
            << end.errors.constData();
        EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
        QFile::remove(home.programFolder() + u"/dl/a.mp3"_s);
    }
    EXPECT_TRUE(proxy.seen().isEmpty()) << proxy.seen().join(" ").constData();
}

TEST_F(RequestRoutesRunTest, AProxyNamedInTheSettingsFileOutranksTheEnvironment) {
    TestProxy proxy(TestProxy::Kind::Socks5, {{"site.test", site.port()}});
    // The same folder as programFolder(), written relative to the home.
    home.write(u"data/Quarrix/quarrix.conf"_s, "proxy = " + proxy.url().toUtf8() + "\n");
    // The environment names an address where this test runs no proxy, so the song arrives only if
    // the settings file wins.
    EXPECT_EQ(
        run(u"http://site.test/s/index.html"_s, {{u"http_proxy"_s, u"http://127.0.0.1:9/"_s}}),
        kSong)
        << end.errors.constData();
    EXPECT_FALSE(proxy.seen().isEmpty());
}

} // namespace
} // namespace quarrix::test

namespace quarrix::test {
namespace {

// Every file below a folder, with its bytes.
QByteArray everythingUnder(const QString& folder) {
    QByteArray all;
    // Hidden files have to be asked for, or a dot file holding a secret would go unread.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // The guard ends the walk after 1000 files, so an unexpectedly large folder cannot hold up the
    // test.
    for (int guard = 0; it.hasNext() && guard < 1000; ++guard)
        all += BytesOf(it.next());
    return all;
}

TEST_F(RequestRoutesRunTest, FilesAndChildPagesNameTheirPageAsRefererAndCookiesComeAlong) {
    // The pages have a server apart from the song's, so pages.seen() and site.seen() separate the
    // two kinds of request. Cookies are not bound to a port, so the login cookie fits both
    // servers.
    TestSite pages;
    pages
        .page(u"/top.html"_s, u"<a href=\"child.html\">c</a>"_s,
              {.headers = {{"Set-Cookie", "visit=1; Path=/"}}})
        .page(u"/child.html"_s, u"<a href=\"%1\">a</a>"_s.arg(site.url(u"/s/a.mp3"_s)));
    // The fields are parted by tabs; spaces in their place would break the line.
    home.write(u"data/Quarrix/cookies.txt"_s,
               "# Netscape HTTP Cookie File\n127.0.0.1\tFALSE\t/\tFALSE\t0\tlogin\tyes\n");
    // The row is written here because run() has no sub_pattern and stops at depth 1, while
    // child.html lies one level below the root page.
    home.writeText(
        u"sites.dat"_s,
        u"1 description = r\r\n1 root = %1\r\n1 sub_pattern = href=\"([^\"]+\\.html)\"\r\n"
        u"1 file_pattern = .mp3\r\n1 depth = 2\r\n1 save_path = dl\r\n"_s.arg(
            pages.url(u"/top.html"_s)));
    end = RunProgram(home.environment(), {u"-f"_s, home.path(u"sites.dat"_s), u"-a"_s});
    ASSERT_EQ(end.exitCode, 0) << end.errors.constData();
    EXPECT_EQ(BytesOf(home.programFolder() + u"/dl/a.mp3"_s), kSong);
    // Without this flag the checks on the child page would pass unnoticed if it were never
    // requested.
    bool childSeen = false;
    // The login cookie comes from the file and is due from the first request on; visit=1 is set by
    // the answer for top.html, so it is expected on the child alone.
    for (const SeenRequest& request : pages.seen()) {
        EXPECT_TRUE(request.header("Cookie").contains("login=yes")) << request.target.constData();
        if (request.target == "/child.html") {
            childSeen = true;
            EXPECT_EQ(request.header("Referer"), pages.url(u"/top.html"_s).toUtf8());
            EXPECT_TRUE(request.header("Cookie").contains("visit=1"));
        }
    }
    EXPECT_TRUE(childSeen)
        << DecodeFileText(BytesOf(home.programFolder() + u"/log.txt"_s)).toStdString()
        << end.errors.constData();
    const QList<SeenRequest> files = site.seen();
    // An empty list would let the loop below check nothing.
    ASSERT_FALSE(files.isEmpty());
    for (const SeenRequest& request : files) {
        EXPECT_EQ(request.header("Referer"), pages.url(u"/child.html"_s).toUtf8());
        EXPECT_TRUE(request.header("Cookie").contains("login=yes"));
    }
    // The cookie file is only read.
    EXPECT_EQ(BytesOf(home.programFolder() + u"/cookies.txt"_s),
              "# Netscape HTTP Cookie File\n127.0.0.1\tFALSE\t/\tFALSE\t0\tlogin\tyes\n");
}

TEST_F(RequestRoutesRunTest, SignInFromNetrcOrTheAddressAndThePasswordIsNeverShown) {
    // Page and song both want the sign-in. gone.mp3 is linked but not served, which gives the last
    // run its exit code 1.
    TestSite locked;
    locked
        .page(u"/s/index.html"_s, u"<a href=\"a.mp3\">a</a><a href=\"gone.mp3\">g</a>"_s,
              {.basicSignIn = "alice:s3cret"})
        .file(u"/s/a.mp3"_s, kSong, {.basicSignIn = "alice:s3cret"});
    // Without a sign-in the page is refused.
    run(locked.url(u"/s/index.html"_s), {});
    EXPECT_FALSE(QFile::exists(home.programFolder() + u"/dl/a.mp3"_s));

    // The program's HOME is the test's folder, so this is the .netrc it finds.
    home.write(u".netrc"_s, "machine 127.0.0.1 login alice password s3cret\n");
    EXPECT_EQ(run(locked.url(u"/s/index.html"_s), {}), kSong) << end.errors.constData();
    // The song goes so that the next run must fetch it again, the .netrc so that the address is
    // the one source of the sign-in.
    QFile::remove(home.programFolder() + u"/dl/a.mp3"_s);
    QFile::remove(home.path(u".netrc"_s));

    const QString withPassword =
        locked.url(u"/s/index.html"_s).replace(u"//"_s, u"//alice:s3cret@"_s);
    EXPECT_EQ(run(withPassword, {}), kSong) << end.errors.constData();
    EXPECT_EQ(end.exitCode, 1) << end.errors.constData(); // gone.mp3 is not there
    const QByteArray log = BytesOf(home.programFolder() + u"/log.txt"_s);
    EXPECT_TRUE(log.contains("alice@127.0.0.1")) << DecodeFileText(log).toStdString();
    // The list file does hold the password but lies outside the program folder, so it is not among
    // the bytes searched.
    for (const QByteArray& output :
         {everythingUnder(home.programFolder()), end.errors, end.output}) {
        EXPECT_FALSE(output.contains("s3cret")) << output.constData();
    }
    for (const SeenRequest& request : locked.seen())
        EXPECT_FALSE(request.header("Referer").contains("s3cret"));
}

} // namespace
} // namespace quarrix::test

namespace quarrix::test {
namespace {

TEST_F(RequestRoutesRunTest, AScriptsFileTakesTheServersNameOnlyWhenAskedAndOnlyInTheSaveFolder) {
    const QByteArray second = QByteArray("other").repeated(100);
    // The first header offers two names, and the encoded `filename*` is to win over the plain one.
    // The second, once its escapes are undone, reads ..\../x/../evil.mp3 and is to be cut down to
    // evil.mp3.
    site.page(u"/s/script.html"_s,
              u"<a href=\"get.cgi?id=3\">3</a><a href=\"get.cgi?id=4\">4</a>"_s)
        .file(u"/s/get.cgi?id=3"_s, kSong,
              {.headers = {{"Content-Disposition", "attachment; filename=\"../../evil.mp3\"; "
                                                   "filename*=UTF-8''%E6%9B%B2%20%E4%B8%80.mp3"}}})
        .file(u"/s/get.cgi?id=4"_s, second,
              {.headers = {
                   {"Content-Disposition", "attachment; filename=\"..\\\\../x/../evil.mp3\""}}});
    // The dots of the pattern stand for one character each: the question mark and the digit.
    home.writeText(u"sites.dat"_s,
                   u"1 description = c\r\n1 root = %1\r\n1 file_pattern = get.cgi.id=.\r\n"
                   u"1 depth = 1\r\n1 save_path = dl\r\n"_s.arg(site.url(u"/s/script.html"_s)));
    const QString dl = home.programFolder() + u"/dl"_s;
    end = RunProgram(home.environment(), {u"-f"_s, home.path(u"sites.dat"_s), u"-a"_s});
    ASSERT_EQ(end.exitCode, 0)
        << end.errors.constData()
        << DecodeFileText(BytesOf(home.programFolder() + u"/log.txt"_s)).toStdString();
    const QStringList byLink = QDir(dl).entryList(QDir::Files);
    EXPECT_EQ(byLink.size(), 2) << byLink.join(u' ').toStdString();
    EXPECT_FALSE(byLink.contains(u"曲 一.mp3"_s));

    // With the first run's files gone, the count of two below speaks for the second run alone.
    QDir(dl).removeRecursively();
    home.write(u"data/Quarrix/quarrix.conf"_s, "content disposition names = 1\n");
    end = RunProgram(home.environment(), {u"-f"_s, home.path(u"sites.dat"_s), u"-a"_s});
    ASSERT_EQ(end.exitCode, 0) << end.errors.constData();
    EXPECT_EQ(BytesOf(dl + u"/曲 一.mp3"_s), kSong);
    EXPECT_EQ(BytesOf(dl + u"/evil.mp3"_s), second);
    EXPECT_EQ(QDir(dl).entryList(QDir::Files).size(), 2);
    // Where the climbing names would lead: from data/Quarrix/dl, ../../evil.mp3 is data/evil.mp3.
    for (const QString& outside : {home.programFolder() + u"/evil.mp3"_s,
                                   home.path(u"data/evil.mp3"_s), home.path(u"evil.mp3"_s)})
        EXPECT_FALSE(QFile::exists(outside)) << outside.toStdString();
}

} // namespace
} // namespace quarrix::test

namespace quarrix::test {
namespace {

TEST_F(RequestRoutesRunTest, WithoutProxyVariablesTheDesktopsProxyIsUsed) {
    // The script answers by its second and third arguments, schema and key, and takes the port
    // from this proxy's address because it is known only at run time.
    TestProxy proxy(TestProxy::Kind::Http, {{"site.test", site.port()}});
    // A stand-in for GNOME's settings tool, set to a manual proxy.
    home.write(u"bin/gsettings"_s,
               "#!/bin/sh\n"
               "case \"$2 $3\" in\n"
               "'org.gnome.system.proxy mode') echo \"'manual'\" ;;\n"
               "'org.gnome.system.proxy.http host') echo \"'127.0.0.1'\" ;;\n"
               "'org.gnome.system.proxy.http port') echo " +
                   QByteArray::number(QUrl(proxy.url()).port()) +
                   " ;;\n"
                   "'org.gnome.system.proxy ignore-hosts') echo \"['localhost', "
                   "'*.local']\" ;;\n"
                   "*) echo \"''\" ;;\n"
                   "esac\n");
    // write() leaves a plain file, which could not be started as a program.
    QFile::setPermissions(home.path(u"bin/gsettings"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The script's folder comes first so that it is found before a real gsettings; the rest of
    // PATH stays for the tools the script and the program need.
    const QString path = home.path(u"bin"_s) + u':' + qEnvironmentVariable("PATH");
    EXPECT_EQ(run(u"http://site.test/s/index.html"_s, {{u"PATH"_s, path}}), kSong)
        << end.errors.constData();
    EXPECT_TRUE(proxy.seen().contains("http://site.test/s/a.mp3"))
        << proxy.seen().join(" ").constData();
}

} // namespace
} // namespace quarrix::test
