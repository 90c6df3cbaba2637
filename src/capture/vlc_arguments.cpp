#include "capture/vlc_arguments.h"

#include "files/file_operations.h"

namespace quarrix {
namespace {

constexpr int kMp3BitRate = 192;

// A file destination written at the first level of the chain: a value nested one level deeper
// (duplicate{dst=std{...}}) is scanned for its closing brace without regard to quotes, so a "}" in
// the file name would end it early.
QString fileOutput(const VlcCaptureInput& input) {
    return QStringLiteral("std{access=file,mux=") + VlcMuxFor(input.saveFile) +
           QStringLiteral(",dst=") + VlcOptionValue(input.outputFile) + u'}';
}

} // namespace

QStringList VlcInterfaceArguments() {
    return {QStringLiteral("-I"),
            QStringLiteral("rc"),
            QStringLiteral("-A"),
            QStringLiteral("dummy"),
            QStringLiteral("--no-sub-autodetect-file"),
            QStringLiteral("--no-metadata-network-access")};
}

QStringList VlcCaptureArguments(const VlcCaptureInput& input) {
    // A forced demuxer also refuses a stream that a stream filter turned into a playlist.
    const QStringList opening{QStringLiteral("--demux=") + input.demux, input.item,
                              QStringLiteral("--sout")};
    if (ExtensionOf(input.saveFile)
            .compare(ExtensionOf(input.source.trimmed()), Qt::CaseInsensitive) == 0) {
        // The legacy end item "vlc:quit" is read as a file name and empties the capture.
        return opening + QStringList{u'#' + fileOutput(input), QStringLiteral("vlc://quit")};
    }
    return opening +
           QStringList{QStringLiteral("#transcode{acodec=mp3,channels=2,ab=%1}:").arg(kMp3BitRate) +
                       fileOutput(input)};
}

QString VlcMuxFor(const QString& saveFile) {
    const QString extension = ExtensionOf(saveFile).toLower();
    if (extension == u".wma" || extension == u".wmv" || extension == u".asf")
        return QStringLiteral("asf");
    if (extension == u".ogg")
        return QStringLiteral("ogg");
    if (extension == u".mp4" || extension == u".m4a")
        return QStringLiteral("mp4");
    return QStringLiteral("raw");
}

QString VlcOptionValue(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += u'"';
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"' || c == u'\'')
            escaped += u'\\';
        escaped += c;
    }
    escaped += u'"';
    return escaped;
}

} // namespace quarrix
