#include "capture/vlc_capture.h"

#include "capture/capture_port.h"
#include "capture/capture_watch.h"
#include "capture/captured_file.h"
#include "capture/media_signature.h"
#include "capture/stream_address.h"
#include "capture/vlc_arguments.h"
#include "capture/vlc_process.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "core/yield_port.h"
#include "net/net_limits.h"
#include "net/pipe_feed.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>
#include <memory>

namespace quarrix {
namespace {

// Enough of a stream to tell its container, and of a playlist to read it.
constexpr qsizetype kHeadBytes = 16 * 1024;
// A playlist may name another; the chain is followed this far.
constexpr int kPlaylistLevels = 4;
constexpr int kFeedPollMs = 10;
constexpr int kNameStemLength = 100;
constexpr int kNameAttempts = 100;

void report(const QString& line) {
    // Where status lines go to stderr anyway, the status line says it there.
    if (!StatusEchoed())
        std::fputs((QStringLiteral("quarrix: ") + line + u'\n').toLocal8Bit().constData(), stderr);
    SetStatus(line, StatusRed);
}

bool isWebAddress(const QString& address) {
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// A hidden name beside the save file that no file has; the extension stays, so the file is measured
// as what it is.
QString temporaryName(const QString& saveFile) {
    const QFileInfo info(saveFile);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString name = info.path() + QStringLiteral("/.") +
                             info.fileName().left(kNameStemLength) + u'.' +
                             QString::number(QRandomGenerator::global()->generate64(), 36) + suffix;
        if (!QFileInfo::exists(name))
            return name;
    }
    return {};
}

enum class FeedStart { Ready, Failed, Cancelled };

FeedStart waitForHead(PipeFeed& feed) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const PipeFeed::State state = feed.state();
        if (state == PipeFeed::State::Ready)
            return FeedStart::Ready;
        if (state == PipeFeed::State::Failed)
            return FeedStart::Failed;
        if (RunCancelled())
            return FeedStart::Cancelled;
        if (waited.elapsed() > NetLimitMs(kSlowWindowMs))
            return FeedStart::Failed;
        yieldPort().yield(kFeedPollMs);
    }
}

struct OpenedStream {
    int result = CaptureComplete; // anything else: no stream to feed VLC
    std::unique_ptr<PipeFeed> feed;
    QString address; // the stream's own address, after the playlists that led to it
    QString demux;
};

// The stream behind `source`, its first bytes in: a playlist it begins is followed to the stream it
// names, a few levels deep.
OpenedStream openStream(const QString& source) {
    OpenedStream opened;
    opened.address = source.trimmed();
    for (int level = 0; level < kPlaylistLevels; ++level) {
        if (!isWebAddress(opened.address)) {
            report(QStringLiteral("VLC に渡せないアドレスです: ") + opened.address);
            opened.result = CaptureImperfect;
            return opened;
        }
        opened.feed = std::make_unique<PipeFeed>(opened.address, kHeadBytes);
        switch (waitForHead(*opened.feed)) {
        case FeedStart::Cancelled:
            opened.result = CaptureImperfect;
            return opened;
        case FeedStart::Failed: {
            const QString why = opened.feed->failure();
            report(QStringLiteral("ストリームを取得できません: ") + opened.address +
                   (why.isEmpty() ? QString() : QStringLiteral(" (") + why + u')'));
            opened.result = CaptureImperfect;
            return opened;
        }
        case FeedStart::Ready:
            break;
        }
        const QByteArray head = opened.feed->head();
        opened.demux = VlcDemuxForHead(head);
        if (!opened.demux.isEmpty())
            return opened;
        const QString text = PlaylistText(head, {});
        if (!text.contains(QLatin1String("<asx"), Qt::CaseInsensitive) || !IsPlaylistText(text))
            break;
        opened.address = StreamAddressIn(text);
        if (opened.address.isEmpty()) {
            opened.result = CaptureNothing;
            return opened;
        }
    }
    report(QStringLiteral("メディアのストリームではありません: ") + opened.address);
    opened.result = CaptureImperfect;
    return opened;
}

void reportRefusal(const QString& reason) {
    report(QStringLiteral("VLC が起動しません: ") + reason);
}

// Gives the checked capture its name, replacing a file there in one step.
bool giveName(const QString& output, const QString& saveFile) {
    return std::rename(QFile::encodeName(output).constData(),
                       QFile::encodeName(saveFile).constData()) == 0;
}

} // namespace

int CaptureWithVlc(const QString& toolPath, const QString& source, const QString& saveFile) {
    OpenedStream stream = openStream(source);
    if (stream.result != CaptureComplete)
        return stream.result;
    const QString output = temporaryName(saveFile);
    if (output.isEmpty())
        return CaptureImperfect;
    PipeFeed& feed = *stream.feed;
    VlcProcess vlc;
    const QStringList arguments =
        VlcCaptureArguments({.source = stream.address,
                             .item = QStringLiteral("fd://%1").arg(feed.readEnd()),
                             .demux = stream.demux,
                             .saveFile = saveFile,
                             .outputFile = output});
    int result = CaptureNoWindow;
    if (vlc.start(toolPath, arguments, feed.readEnd())) {
        feed.closeReadEnd();
        feed.release();
        const WatchEnd end = WatchCapture(vlc);
        vlc.close();
        feed.stop();
        result = CheckedCaptureResult(output, end);
        if (result == CaptureComplete && !giveName(output, saveFile))
            result = CaptureImperfect;
    } else {
        reportRefusal(vlc.refusal());
    }
    feed.stop();
    QFile::remove(output);
    return result;
}

} // namespace quarrix
