/*
 * Checks which VLC demuxer name is chosen from the first bytes of a stream. Known containers give
 * a name, while playlists, web pages, damaged headers and heads that are too short give an empty
 * string.
 */
#include "capture/media_signature.h"

#include "support/readable_values.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

// Pads with zero bytes up to `padTo`; a longer list is not cut.
QByteArray bytes(std::initializer_list<int> values, qsizetype padTo = 16) {
    QByteArray out;
    for (const int v : values)
        out.append(static_cast<char>(v));
    return out.leftJustified(padTo, '\0');
}

TEST(MediaSignatureTest, EachContainerByItsOwnSignatureAndTextNever) {
    // The refused "free bit rate", "bad bit rate" and "reserved version" rows each differ from the
    // accepted "mpeg layer 3" in one byte. The RIFF rows pass their length because the text holds
    // zero bytes, at which a plain C string would end.
    const struct {
        const char* name;
        QByteArray head;
        const char* demux;
    } cases[] = {
        {"asf",
         bytes({0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62,
                0xCE, 0x6C}),
         "asf"},
        {"ogg", QByteArray("OggS").leftJustified(16, '\0'), "ogg"},
        {"mp4", bytes({0, 0, 0, 0x20, 'f', 't', 'y', 'p', 'M', '4', 'A', ' '}), "mp4"},
        {"wav", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16), "wav"},
        {"flac", QByteArray("fLaC").leftJustified(16, '\0'), "flacsys"},
        {"id3", QByteArray("ID3\x03\0\0\0\0\0\0", 10), "es"},
        {"mpeg layer 3", bytes({0xFF, 0xFB, 0x90, 0x64}), "es"},
        {"adts", bytes({0xFF, 0xF1, 0x50, 0x80}), "es"},
        {"free bit rate", bytes({0xFF, 0xFB, 0x00, 0x64}), ""},
        {"bad bit rate", bytes({0xFF, 0xFB, 0xF0, 0x64}), ""},
        {"reserved version", bytes({0xFF, 0xEB, 0x90, 0x64}), ""},
        {"riff without wave", QByteArray("RIFF\x24\0\0\0AVI LIST", 16), ""},
        {"text holding ftyp", QByteArray("<ASXftyp version=\"3.0\">"), ""},
        {"m3u", QByteArray("#EXTM3U\nfile:///etc/passwd\n"), ""},
        {"asx", QByteArray("<asx><ref href=\"http://h/a.wma\"/></asx>"), ""},
        {"html", QByteArray("<!DOCTYPE html><html>"), ""},
        {"empty", QByteArray(), ""},
        {"short id3", QByteArray("ID3"), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VlcDemuxForHead(c.head), c.demux) << c.name;
}

} // namespace
} // namespace quarrix
