#include "core/program_folder.h"
#include "desktop/about_box_model.h"
#include "desktop/shipped_files.h"
#include "support/recording_desktop.h"
#include "support/scripted_ports.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

TEST(AboutBox, VersionLabelWritesWholeNumbers) {
    const struct {
        const char* version;
        const char* label;
    } cases[] = {
        {"1.2.3", "バージョン　1.2.3"},
        {"0.0.8", "バージョン　0.0.8"},
        {"0.08.010", "バージョン　0.8.10"},
        {"2", "バージョン　2.0.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionLabel(QString::fromUtf8(c.version)), QString::fromUtf8(c.label));
    AboutBoxModel model;
    EXPECT_EQ(model.Caption, QStringLiteral("Quarrixのバージョン情報"));
    EXPECT_EQ(model.lblVersion, VersionLabel(QStringLiteral(QUARRIX_VERSION)));
}

TEST(AboutBox, LinksGoToTheDesktop) {
    QTemporaryDir programFolder;
    ASSERT_TRUE(programFolder.isValid());
    SetProgramFolderOverride(programFolder.path());
    test::RecordingDesktop desktop;
    AboutBoxModel model;
    model.lblUrl_Click();
    model.lblMail_Click();
    model.lblRecord_Click();
    ASSERT_EQ(desktop.opened.size(), 3);
    EXPECT_EQ(desktop.opened[0], model.lblUrl);
    EXPECT_EQ(desktop.opened[1], QStringLiteral("mailto:") + model.lblMail);
    // Not shipped beside the test: asked for in the program's folder, where the desktop reports it.
    EXPECT_EQ(desktop.opened[2], programFolder.path() + QStringLiteral("/変更履歴.txt"));
    SetProgramFolderOverride(QString());
}

TEST(AboutBox, SystemInformationStartsTheProgramFoundOrSaysItCannot) {
    const struct {
        const char* name;
        const char* command; // what the lookup answers
        bool startSucceeds;
        const char* started; // "" when nothing may be started
        bool message;
    } cases[] = {
        {"found", "/usr/bin/hardinfo --flag", true, "/usr/bin/hardinfo", false},
        {"quoted path", "\"/opt/sys info/si\" -x", true, "/opt/sys info/si", false},
        {"found but gone", "/missing/program", false, "/missing/program", true},
        {"nothing installed", "", true, "", true},
    };
    for (const auto& c : cases) {
        test::RecordingDesktop desktop;
        desktop.startSucceeds = c.startSucceeds;
        test::ScriptedMessages messages;
        QString askedFor;
        const bool started = StartSysInfo([&](const QString& names) {
            askedFor = names;
            return QString::fromUtf8(c.command);
        });
        EXPECT_EQ(askedFor, SystemInformationDisplayNames) << c.name;
        EXPECT_EQ(started, !c.message) << c.name;
        EXPECT_EQ(desktop.started.join(QString()), QString::fromUtf8(c.started)) << c.name;
        ASSERT_EQ(messages.shown.size(), c.message ? 1 : 0) << c.name;
        if (c.message) {
            EXPECT_EQ(messages.shown[0].text, QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません"));
            EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
        }
    }
}

TEST(ShippedFiles, TheProgramFolderComesFirstThenTheExecutableThenTheDataFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir dir(root.path());
    for (const char* folder : {"program", "prefix/bin", "prefix/share/quarrix/help"})
        ASSERT_TRUE(dir.mkpath(QString::fromUtf8(folder)));
    const auto touch = [&](const QString& path) {
        QFile file(dir.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString executable = dir.filePath(QStringLiteral("prefix/bin"));

    touch(QStringLiteral("prefix/share/quarrix/help/index.html"));
    EXPECT_EQ(ShippedFilePathIn(QStringLiteral("help/index.html"), program, executable),
              dir.filePath(QStringLiteral("prefix/share/quarrix/help/index.html")));
    touch(QStringLiteral("prefix/bin/変更履歴.txt"));
    EXPECT_EQ(ShippedFilePathIn(ChangeHistoryFileName, program, executable),
              dir.filePath(QStringLiteral("prefix/bin/変更履歴.txt")));
    touch(QStringLiteral("program/変更履歴.txt"));
    EXPECT_EQ(ShippedFilePathIn(ChangeHistoryFileName, program, executable),
              dir.filePath(QStringLiteral("program/変更履歴.txt")));
    EXPECT_EQ(ShippedFilePathIn(QStringLiteral("help/patterns.html"), program, executable),
              QString());
}

} // namespace
} // namespace quarrix
