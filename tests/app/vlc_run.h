#pragma once
// Unattended runs with Debian's VLC as the capture tool: a work folder everyone may enter, VLC
// (through the wrapper that lets root run it) under a desktop entry, a two-second mp3 tone made
// with it, and a save folder VLC may write to.
#include "program_process.h"
#include "support/test_vlc.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix::test {

class VlcRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        OpenToEveryone(work.path());
        const QString wrapper = WriteVlcWrapper(work.filePath("bin"));
        ASSERT_FALSE(wrapper.isEmpty())
            << "VLC is not installed (scripts/install-deps installs vlc-bin and vlc-plugin-base)";
        sound = ToneWithVlc(work.filePath("media"), 2, "mp3", "raw");
        ASSERT_FALSE(sound.isEmpty());
        save = work.filePath("save");
        QDir().mkpath(save);
        OpenToEveryone(save);
        home.addApplication("vlc", "VLC media player", wrapper + " %U");
    }

    QTemporaryDir work;
    QByteArray sound;
    QString save;
    ProgramHome home;
};

} // namespace quarrix::test
