// An unattended run against a server that fails in passing: a busy server is asked again after
// the wait it names, an answer that is final is asked once, and the log tells each file once.
#include "program_process.h"
#include "support/qt_printers.h"
#include "support/raw_reply_server.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// Content-Length is counted from the body ("busy" gives 4), so the reply is complete by its own
// account. `headers` must end in \r\n, because the blank line that closes the head follows it
// directly.
RawReply answer(const QByteArray& status, const QByteArray& body, const QByteArray& headers = {}) {
    return {"HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                "\r\nConnection: close\r\n" + headers + "\r\n" + body,
            0, false};
}

// The page comes from `site` and the file from a RawReplyServer, so requests() of the latter
// counts the asks for the file without those for the page.
class RetryRunTest : public ::testing::Test {
protected:
    // One row whose root page links the file on `files`.
    QString list(const RawReplyServer& files) {
        // The link holds the address of `files`, so a test that starts another server has to call
        // list() again.
        site.page(u"/r/"_s, u"<a href=\"%1\">x</a>"_s.arg(files.url(u"/x.mp3"_s)));
        return home.writeList(u"list.dat"_s, {{u"行"_s, site.url(u"/r/"_s), u".mp3"_s, u"dl"_s}});
    }
    ProgramEnd run(const QString& listPath, const QStringList& options = {}) {
        return RunProgram(home.environment(),
                          QStringList{u"-f"_s, listPath, u"-a"_s, u"-q"_s} + options);
    }
    QString log() const { return DecodeFileText(BytesOf(home.programFolder() + u"/log.txt"_s)); }

    ProgramHome home;
    TestSite site;
};

TEST_F(RetryRunTest, ABusyServerIsAskedAgainAfterTheWaitItNamesAndTheFileIsSaved) {
    const RawReply busy = answer("503 Service Unavailable", "busy", "Retry-After: 1\r\n");
    // The replies are given out in order: two refusals, then the file, so success takes exactly
    // two retries.
    RawReplyServer files({busy, busy, answer("200 OK", "the whole file")});
    const ProgramEnd end = run(list(files));
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    EXPECT_EQ(BytesOf(home.programFolder() + u"/dl/x.mp3"_s), "the whole file");
    EXPECT_EQ(files.requests().size(), 3) << files.requests().join("---").constData();
    const QByteArray url = files.url(u"/x.mp3"_s).toUtf8();
    // The line is matched up to its newline, which pins the retry's number, the reason, the wait
    // and the address together. The 3 is the allowance when neither option nor setting names one.
    EXPECT_TRUE(end.errors.contains(u"再試行 1/3（HTTP 503、1 秒後） "_s.toUtf8() + url + '\n'))
        << end.errors.constData();
    EXPECT_TRUE(end.errors.contains(u"再試行 2/3（HTTP 503、1 秒後） "_s.toUtf8() + url + '\n'))
        << end.errors.constData();
    EXPECT_FALSE(end.errors.contains(u"再試行 3/3"_s.toUtf8())) << end.errors.constData();
    const QString text = log();
    EXPECT_TRUE(text.contains(u"  o Complete\r\n    "_s + QString::fromUtf8(url)))
        << text.toStdString();
    // Retries are told on the error stream; had they been logged as well, the address would appear
    // more than once.
    EXPECT_EQ(text.count(QString::fromUtf8(url)), 1) << "one record, the file's outcome\n"
                                                     << text.toStdString();
}

// How often the file is asked for, by what the server answers and how many retries the user
// allows, on the command line or in the settings file.
TEST_F(RetryRunTest, OnlyFailuresInPassingAreAskedAgainAndOnlyAsOftenAsAllowed) {
    struct Case {
        const char* name;
        QList<RawReply> replies;
        QStringList options;
        QByteArray settings; // quarrix.conf, "" for none
        int requests;
        int exitCode;
    };
    // `requests` is the first ask plus the retries: a 500 with `retries = 1` gives 2, while a 404
    // stays at 1 with retries left. The wait of 121 seconds is too long for the program to sit
    // out, so that file fails at once. The body cut short promises 100 bytes and sends 5, which
    // counts as a failure in passing although its status is 200.
    const Case cases[] = {
        {"not found", {answer("404 Not Found", "no")}, {}, {}, 1, 1},
        {"forbidden", {answer("403 Forbidden", "no")}, {}, {}, 1, 1},
        {"gone", {answer("410 Gone", "no")}, {}, {}, 1, 1},
        {"no retries asked", {answer("503 Busy", "later")}, {u"--retries"_s, u"0"_s}, {}, 1, 1},
        {"a wait beyond the cap",
         {answer("429 Too Many Requests", "later", "Retry-After: 121\r\n")},
         {},
         {},
         1,
         1},
        {"the setting's count",
         {answer("500 Internal Server Error", "oops")},
         {u"--net-time-scale=0.01"_s},
         "retries = 1\n",
         2,
         1},
        {"the command line over the setting",
         {answer("502 Bad Gateway", "oops"), answer("504 Gateway Timeout", "oops"),
          answer("200 OK", "at last")},
         {u"--retries=2"_s, u"--net-time-scale=0.01"_s},
         "retries = 0\n",
         3,
         0},
        {"a body cut short",
         {RawReply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nshort", 0,
                   false},
          answer("200 OK", "whole")},
         {u"--net-time-scale=0.01"_s},
         {},
         2,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written for every case, even when empty, because the home is shared and write()
        // truncates: the settings of the case before must not carry over.
        home.write(u"data/Quarrix/quarrix.conf"_s, c.settings);
        // A song saved by an earlier case must not be there when this one starts.
        QFile::remove(home.programFolder() + u"/dl/x.mp3"_s);
        RawReplyServer files(c.replies);
        const ProgramEnd end = run(list(files), c.options);
        ASSERT_TRUE(end.ended);
        EXPECT_EQ(end.exitCode, c.exitCode) << end.errors.constData();
        EXPECT_EQ(files.requests().size(), c.requests) << end.errors.constData();
        // Each ask after the first is announced once: 3 requests make 2 lines, a single request
        // none.
        EXPECT_EQ(end.errors.count(u"再試行 "_s.toUtf8()), c.requests - 1)
            << end.errors.constData();
    }
}

// A root page whose server is busy, and the date query of a listed file, are asked again as files
// are.
TEST_F(RetryRunTest, APageAndAHeaderQueryAreAskedAgainToo) {
    const RawReply busy = answer("503 Service Unavailable", "busy", "Retry-After: 1\r\n");
    site.file(u"/f/x.mp3"_s, "listed file");
    // The page's document route and its plain request both meet the busy server.
    RawReplyServer pages(
        {busy, busy,
         answer("200 OK", u"<a href=\"%1\">x</a>"_s.arg(site.url(u"/f/x.mp3"_s)).toUtf8(),
                "Content-Type: text/html\r\n")});
    ProgramEnd end =
        run(home.writeList(u"pages.dat"_s, {{u"頁"_s, pages.url(u"/r/"_s), u".mp3"_s, u"dl"_s}}));
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    // Both routes meet the busy server in the first attempt, and the third request is the retry.
    // That is why three requests go with just one retry line below.
    EXPECT_EQ(pages.requests().size(), 3);
    EXPECT_EQ(end.errors.count(u"再試行 1/3（HTTP 503、1 秒後） "_s.toUtf8() +
                               pages.url(u"/r/"_s).toUtf8() + '\n'),
              1)
        << end.errors.constData();
    EXPECT_EQ(BytesOf(home.programFolder() + u"/dl/x.mp3"_s), "listed file");

    // The date column asks each file's server for its time before the transfer.
    RawReplyServer files({busy,
                          answer("200 OK", "dated",
                                 "Last-Modified: Tue, 10 May 2011 "
                                 "04:30:00 GMT\r\n"),
                          answer("200 OK", "dated")});
    // This time the page answers at once and the file's server is busy, so the refusal meets the
    // date query and not the page.
    site.page(u"/d/"_s, u"<a href=\"%1\">x</a>"_s.arg(files.url(u"/y.mp3"_s)));
    end = run(home.writeList(
        u"dated.dat"_s,
        {{u"日付"_s, site.url(u"/d/"_s), u".mp3"_s, u"dl"_s, {u"disp_date = 1"_s}}}));
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    // The refused date query, its retry and the transfer make three. Asserted, since a different
    // count would mean the replies went to other requests than intended.
    ASSERT_EQ(files.requests().size(), 3) << end.errors.constData();
    EXPECT_EQ(end.errors.count(u"再試行 1/3（HTTP 503、1 秒後） "_s.toUtf8() +
                               files.url(u"/y.mp3"_s).toUtf8() + '\n'),
              1)
        << end.errors.constData();
    EXPECT_EQ(BytesOf(home.programFolder() + u"/dl/y.mp3"_s), "dated");
}

// No list is given, as the run is to end while the command line is read. Exit code 2 keeps this
// apart from the 1 of a run whose download failed.
TEST_F(RetryRunTest, ABadRetryCountIsAStartUpError) {
    const ProgramEnd end = RunProgram(home.environment(), {u"--retries"_s, u"many"_s});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 2);
    // The message has to name the option, the value as typed and the accepted range, so that the
    // user can correct it.
    EXPECT_TRUE(end.errors.contains("bad value in --retries many: --retries takes a whole number "
                                    "from 0 to 100"))
        << end.errors.constData();
}

} // namespace
} // namespace quarrix::test
