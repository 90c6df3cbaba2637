// A transfer that breaks off is resumed where it stopped, by the retry of the same run or by the
// next run after a kill: only the missing bytes are asked for, and the file takes its name whole.
#include "program_process.h"
#include "support/qt_printers.h"
#include "support/raw_reply_server.h"
#include "support/test_server.h"

#include <QDir>
#include <gtest/gtest.h>

#include <csignal>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

constexpr qint64 kWhole = 1024 * 1024;
constexpr qint64 kCut = 300 * 1024;

QByteArray wholeBody() {
    QByteArray bytes(kWhole, Qt::Uninitialized);
    for (qint64 i = 0; i < kWhole; ++i)
        bytes[i] = char((i * 7 + i / 4096) % 251);
    return bytes;
}

// The first 300 KB of the file under its whole length, then the end of the connection (or a
// silence that lasts until the client goes).
RawReply brokenReply(bool holdOpen) {
    return {"HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kWhole) +
                "\r\nETag: \"v1\"\r\nConnection: close\r\n\r\n" + wholeBody().left(kCut),
            0, holdOpen};
}

RawReply restReply() {
    return {"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(kCut) +
                '-' + QByteArray::number(kWhole - 1) + '/' + QByteArray::number(kWhole) +
                "\r\nContent-Length: " + QByteArray::number(kWhole - kCut) +
                "\r\nETag: \"v1\"\r\nConnection: close\r\n\r\n" + wholeBody().mid(kCut),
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
    // The second request goes on from the first's 300 KB, as long as the ETag holds.
    static void expectRangeAsked(const QList<QByteArray>& requests) {
        ASSERT_EQ(requests.size(), 2);
        EXPECT_FALSE(requests[0].contains("Range:")) << requests[0].constData();
        EXPECT_TRUE(requests[1].contains("\r\nRange: bytes=" + QByteArray::number(kCut) + "-\r\n"))
            << requests[1].constData();
        EXPECT_TRUE(requests[1].contains("\r\nIf-Range: \"v1\"\r\n")) << requests[1].constData();
    }

    ProgramHome home;
    TestSite site;
};

TEST_F(ResumeRunTest, TheRetryAsksForExactlyTheMissingBytes) {
    RawReplyServer files({brokenReply(false), restReply()});
    const ProgramEnd end = RunProgram(home.environment(), arguments(list(files)));
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    expectRangeAsked(files.requests());
    EXPECT_TRUE(BytesOf(folder() + u"/x.mp3"_s) == wholeBody()) << "the file is whole and right";
    EXPECT_EQ(names(), QStringList{u"x.mp3"_s}) << "no partial file or state is left";
    EXPECT_TRUE(end.errors.contains(u"再試行 1/3（途中で切れました、"_s.toUtf8()))
        << end.errors.constData();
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
