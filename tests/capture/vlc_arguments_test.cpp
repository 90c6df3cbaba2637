/*
 * Checks the argument lists made for VLC as plain text, without running it: copying or
 * transcoding, the container, the quoting of paths and the interface options. The input helper
 * keeps the fed item, the demuxer and the output file constant, so the tests vary the source and
 * the save name.
 */
#include "capture/vlc_arguments.h"

#include "support/readable_values.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

// The save name decides the format while VLC writes to outputFile, so the expected destination is
// .part.wma even when the save name ends in .mp3.
VlcCaptureInput input(const QString& source, const QString& saveFile) {
    return {.source = source,
            .item = "fd://7",
            .demux = "asf",
            .saveFile = saveFile,
            .outputFile = "/save/.part.wma"};
}

TEST(VlcArgumentsTest, TheSameExtensionCopiesTheFedStreamAndEndsWithTheQuitItem) {
    // Extensions are compared without regard to case: .WMA and .wma count as the same, so nothing
    // is transcoded.
    EXPECT_EQ(VlcCaptureArguments(input("http://h/x.WMA", "/save/x.wma")),
              (QStringList{"--demux=asf", "fd://7", "--sout",
                           "#std{access=file,mux=asf,dst=\"/save/.part.wma\"}", "vlc://quit"}));
}

TEST(VlcArgumentsTest, AnotherExtensionTranscodesToMp3WithoutAQuitItem) {
    const QString transcode = "#transcode{acodec=mp3,channels=2,ab=192}:std{access=file,mux=raw,"
                              "dst=\"/save/.part.wma\"}";
    EXPECT_EQ(VlcCaptureArguments(input("mms://h/x.wma", "/save/x.mp3")),
              (QStringList{"--demux=asf", "fd://7", "--sout", transcode}));
    // A query after the extension makes it another one.
    EXPECT_EQ(VlcCaptureArguments(input("http://h/x.wma?x=1", "/save/x.wma")).size(), 4);
}

TEST(VlcArgumentsTest, TheContainerFitsTheSaveName) {
    const struct {
        const char* saveFile;
        const char* mux;
    } cases[] = {
        {"/s/a.mp3", "raw"}, {"/s/a.wma", "asf"}, {"/s/a.WMV", "asf"},
        {"/s/a.asf", "asf"}, {"/s/a.ogg", "ogg"}, {"/s/a.m4a", "mp4"},
        {"/s/a.mp4", "mp4"}, {"/s/a.aac", "raw"}, {"/s/a", "raw"},
    };
    // A save name without an extension falls back to raw.
    for (const auto& c : cases) {
        EXPECT_EQ(VlcMuxFor(c.saveFile), c.mux) << c.saveFile;
        // The comma closes the value, so a longer container name with the same beginning would not
        // pass.
        EXPECT_TRUE(VlcCaptureArguments(input("http://h/x.mp3", c.saveFile))
                        .join(' ')
                        .contains(QStringLiteral("mux=%1,").arg(c.mux)))
            << c.saveFile;
    }
}

TEST(VlcArgumentsTest, TheSaveFileIsOneValueWhateverItHolds) {
    // Quotes of both kinds and the backslash get a backslash in front; braces, commas and
    // semicolons stay as they are inside the outer quotes.
    EXPECT_EQ(VlcOptionValue(R"(/s/a "b" 'c' {d},} \e $(x);--sout.mp3)"),
              R"("/s/a \"b\" \'c\' {d},} \\e $(x);--sout.mp3")");
}

TEST(VlcArgumentsTest, VlcSeeksNoFilesBesideItsInputAndNoArtOnTheNetwork) {
    const QStringList arguments = VlcInterfaceArguments();
    // These four are checked in order, the two below for presence alone.
    EXPECT_EQ(arguments.mid(0, 4), (QStringList{"-I", "rc", "-A", "dummy"}));
    EXPECT_TRUE(arguments.contains("--no-metadata-network-access"));
    EXPECT_TRUE(arguments.contains("--no-sub-autodetect-file"));
}

} // namespace
} // namespace quarrix
