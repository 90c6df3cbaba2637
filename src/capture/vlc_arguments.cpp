#include "capture/vlc_arguments.h"

#include "files/file_operations.h"

#include <QUrl>

namespace quarrix {
namespace {

constexpr int kMp3BitRate = 192;

// A file destination written at the first level of the chain: a value nested one level deeper
// (duplicate{dst=std{...}}) is scanned for its closing brace without regard to quotes, so a "}" in
// the file name would end it early.
QString fileOutput(const QString& saveFile) {
    return QStringLiteral("std{access=file,mux=raw,dst=") + VlcOptionValue(saveFile) + u'}';
}

// VLC opens only addresses in their encoded form: a blank or a quote in a link as written would
// make it give up without a request.
QString encodedAddress(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    return url.isValid() && !url.scheme().isEmpty() ? url.toString(QUrl::FullyEncoded) : address;
}

} // namespace

QStringList VlcInterfaceArguments() {
    return {QStringLiteral("-I"), QStringLiteral("rc"), QStringLiteral("-A"),
            QStringLiteral("dummy")};
}

QStringList VlcCaptureArguments(const QString& source, const QString& saveFile) {
    const QString sourceItem = encodedAddress(source.trimmed());
    if (ExtensionOf(saveFile).compare(ExtensionOf(source.trimmed()), Qt::CaseInsensitive) == 0) {
        // The legacy end item "vlc:quit" is read as a file name and empties the capture.
        return {sourceItem, QStringLiteral("--sout"), u'#' + fileOutput(saveFile),
                QStringLiteral("vlc://quit")};
    }
    return {sourceItem, QStringLiteral("--sout"),
            QStringLiteral("#transcode{acodec=mp3,channels=2,ab=%1}:").arg(kMp3BitRate) +
                fileOutput(saveFile)};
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
