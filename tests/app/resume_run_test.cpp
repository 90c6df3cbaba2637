// A transfer that breaks off is resumed where it stopped, by the retry of the same run or by the
// next run after a kill: only the missing bytes are asked for, and the file takes its name whole.
#include "program_process.h"
#include "support/qt_printers.h"
#include "support/raw_reply_server.h"
#include "support/test_server.h"

#include <QDir>
#include <gtest/gtest.h>

#include <csignal>
#include <utility>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

constexpr qint64 kWhole = 1024 * 1024;
constexpr qint64 kCut = 300 * 1024;
// A small file is written unnamed until it breaks off.
constexpr qint64 kSmallWhole = 100 * 1024;
constexpr qint64 kSmallCut = 30 * 1024;

QByteArray wholeBody(qint64 whole = kWhole) {
    QByteArray bytes(whole, Qt::Uninitialized);
    for (qint64 i = 0; i < whole; ++i)
        bytes[i] = char((i * 7 + i / 4096) % 251);
    return bytes;
}

// The first bytes of the file under its whole length, then the end of the connection (or a
// silence that lasts until the client goes).
RawReply brokenReply(bool holdOpen, qint64 whole = kWhole, qint64 cut = kCut) {
    return {"HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(whole) +
                "\r\nETag: \"v1\"\r\nConnection: close\r\n\r\n" + wholeBody(whole).left(cut),
            0, holdOpen};
}

RawReply restReply(qint64 whole = kWhole, qint64 cut = kCut) {
    return {"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(cut) +
                '-' + QByteArray::number(whole - 1) + '/' + QByteArray::number(whole) +
                "\r\nContent-Length: " + QByteArray::number(whole - cut) +
                "\r\nETag: \"v1\"\r\nConnection: close\r\n\r\n" + wholeBody(whole).mid(cut),
            0, false};
}

RawReply wholeReply(qint64 whole) {
    return {"HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(whole) +
                "\r\nETag: \"v1\"\r\nConnection: close\r\n\r\n" + wholeBody(whole),
            0, false};
}

class ResumeRunTest : public ::testing::Test {
protected:
    QString list(const RawReplyServer& files) {
        site.page(u"/r/"_s, u"<a href=\"%1\">x</a>"_s.arg(files.url(u"/x.mp3"_s)));
        return home.writeList(u"list.dat"_s, {{u"行"_s, site.url(u"/r/"_s), u".mp3"_s, u"dl"_s}});
    }
    QStringList arguments(const QString& listPath) const {
        return {u"-f"_s, listPath, u"-a"_s, u"-q"_s, u"--net-time-scale=0.01"_s};
    }
    QString folder() const { return home.programFolder() + u"/dl"_s; }
    QStringList names() const {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // The second request goes on from the first's bytes, as long as the ETag holds.
    static void expectRangeAsked(const QList<QByteArray>& requests, qint64 cut = kCut) {
        ASSERT_EQ(requests.size(), 2);
        EXPECT_FALSE(requests[0].contains("Range:")) << requests[0].constData();
        EXPECT_TRUE(requests[1].contains("\r\nRange: bytes=" + QByteArray::number(cut) + "-\r\n"))
            << requests[1].constData();
        EXPECT_TRUE(requests[1].contains("\r\nIf-Range: \"v1\"\r\n")) << requests[1].constData();
    }

    ProgramHome home;
    TestSite site;
};

// A large body is kept as a part from its start, a small one only once it breaks off: both are
// resumed by the retry.
TEST_F(ResumeRunTest, TheRetryAsksForExactlyTheMissingBytes) {
    for (const auto& [whole, cut] : {std::pair{kWhole, kCut}, std::pair{kSmallWhole, kSmallCut}}) {
        SCOPED_TRACE(whole);
        QFile::remove(folder() + u"/x.mp3"_s);
        RawReplyServer files({brokenReply(false, whole, cut), restReply(whole, cut)});
        const ProgramEnd end = RunProgram(home.environment(), arguments(list(files)));
        ASSERT_TRUE(end.ended);
        EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
        expectRangeAsked(files.requests(), cut);
        EXPECT_TRUE(BytesOf(folder() + u"/x.mp3"_s) == wholeBody(whole))
            << "the file is whole and right";
        EXPECT_EQ(names(), QStringList{u"x.mp3"_s}) << "no partial file or state is left";
        EXPECT_TRUE(end.errors.contains(u"再試行 1/3（途中で切れました、"_s.toUtf8()))
            << end.errors.constData();
    }
}

// A small body written unnamed leaves nothing when the run is killed; the next run fetches it
// whole.
TEST_F(ResumeRunTest, AKilledRunOfASmallFileLeavesNothingAndTheNextFetchesItWhole) {
    RawReplyServer files({brokenReply(true, kSmallWhole, kSmallCut), wholeReply(kSmallWhole)});
    const QString listPath = list(files);
    QProcess program;
    StartProgram(program, home.environment(), arguments(listPath));
    // Until the first request has come and its bytes have had time to be written.
    for (int round = 0; round < 600 && files.requests().isEmpty(); ++round)
        program.waitForFinished(100);
    ASSERT_EQ(files.requests().size(), 1) << program.readAllStandardError().constData();
    program.waitForFinished(500);
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGKILL), 0);
    WaitForEnd(program, 10000);
    EXPECT_EQ(names(), QStringList()) << names().join(u' ').toStdString();

    const ProgramEnd end = RunProgram(home.environment(), arguments(listPath));
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    const QList<QByteArray> requests = files.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_FALSE(requests[1].contains("Range:")) << requests[1].constData();
    EXPECT_TRUE(BytesOf(folder() + u"/x.mp3"_s) == wholeBody(kSmallWhole));
    EXPECT_EQ(names(), QStringList{u"x.mp3"_s});
}

TEST_F(ResumeRunTest, TheNextRunResumesWhatAKilledRunLeft) {
    RawReplyServer files({brokenReply(true), restReply()});
    const QString listPath = list(files);
    QProcess program;
    StartProgram(program, home.environment(), arguments(listPath));
    // Until the 300 KB are on the disk: a bound for a program that never gets there.
    const auto partSize = [&] {
        for (const QString& name : names())
            if (name.endsWith(u".part"_s))
                return QFileInfo(folder() + u'/' + name).size();
        return qint64(-1);
    };
    for (int round = 0; round < 600 && partSize() < kCut; ++round)
        program.waitForFinished(100);
    ASSERT_EQ(partSize(), kCut) << program.readAllStandardError().constData();
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGKILL), 0);
    WaitForEnd(program, 10000);
    EXPECT_FALSE(names().contains(u"x.mp3"_s)) << "nothing under the file's name";
    EXPECT_EQ(names().filter(u".part.resume"_s).size(), 1) << names().join(u' ').toStdString();

    const ProgramEnd end = RunProgram(home.environment(), arguments(listPath));
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    expectRangeAsked(files.requests());
    EXPECT_TRUE(BytesOf(folder() + u"/x.mp3"_s) == wholeBody()) << "the file is whole and right";
    EXPECT_EQ(names(), QStringList{u"x.mp3"_s});
}

} // namespace
} // namespace quarrix::test
