/*
 * Drives the model behind the settings dialog without a window. The dialog tests fill an
 * AppSettings, build the model over it with an install lookup, mostly call Form_Load to fill the
 * controls, and then set controls the way a user would. The controls hold their own values until
 * cmdClose_Click copies them into the settings; the date prefix box and its format write through
 * at once. Tool captions come from the lookup, which is either a fixed answer or
 * FindUninstallString run against a fake desktop.
 */
#include "sitelist/setting_dialog_model.h"

#include "core/program_folder.h"
#include "platform/desktop_entries.h"
#include "support/fake_desktop.h"
#include "support/qt_printers.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_ports.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// Answers the lookup with the tools' commands; "" stands for a tool that is not installed.
UninstallLookup installed(QString vlc, QString getAsfStream) {
    // The strings are captured by value because the lambda outlives this call: kBothTools keeps it
    // for the whole run, long after the arguments are gone.
    return [vlc, getAsfStream](const QString& names) {
        if (names == VlcDisplayNames)
            return vlc;
        if (names == GetAsfStreamDisplayNames)
            return getAsfStream;
        // Names that belong to neither tool get the same answer as a tool that is not installed.
        return QString();
    };
}

// The second command is quoted, contains a space and carries an argument, so reading its folder
// takes more than cutting at the first blank. The display name lists are read only when the lookup
// is called, so building this constant does not depend on them being initialised first.
const UninstallLookup kBothTools =
    installed(QStringLiteral("/opt/vlc/vlc"), QStringLiteral("\"/opt/Get ASF/StreamGet\" -x"));

// The sign takes the first column and the number is right-aligned in the other two, with a blank
// instead of a plus sign. The index is the offset plus 12: item 3 is -9, item 21 is 9.
TEST(GmtDiffItems, AreThreeCharactersWideAndReadBackAsTheirNumbers) {
    const QStringList items = GmtDiffItems();
    ASSERT_EQ(items.size(), 25);
    EXPECT_EQ(items.first(), QStringLiteral("-12"));
    EXPECT_EQ(items.at(3), QStringLiteral("- 9"));
    EXPECT_EQ(items.at(12), QStringLiteral("  0"));
    EXPECT_EQ(items.at(21), QStringLiteral("  9"));
    EXPECT_EQ(items.last(), QStringLiteral(" 12"));
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items.at(i).size(), 3) << i;
        // "- 9" has a blank between sign and digit, which a plain QString::toInt would reject, so
        // reading the text back needs its own function.
        EXPECT_EQ(GmtDiffValue(items.at(i)), i - 12) << i;
    }
}

TEST(SettingDialogModel, OpensFilledFromTheSettings) {
    AppSettings settings;
    settings.defaultSavePath = QStringLiteral("save/radio");
    settings.openFolder = 0;
    settings.vlcShow = 1;
    settings.gmtUse = 1;
    settings.gmtDiff = 9;
    settings.vlcWmaToMp3 = 0;
    settings.streamingTool = 1;
    settings.autoClose = 1;
    settings.addDate = 0;
    settings.addDateFormat = QStringLiteral("yyyymmdd_");
    SettingDialogModel model(settings, kBothTools);
    model.Form_Load();

    EXPECT_EQ(model.txtDefaultSavePath.text(), QStringLiteral("save/radio"));
    EXPECT_FALSE(model.chkOpenFolder.checked());
    EXPECT_TRUE(model.ChkVLCShow.checked());
    // The box stays hidden even though its setting is 1; it is still loaded, because closing
    // writes its state back.
    EXPECT_FALSE(model.ChkVLCShow.visible());
    EXPECT_TRUE(model.ChkGMTDate.checked());
    // Each frame follows its box: gmtUse 1 shows the time difference, addDate 0 hides the date
    // format. The hidden format is filled in all the same, so it is there when the box gets
    // checked.
    EXPECT_TRUE(model.frGmtDiff.visible());
    EXPECT_EQ(model.cmbGmtDiff.text(), QStringLiteral("  9"));
    EXPECT_EQ(model.cmbGmtDiff.items(), GmtDiffItems());
    EXPECT_FALSE(model.ChkWmaToMp3.checked());
    EXPECT_TRUE(model.ChkAutoClose.checked());
    EXPECT_FALSE(model.chkAddDate.checked());
    EXPECT_FALSE(model.frAddDateFormat.visible());
    EXPECT_EQ(model.txtAddDateFormat.text(), QStringLiteral("yyyymmdd_"));

    // The caption shows the folder of the command, not the command: "/opt/vlc/vlc" gives /opt/vlc,
    // and for the quoted command the quotes, the program name and "-x" are dropped while the blank
    // inside the folder stays.
    EXPECT_EQ(model.OptStreaming[0].caption(), QStringLiteral("VLC media player（/opt/vlc）"));
    EXPECT_EQ(model.OptStreaming[1].caption(), QStringLiteral("GetASFStream（/opt/Get ASF）"));
    EXPECT_TRUE(model.OptStreaming[0].enabled());
    EXPECT_TRUE(model.OptStreaming[1].enabled());
    EXPECT_FALSE(model.OptStreaming[0].checked());
    EXPECT_TRUE(model.OptStreaming[1].checked());
    EXPECT_EQ(model.selectedTool(), 1);
}

TEST(SettingDialogModel, CloseTakesTheValuesOver) {
    AppSettings settings;
    settings.vlcShow = 1;
    SettingDialogModel model(settings, kBothTools);
    model.Form_Load();
    model.txtDefaultSavePath.setText(QStringLiteral("/music"));
    model.chkOpenFolder.setChecked(false);
    model.ChkGMTDate.setChecked(true);
    model.ChkWmaToMp3.setChecked(false);
    model.ChkAutoClose.setChecked(true);
    model.cmbGmtDiff.setText(QStringLiteral("- 5"));
    // Form_Load had chosen option 0 from the default streamingTool; choosing the other one must
    // clear it.
    model.OptStreaming[1].setChecked(true);
    EXPECT_FALSE(model.OptStreaming[0].checked());

    // Nothing is taken over before "閉じる".
    EXPECT_EQ(settings.gmtDiff, 9);
    EXPECT_EQ(settings.streamingTool, 0);
    // The model writes into the AppSettings it was built on, so that object has to outlive the
    // model.
    model.cmdClose_Click();
    EXPECT_EQ(settings.defaultSavePath, QStringLiteral("/music"));
    EXPECT_EQ(settings.openFolder, 0);
    EXPECT_EQ(settings.vlcShow, 1); // the hidden box writes back what it was given
    EXPECT_EQ(settings.gmtUse, 1);
    EXPECT_EQ(settings.gmtDiff, -5);
    EXPECT_EQ(settings.vlcWmaToMp3, 0);
    EXPECT_EQ(settings.autoClose, 1);
    EXPECT_EQ(settings.streamingTool, 1);
}

TEST(SettingDialogModel, TheDatePrefixTakesEffectAtOnce) {
    AppSettings settings;
    settings.addDate = 1;
    SettingDialogModel model(settings, kBothTools);
    model.Form_Load();
    EXPECT_TRUE(model.frAddDateFormat.visible());

    model.chkAddDate.setChecked(false);
    EXPECT_EQ(settings.addDate, 0);
    EXPECT_FALSE(model.frAddDateFormat.visible());
    // The format is stored even while its frame is hidden: storing depends on the text changing,
    // not on what is visible.
    model.txtAddDateFormat.setText(QStringLiteral("yymmdd-"));
    EXPECT_EQ(settings.addDateFormat, QStringLiteral("yymmdd-"));
    model.ChkGMTDate.setChecked(true);
    EXPECT_TRUE(model.frGmtDiff.visible());
    EXPECT_EQ(settings.gmtUse, 0); // the rest waits for "閉じる"
}

TEST(SettingDialogModel, TheDateFormatRefusesNineCharactersWithAMessage) {
    AppSettings settings;
    SettingDialogModel model(settings, kBothTools);
    test::ScriptedMessages messages;
    // Form_Load is not needed here, since the answer depends on the character alone. Each refused
    // key brings up one message, so nine characters give nine messages, and the accepted ones
    // below must leave that count as it is.
    for (const QChar refused : QStringLiteral("/:*?\"|<>\\")) {
        EXPECT_FALSE(model.txtAddDateFormat_KeyPress(refused)) << QString(refused).toStdString();
    }
    ASSERT_EQ(messages.shown.size(), 9);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("[/:*?\"|<>\\] の各文字は使用不可"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Quarrix"));
    for (const QChar accepted : QStringLiteral("yd_-. 年")) {
        EXPECT_TRUE(model.txtAddDateFormat_KeyPress(accepted));
    }
    EXPECT_EQ(messages.shown.size(), 9);
}

TEST(SettingDialogModel, MissingToolsAreDisabledAndTheStoredToolIsKept) {
    // VLC is also looked for on PATH; here it holds nothing.
    const QTemporaryDir emptyPath;
    test::ScopedEnv env;
    // Otherwise a VLC on the machine running the tests would enable the first option in the
    // "neither installed" case.
    env.set("PATH", emptyPath.path().toLocal8Bit());
    // Each case gives the lookup and the stored tool number, then what to expect of option 0 and
    // option 1.
    const struct {
        const char* name;
        UninstallLookup lookup;
        int stored;
        bool enabled[2];
        bool checked[2];
    } cases[] = {
        {"neither installed", installed({}, {}), 1, {false, false}, {false, true}},
        {"only VLC",
         installed(QStringLiteral("/usr/bin/vlc"), {}),
         0,
         {true, false},
         {true, false}},
        {"a number without an option", kBothTools, 5, {true, true}, {false, false}},
    };
    for (const auto& c : cases) {
        AppSettings settings;
        settings.streamingTool = c.stored;
        SettingDialogModel model(settings, c.lookup);
        model.Form_Load();
        for (int tool = 0; tool < 2; ++tool) {
            EXPECT_EQ(model.OptStreaming[tool].enabled(), c.enabled[tool]) << c.name << tool;
            // The "not found" ending and the disabled state must agree: a caption has the ending
            // exactly when its option is disabled.
            EXPECT_EQ(model.OptStreaming[tool].caption().endsWith(u"（見つかりません）"),
                      !c.enabled[tool])
                << c.name;
            EXPECT_TRUE(model.OptStreaming[tool].caption().startsWith(
                tool == 0 ? u"VLC media player（" : u"GetASFStream（"))
                << c.name;
            // In the first case option 1 is disabled and still checked, because checking follows
            // the stored number and enabling follows the lookup.
            EXPECT_EQ(model.OptStreaming[tool].checked(), c.checked[tool]) << c.name << tool;
        }
        model.cmdClose_Click();
        // Closing must not replace a choice the dialog cannot offer. Stored 1 survives while its
        // tool is missing, and stored 5 survives because no option is checked that could overwrite
        // it.
        EXPECT_EQ(settings.streamingTool, c.stored) << c.name;
    }
}

TEST(SettingDialogModel, AnOptionIsChosenNeverCleared) {
    AppSettings settings;
    SettingDialogModel model(settings, kBothTools);
    model.Form_Load();
    // If this cleared the option, the group would be left with no tool selected.
    model.OptStreaming[0].setChecked(false); // a click on the chosen option
    EXPECT_TRUE(model.OptStreaming[0].checked());
    EXPECT_EQ(model.selectedTool(), 0);
    model.OptStreaming[1].setChecked(true);
    EXPECT_EQ(model.selectedTool(), 1);
    EXPECT_FALSE(model.OptStreaming[0].checked());
}

TEST(SettingDialogModel, TheFolderButtonStoresTheChosenFolderRelativeToTheProgram) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/music/jazz")));
    // Relative save paths are resolved against this folder, so it is set before the model is used.
    SetProgramFolderOverride(program);
    test::ScriptedFileDialogs dialogs;
    AppSettings settings;
    settings.defaultSavePath = QStringLiteral("music");
    SettingDialogModel model(settings, kBothTools);
    model.Form_Load();

    // One answer for two clicks: the second click finds none left, which counts as cancelling.
    dialogs.folders = {program + QStringLiteral("/music/jazz/")};
    model.cmdSaveFolderPath_Click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("保存フォルダの指定"));
    // The stored "music" is relative, but the dialog has to start in a full path, so the program
    // folder is put in front.
    EXPECT_EQ(dialogs.shown[0].start, program + QStringLiteral("/music/"));
    // The way back drops the program folder and the closing slash: program/music/jazz/ becomes
    // music/jazz.
    EXPECT_EQ(model.txtDefaultSavePath.text(), QStringLiteral("music/jazz"));

    model.cmdSaveFolderPath_Click(); // cancelled
    EXPECT_EQ(model.txtDefaultSavePath.text(), QStringLiteral("music/jazz"));
    EXPECT_EQ(settings.defaultSavePath, QStringLiteral("music")); // until "閉じる"
    // The override applies to the whole process and would reach later tests.
    SetProgramFolderOverride(QString());
}

TEST(SettingDialogModel, ToolFoldersComeFromTheDesktopEntries) {
    test::FakeDesktop desktop;
    const QString vlc =
        desktop.addRecordingProgram(QStringLiteral("vlc"), desktop.path("tools/VideoLAN/vlc"));
    const QString streamGet = desktop.addRecordingProgram(
        QStringLiteral("StreamGet"), desktop.path("tools/Get ASF Stream/StreamGet"));
    // The launch arguments after the program must not end up in the folder shown.
    desktop.addApplication(QStringLiteral("vlc.desktop"), QStringLiteral("VLC media player"),
                           vlc + QStringLiteral(" --started-from-file %U"));
    // The entry's name has a trailing "2" and must still be found. Only %1 is filled in by arg();
    // %f is not one of its markers and stays in the command.
    desktop.addApplication(QStringLiteral("getasf.desktop"), QStringLiteral("GetASFStream 2"),
                           QStringLiteral("\"%1\" %f").arg(streamGet));
    AppSettings settings;
    SettingDialogModel model(settings, FindUninstallString);
    model.Form_Load();
    EXPECT_EQ(model.OptStreaming[0].caption(),
              "VLC media player（" + desktop.path("tools/VideoLAN") + "）");
    // The caption keeps the fixed tool name and not the entry's own "GetASFStream 2".
    EXPECT_EQ(model.OptStreaming[1].caption(),
              "GetASFStream（" + desktop.path("tools/Get ASF Stream") + "）");
}

TEST(SettingDialogModel, VlcWithoutADesktopEntryShowsItsFolderOnPath) {
    test::FakeDesktop desktop;
    // The program exists but no desktop entry names it, so only the search on PATH can find it.
    desktop.addRecordingProgram(QStringLiteral("vlc"), desktop.path("bin/vlc"));
    test::ScopedEnv env;
    env.set("PATH", desktop.path("bin").toLocal8Bit());
    AppSettings settings;
    SettingDialogModel model(settings, FindUninstallString);
    model.Form_Load();
    EXPECT_EQ(model.OptStreaming[0].caption(), "VLC media player（" + desktop.path("bin") + "）");
    EXPECT_TRUE(model.OptStreaming[0].enabled());
    EXPECT_FALSE(model.OptStreaming[1].enabled());
    EXPECT_EQ(model.OptStreaming[1].caption(), "GetASFStream（見つかりません）");
}

} // namespace
} // namespace quarrix
