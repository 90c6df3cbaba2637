/*
 * Pins the argument list handed to VLC for a capture: the address first, then the output chain,
 * then a quit item when the stream is copied. VlcCaptureArguments compares the extensions of
 * address and save file to choose between copying and transcoding, and the quoting tests keep a
 * hostile name within one value.
 */
#include "capture/vlc_arguments.h"

#include "support/readable_values.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

// The extensions match without regard to letter case: "WMA" and "wma" give a plain copy.
TEST(VlcArgumentsTest, TheSameExtensionCopiesTheStreamAndEndsWithTheQuitItem) {
    EXPECT_EQ(VlcCaptureArguments("http://h/x.WMA", "/save/x.wma"),
              (QStringList{"http://h/x.WMA", "--sout",
                           "#std{access=file,mux=raw,dst=\"/save/x.wma\"}", "vlc://quit"}));
}

TEST(VlcArgumentsTest, AnotherExtensionTranscodesToMp3WithoutAQuitItem) {
    const QString transcode =
        "#transcode{acodec=mp3,channels=2,ab=192}:std{access=file,mux=raw,dst=\"/save/x.mp3\"}";
    EXPECT_EQ(VlcCaptureArguments("mms://h/x.wma", "/save/x.mp3"),
              (QStringList{"mms://h/x.wma", "--sout", transcode}));
    // A query after the extension makes it another one.
    EXPECT_EQ(VlcCaptureArguments("http://h/x.wma?x=1", "/save/x.wma").size(), 3);
}

// Inside the quotes only the quote marks and the backslash are escaped; braces, commas and
// semicolons pass as they are.
TEST(VlcArgumentsTest, TheSaveFileIsOneValueWhateverItHolds) {
    EXPECT_EQ(VlcOptionValue(R"(/s/a "b" 'c' {d},} \e $(x);--sout.mp3)"),
              R"("/s/a \"b\" \'c\' {d},} \\e $(x);--sout.mp3")");
    // The address goes encoded, as VLC opens it, and stays one item.
    const QStringList arguments =
        VlcCaptureArguments(R"(http://h/a "b" --sout=x;rm -rf ~ $(id).mp3)", "/s/a.mp3");
    EXPECT_EQ(arguments.first(), "http://h/a%20%22b%22%20--sout=x;rm%20-rf%20~%20$(id).mp3");
    EXPECT_EQ(arguments.size(), 4);
}

} // namespace
} // namespace quarrix
