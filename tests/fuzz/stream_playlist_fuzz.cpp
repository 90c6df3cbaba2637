// The first bytes of a stream or a playlist page, as the capture reads them: whatever they hold, an
// address taken from them is a network stream's (never a file's, never with a control character),
// a text that is no playlist names none, and a text VLC would read as a playlist gets no demuxer.
#include "capture/media_signature.h"
#include "capture/stream_address.h"
#include "fuzz/property_failure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace quarrix;

using quarrix::fuzz::fail;

bool isNetworkStream(const QString& address) {
    for (const char* scheme : {"mms://", "mmsh://", "http://", "https://", "rtsp://"}) {
        if (address.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void checkAddress(const QString& text, const QByteArray& contentType) {
    const QString address = StreamAddressIn(text, contentType);
    if (address.isEmpty())
        return;
    if (!IsPlaylistText(text, contentType))
        fail("an address from a text that is no playlist", address);
    if (!isNetworkStream(address))
        fail("not a network stream", address);
    for (const QChar c : address) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            fail("a control character in the address", address);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QByteArray& contentType :
         {QByteArray(), QByteArray("text/html; charset=UTF-8"), QByteArray("video/x-ms-asf")}) {
        checkAddress(PlaylistText(bytes, contentType), contentType);
    }
    const QString demux = VlcDemuxForHead(bytes);
    static const QStringList kDemuxers{"", "asf", "ogg", "mp4", "wav", "flacsys", "es"};
    if (!kDemuxers.contains(demux))
        fail("an unknown demuxer", demux);
    for (const char* textStart : {"<", "#", "[", "\xEF\xBB\xBF", "http", "file:", "mms"}) {
        if (!demux.isEmpty() && bytes.startsWith(textStart))
            fail("a text taken for media", demux);
    }
    return 0;
}
