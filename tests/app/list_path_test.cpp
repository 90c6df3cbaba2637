// A list named relative on the command line, from a cron job or a shell in the list's own folder:
// the program folder has no such list, so the one in the working folder runs.
#include "core/text_file.h"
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
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    TestSite site;
    const QByteArray tune(5000, 't');
    site.page(u"/r/"_s, u"<a href=\"tune.mp3\">T</a>"_s).file(u"/r/tune.mp3"_s, tune);
    const QString working = home.filePath(u"lists"_s);
    QDir().mkpath(working);
    plantFile(working + u"/radio.dat"_s,
              EncodeFileText(u"1 description = ラジオ\r\n1 root = %1\r\n1 file_pattern = .mp3\r\n"
                             u"1 depth = 1\r\n1 save_path = dl\r\n"_s.arg(site.url(u"/r/"_s))));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    env.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(working);
    program.start(QStringLiteral(QUARRIX_PROGRAM), {u"-f"_s, u"radio.dat"_s, u"-a"_s, u"-q"_s});
    ASSERT_TRUE(program.waitForStarted());
    // A limit for a hung program, not a measure of speed.
    if (!program.waitForFinished(240000)) {
        program.kill();
        program.waitForFinished();
        FAIL() << "the program did not end by itself";
    }
    const QByteArray errors = program.readAllStandardError();
    EXPECT_EQ(fileBytes(home.filePath(u"data/Quarrix/dl/tune.mp3"_s)), tune) << errors.constData();
    EXPECT_EQ(site.requests(u"/r/tune.mp3"_s), 1);
}

} // namespace
} // namespace quarrix::test
