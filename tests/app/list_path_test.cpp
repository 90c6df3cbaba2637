// A list named relative on the command line, from a cron job or a shell in the list's own folder:
// the program folder has no such list, so the one in the working folder runs.
#include "program_process.h"
#include "support/file_bytes.h"
#include "support/test_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(ListPathTest, ARelativeListOnlyTheWorkingFolderHasIsRun) {
    ProgramHome home;
    TestSite site;
    const QByteArray tune(5000, 't');
    site.page(u"/r/"_s, u"<a href=\"tune.mp3\">T</a>"_s).file(u"/r/tune.mp3"_s, tune);
    const QString working = home.path(u"lists"_s);
    QDir().mkpath(working);
    plantFile(working + u"/radio.dat"_s,
              EncodeFileText(u"1 description = ラジオ\r\n1 root = %1\r\n1 file_pattern = .mp3\r\n"
                             u"1 depth = 1\r\n1 save_path = dl\r\n"_s.arg(site.url(u"/r/"_s))));

    QProcess program;
    program.setWorkingDirectory(working);
    StartProgram(program, home.environment(), {u"-f"_s, u"radio.dat"_s, u"-a"_s, u"-q"_s});
    const ProgramEnd end = WaitForEnd(program);
    ASSERT_TRUE(end.ended) << "the program did not end by itself";
    const QByteArray& errors = end.errors;
    EXPECT_EQ(fileBytes(home.path(u"data/Quarrix/dl/tune.mp3"_s)), tune) << errors.constData();
    EXPECT_EQ(site.requests(u"/r/tune.mp3"_s), 1);
}

} // namespace
} // namespace quarrix::test
