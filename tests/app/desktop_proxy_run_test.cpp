// The built program asks GNOME's settings tool for the desktop's proxy while it builds its window;
// a question nobody needs in the end (a proxy set in quarrix.conf, a start-up that stops early) is
// ended with the program, whatever the tool does.
#include "program_process.h"
#include "support/test_server.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// Whether a process of that id runs (a zombie that nobody reaps counts).
bool running(qint64 pid) {
    return pid > 0 && QFileInfo::exists(u"/proc/%1"_s.arg(pid));
}

class DesktopProxyRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A stand-in for the settings tool that never answers.
        home.write(u"bin/gsettings"_s, "#!/bin/sh\necho $$ >> \"$HOME/asked\"\nexec sleep 60\n");
        QFile::setPermissions(home.path(u"bin/gsettings"_s),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env = home.environment();
        env.insert(u"PATH"_s, home.path(u"bin"_s) + u':' + qEnvironmentVariable("PATH"));
    }

    // The stand-ins that were started and still run.
    QList<qint64> stillAsking() const {
        QList<qint64> left;
        for (const QByteArray& line : BytesOf(home.path(u"asked"_s)).split('\n')) {
            if (!line.isEmpty() && running(line.toLongLong()))
                left.append(line.toLongLong());
        }
        return left;
    }

    void TearDown() override {
        for (const qint64 pid : stillAsking())
            ::kill(pid_t(pid), SIGKILL);
    }

    ProgramHome home;
    QProcessEnvironment env;
};

TEST_F(DesktopProxyRunTest, AProxySetInTheSettingsEndsTheQuestionToTheDesktop) {
    TestSite site;
    site.page(u"/d/"_s, u"<a href=\"a.mp3\">a</a>"_s).file(u"/d/a.mp3"_s, "song");
    home.writeText(u"data/Quarrix/quarrix.conf"_s, u"proxy = direct\r\n"_s);
    const QString list =
        home.writeList(u"list.dat"_s, {{u"one"_s, site.url(u"/d/"_s), u".mp3"_s, u"dl"_s}});
    const ProgramEnd end = RunProgram(env, {u"-f"_s, list, u"-a"_s, u"-q"_s});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    EXPECT_EQ(BytesOf(home.programFolder() + u"/dl/a.mp3"_s), "song");
    EXPECT_TRUE(stillAsking().isEmpty());
}

TEST_F(DesktopProxyRunTest, AStartUpThatStopsEarlyLeavesNoQuestionRunning) {
    const ProgramEnd end = RunProgram(env, {u"--no-such-option"_s});
    ASSERT_TRUE(end.ended);
    EXPECT_NE(end.exitCode, 0);
    EXPECT_TRUE(stillAsking().isEmpty());
}

} // namespace
} // namespace quarrix::test
