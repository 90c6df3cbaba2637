#include "capture/media_signature.h"

namespace quarrix {
namespace {

const QByteArray kAsfHeaderGuid("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C",
                                16);

bool mpegAudioSync(const QByteArray& head) {
    if (head.size() < 4)
        return false;
    const auto b0 = static_cast<quint8>(head[0]);
    const auto b1 = static_cast<quint8>(head[1]);
    const auto b2 = static_cast<quint8>(head[2]);
    if (b0 != 0xFF || (b1 & 0xE0) != 0xE0)
        return false;
    // ADTS: the layer bits are 00 and the profile any.
    if ((b1 & 0xF6) == 0xF0)
        return true;
    // MPEG audio: a known version and layer, a bit rate index that is neither free nor bad, a
    // known sampling rate.
    const int version = (b1 >> 3) & 3;
    const int layer = (b1 >> 1) & 3;
    const int bitRate = b2 >> 4;
    const int rate = (b2 >> 2) & 3;
    return version != 1 && layer != 0 && bitRate != 0 && bitRate != 15 && rate != 3;
}

// The file type box comes first and is short: its size field, not text that happens to hold "ftyp".
bool ftypSizeFits(const QByteArray& head) {
    const quint32 size = (quint32(quint8(head[0])) << 24) | (quint32(quint8(head[1])) << 16) |
                         (quint32(quint8(head[2])) << 8) | quint32(quint8(head[3]));
    return size >= 8 && size <= 4096;
}

} // namespace

QString VlcDemuxForHead(const QByteArray& head) {
    if (head.startsWith(kAsfHeaderGuid))
        return QStringLiteral("asf");
    if (head.startsWith("OggS"))
        return QStringLiteral("ogg");
    if (head.size() >= 12 && head.mid(4, 4) == "ftyp" && ftypSizeFits(head))
        return QStringLiteral("mp4");
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE")
        return QStringLiteral("wav");
    if (head.startsWith("fLaC"))
        return QStringLiteral("flacsys");
    // The tag is skipped by VLC itself; whatever follows it is read as MPEG audio or not at all.
    if (head.size() >= 10 && head.startsWith("ID3"))
        return QStringLiteral("es");
    return mpegAudioSync(head) ? QStringLiteral("es") : QString();
}

} // namespace quarrix
