#include "platform/av_media_length.h"

#include <QFile>

#include <memory>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace quarrix {
namespace {

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

} // namespace

double AvMediaLength::seconds(const QString& file) {
    // A half-written or foreign file is an ordinary answer here, not something to report.
    av_log_set_level(AV_LOG_QUIET);
    const QByteArray path = QFile::encodeName(file);
    AVFormatContext* opened = nullptr;
    if (path.isEmpty() || avformat_open_input(&opened, path.constData(), nullptr, nullptr) < 0)
        return 0;
    const std::unique_ptr<AVFormatContext, InputCloser> context(opened);
    // Raw streams (an MP3 without a header frame) tell their length only once probed.
    if (avformat_find_stream_info(context.get(), nullptr) < 0 || context->duration <= 0)
        return 0;
    return double(context->duration) / AV_TIME_BASE;
}

void installPlatformMediaLength() {
    static AvMediaLength reader;
    setMediaLengthPort(&reader);
}

} // namespace quarrix
