#include "platform/av_media_length.h"

#include <QFile>

#include <dlfcn.h>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace quarrix {
namespace {

// libavformat and the codecs it pulls in take longer to load than a short run takes to start, and
// only a captured stream is measured: the library is opened when the first file is.
struct AvFormat {
    decltype(&avformat_open_input) openInput = nullptr;
    decltype(&avformat_find_stream_info) findStreamInfo = nullptr;
    decltype(&avformat_close_input) closeInput = nullptr;
    decltype(&av_log_set_level) setLogLevel = nullptr;

    bool loaded() const { return openInput && findStreamInfo && closeInput && setLogLevel; }
};

template <typename Function> void resolve(void* library, const char* name, Function& function) {
    if (library)
        function = reinterpret_cast<Function>(::dlsym(library, name));
}

const AvFormat& avFormat() {
    static const AvFormat format = [] {
        // The versions the program was built against, as the runtime packages name them.
        void* library = ::dlopen("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
                                 RTLD_NOW | RTLD_LOCAL);
        void* util =
            ::dlopen("libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
        AvFormat loaded;
        resolve(library, "avformat_open_input", loaded.openInput);
        resolve(library, "avformat_find_stream_info", loaded.findStreamInfo);
        resolve(library, "avformat_close_input", loaded.closeInput);
        resolve(util, "av_log_set_level", loaded.setLogLevel);
        return loaded;
    }();
    return format;
}

} // namespace

double AvMediaLength::seconds(const QString& file) {
    const AvFormat& av = avFormat();
    if (!av.loaded())
        return 0;
    // A half-written or foreign file is an ordinary answer here, not something to report.
    av.setLogLevel(AV_LOG_QUIET);
    const QByteArray path = QFile::encodeName(file);
    AVFormatContext* opened = nullptr;
    if (path.isEmpty() || av.openInput(&opened, path.constData(), nullptr, nullptr) < 0)
        return 0;
    const auto closer = [&av](AVFormatContext* context) { av.closeInput(&context); };
    const std::unique_ptr<AVFormatContext, decltype(closer)> context(opened, closer);
    // Raw streams (an MP3 without a header frame) tell their length only once probed.
    if (av.findStreamInfo(context.get(), nullptr) < 0 || context->duration <= 0)
        return 0;
    return double(context->duration) / AV_TIME_BASE;
}

void installPlatformMediaLength() {
    static AvMediaLength reader;
    setMediaLengthPort(&reader);
}

} // namespace quarrix
