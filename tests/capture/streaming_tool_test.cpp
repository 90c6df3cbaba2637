/*
 * Checks how the streaming tool's path is found, by number through StreamingToolPathFor (0 for
 * VLC, 1 for GetASFStream) and through PresetStreamingToolPath and StreamingToolPath, which put
 * VLC first. StreamingToolPath returns a reference to a value shared by the whole process, so
 * SetUp gives it a known start. The fake desktop supplies the entries and programs a test adds.
 */
#include "capture/streaming_tool.h"

#include "support/fake_desktop.h"
#include "support/readable_values.h"

#include <QFile>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

class StreamingToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A leftover value, so that an empty or new path later shows that the preset has discarded
        // it.
        StreamingToolPath() = QStringLiteral("stale");
        // The machine's own VLC stays out of sight.
        env.set("PATH", desktop.path("bin").toLocal8Bit());
    }
    // The folder name holds a space and the command has further arguments, so the lookup must
    // honour the quotes and keep the program's path alone.
    void addVlc() {
        const QString vlc = desktop.addRecordingProgram("vlc", desktop.path("opt/video lan/vlc"));
        desktop.addApplication("org.videolan.vlc.desktop", "VLC media player 3.0.18",
                               "\"" + vlc + "\" --started-from-file %U");
    }
    void addGetAsfStream() {
        // The entry starts getasf, yet the path expected is StreamGet in the same folder: the
        // entry gives the folder, and the file name is fixed.
        const QString tool =
            desktop.addRecordingProgram("getasf", desktop.path("opt/Get ASF/getasf"));
        desktop.addApplication("getasf.desktop", "GetASFStream 2", "\"" + tool + "\" %f");
    }
    test::FakeDesktop desktop;
    test::ScopedEnv env;
};

TEST_F(StreamingToolTest, NoToolLeavesNoPath) {
    PresetStreamingToolPath();
    EXPECT_EQ(StreamingToolPath(), "");
    // The capture's own lookup keeps the tool's name without a folder.
    EXPECT_EQ(StreamingToolPathFor(0), "/vlc");
    EXPECT_EQ(StreamingToolPathFor(1), "/StreamGet");
    // A number that belongs to neither tool gives no path at all.
    EXPECT_EQ(StreamingToolPathFor(2), "");
}

TEST_F(StreamingToolTest, GetAsfStreamWhenVlcIsMissing) {
    addGetAsfStream();
    PresetStreamingToolPath();
    EXPECT_EQ(StreamingToolPath(), desktop.path("opt/Get ASF/StreamGet"));
    EXPECT_EQ(StreamingToolPathFor(1), desktop.path("opt/Get ASF/StreamGet"));
}

TEST_F(StreamingToolTest, VlcComesFirst) {
    addGetAsfStream();
    addVlc();
    PresetStreamingToolPath();
    EXPECT_EQ(StreamingToolPath(), desktop.path("opt/video lan/vlc"));
    EXPECT_EQ(StreamingToolPathFor(0), desktop.path("opt/video lan/vlc"));
}

TEST_F(StreamingToolTest, VlcWithoutADesktopEntryIsFoundOnPath) {
    // VLC's command-line package installs the program alone.
    const QString vlc = desktop.addRecordingProgram("vlc");
    EXPECT_EQ(StreamingToolPathFor(0), vlc);
    PresetStreamingToolPath();
    EXPECT_EQ(StreamingToolPath(), vlc);
}

TEST_F(StreamingToolTest, TheToolIsLookedForWhenItsPathIsAskedFor) {
    PresetStreamingToolPath();
    addVlc();
    // The preset ran before VLC was added, so this read has to do the search itself.
    EXPECT_EQ(StreamingToolPath(), desktop.path("opt/video lan/vlc"));
    // Once found, the run keeps it.
    addGetAsfStream();
    ASSERT_TRUE(QFile::remove(desktop.path("data/applications/org.videolan.vlc.desktop")));
    EXPECT_EQ(StreamingToolPath(), desktop.path("opt/video lan/vlc"));
    // Only a new preset drops the kept path; with VLC's entry gone, GetASFStream is next.
    PresetStreamingToolPath();
    EXPECT_EQ(StreamingToolPath(), desktop.path("opt/Get ASF/StreamGet"));
}

} // namespace
} // namespace quarrix
