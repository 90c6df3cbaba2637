// A VLC that freezes in the middle of a capture answers none of the watch's questions: the watch
// must see it stalled after the limit in real time, however long each unanswered question waits.
#include "capture/capture_watch.h"
#include "capture/vlc_arguments.h"
#include "capture/vlc_process.h"
#include "core/program_folder.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "net/pipe_feed.h"
#include "platform/xdg_desktop.h"
#include "support/test_server.h"
#include "support/test_vlc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace quarrix {
namespace {

// The VLC our process started: its child named vlc (the wrapper execs it).
qint64 startedVlc() {
    const qint64 self = QCoreApplication::applicationPid();
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || ParentProcessOf(pid) != self)
            continue;
        QFile name("/proc/" + entry + "/comm");
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "vlc")
            return pid;
    }
    return 0;
}

// The state letter of /proc/PID/stat ('T' once stopped); 0 when the process is gone.
char processState(qint64 pid) {
    QFile stat("/proc/" + QString::number(pid) + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(") ");
    return end < 0 || end + 2 >= line.size() ? char(0) : line.at(end + 2);
}

class CountedPasses final : public WatchedCapture {
public:
    explicit CountedPasses(WatchedCapture& tool) : tool_(tool) {}
    bool exists() override { return tool_.exists(); }
    void read(QString& status, float& ratio) override {
        ++passes;
        tool_.read(status, ratio);
    }
    int passes = 0;

private:
    WatchedCapture& tool_;
};

TEST(FrozenVlcWatchTest, AFrozenVlcIsStalledAfterTheLimitInRealTime) {
    runState() = RunState{};
    runStatus() = RunStatus{};
    QTemporaryDir work;
    test::OpenToEveryone(work.path());
    SetProgramFolderOverride(work.path());
    const QString wrapper =
        test::WriteVlcWrapper(work.filePath("bin"), test::VlcSession::OwnSession);
    ASSERT_FALSE(wrapper.isEmpty()) << "VLC is not installed";
    test::TestSite site;
    site.file("/long.wav", test::ToneWav(60), {.contentType = "audio/wav"});
    ASSERT_TRUE(QDir().mkpath(work.filePath("out")));
    test::OpenToEveryone(work.filePath("out"));

    // VLC reads the stream as a capture feeds it, through a pipe.
    PipeFeed feed(site.url("/long.wav"), 4096);
    for (int waited = 0; feed.state() == PipeFeed::State::Starting && waited < 20000; waited += 5)
        QThread::msleep(5);
    ASSERT_EQ(feed.state(), PipeFeed::State::Ready) << feed.failure().toStdString();
    const QString output = work.filePath("out/a.wav");
    VlcProcess vlc;
    ASSERT_TRUE(
        vlc.start(wrapper,
                  VlcCaptureArguments({.source = site.url("/long.wav"),
                                       .item = QStringLiteral("fd://%1").arg(feed.readEnd()),
                                       .demux = QStringLiteral("wav"),
                                       .saveFile = output,
                                       .outputFile = output}),
                  feed.readEnd()))
        << vlc.refusal().toStdString();
    feed.closeReadEnd();
    feed.release();
    // A loaded machine may not have run the wrapper's exec yet.
    qint64 pid = startedVlc();
    for (int waited = 0; pid == 0 && waited < 10000; waited += 20) {
        QThread::msleep(20);
        pid = startedVlc();
    }
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
    // The stop takes hold only when VLC is next scheduled; until then it may still answer.
    for (int waited = 0; processState(pid) != 'T' && waited < 10000; waited += 20)
        QThread::msleep(20);
    ASSERT_EQ(processState(pid), 'T');

    CountedPasses counted(vlc);
    EXPECT_EQ(WatchCapture(counted), WatchEnd::Stalled)
        << "after " << counted.passes << " passes, VLC's state '" << processState(pid) << "'";
    // Each pass waits two seconds for an answer and half a second after it: twenty seconds are
    // eight passes, not the forty a count of half seconds would make them.
    EXPECT_LE(counted.passes, kStallBeforeRatioMs / (2000 + kWatchPeriodMs) + 1);

    ::kill(static_cast<pid_t>(pid), SIGCONT);
    vlc.close();
    feed.stop();
    SetProgramFolderOverride(QString());
}

} // namespace
} // namespace quarrix
