/*
 * Checks the settings dialog's page for the program's own settings file, using a temporary program
 * folder. Values go from the saved settings into the rows on Form_Load and back on cmdClose_Click;
 * writing the file is a separate, later step. The saved settings and the overrides are shared by
 * the whole process, so the fixture resets them before and after each test.
 */
#include "sitelist/setting_dialog_model.h"

#include "core/program_folder.h"
#include "core/program_settings.h"
#include "support/qt_printers.h"
#include "support/scripted_ports.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// Finds nothing for whatever name it is asked, so tools installed on the machine cannot enter the
// model through this lookup.
const UninstallLookup noTools = [](const QString&) { return QString(); };

class ProgramSettingsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The folder has to be set before reading, or the settings would come from the program's
        // usual folder.
        SetProgramFolderOverride(folder.path());
        ClearProgramSettingOverrides();
        ReadProgramSettings();
    }
    void TearDown() override {
        ClearProgramSettingOverrides();
        // The last read comes after the folder is given back, so values from the temporary folder
        // do not reach later tests.
        SetProgramFolderOverride(QString());
        ReadProgramSettings();
    }
    QTemporaryDir folder;
    AppSettings settings;
};

TEST_F(ProgramSettingsPageTest, HasARowForEverySettingShownByItsKind) {
    SettingDialogModel model(settings, noTools);
    const auto& rows = model.programSettings.rows();
    const QList<ProgramSettingField> fields = ProgramSettingFields();
    // Stops here on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(rows.size(), size_t(fields.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const ProgramSettingRow& row = *rows[i];
        EXPECT_EQ(row.field.key, fields[qsizetype(i)].key);
        // A switch shows its check box and other kinds show the text box, so exactly one of the
        // two is visible in a row.
        const bool isSwitch = fields[qsizetype(i)].kind == ProgramSettingKind::Switch;
        EXPECT_EQ(row.check.visible(), isSwitch) << row.field.key.toStdString();
        EXPECT_EQ(row.value.visible(), !isSwitch) << row.field.key.toStdString();
        EXPECT_EQ(row.value.toolTip(), fields[qsizetype(i)].meaning);
        EXPECT_EQ(row.value.name(), QStringLiteral("txtSetting(") + row.field.key + u')');
    }
    EXPECT_EQ(model.programSettings.caption(), QStringLiteral("quarrix.conf"));
}

TEST_F(ProgramSettingsPageTest, OpensWithTheFilesValuesNotThisRunsOverrides) {
    savedProgramSettings().captureLimitMinutes = 1.5;
    savedProgramSettings().reportFile = QStringLiteral("nightly.json");
    // An empty result means the override was accepted. It gives this run 9 while the saved value
    // stays 1.5; showing 9 in the dialog would let closing it save a value meant for one run.
    ASSERT_EQ(OverrideProgramSetting(QStringLiteral("capture limit"), QStringLiteral("9")),
              QString());
    SettingDialogModel model(settings, noTools);
    model.Form_Load();
    EXPECT_EQ(model.programSettings.row(QStringLiteral("capture limit"))->value.text(),
              QStringLiteral("1.5"));
    EXPECT_EQ(model.programSettings.row(QStringLiteral("report"))->value.text(),
              QStringLiteral("nightly.json"));
}

TEST_F(ProgramSettingsPageTest, CloseTakesGoodValuesAndSaysWhichCouldNotBeUsed) {
    savedProgramSettings().captureLimitMinutes = 4;
    SettingDialogModel model(settings, noTools);
    model.Form_Load();
    test::ScriptedMessages messages;
    model.programSettings.row(QStringLiteral("report"))->value.setText(QStringLiteral("r.json"));
    // Sets a bad value beside a good one: the good one must be taken all the same, and the single
    // message must name the bad one.
    model.programSettings.row(QStringLiteral("capture limit"))->value.setText(QStringLiteral("x"));
    model.cmdClose_Click();
    EXPECT_EQ(savedProgramSettings().reportFile, QStringLiteral("r.json"));
    EXPECT_EQ(savedProgramSettings().captureLimitMinutes, 4) << "a bad value keeps the old one";
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.contains(
        QStringLiteral("capture limit: \"x\" is not a number from 0 to 1000000")))
        << messages.shown[0].text.toStdString();

    // Nothing is written here; the program writes the file when it closes.
    EXPECT_FALSE(QFileInfo::exists(ProgramSettingsFilePath()));
    // Writing and then reading again shows that the value reached the file and was not merely left
    // in memory.
    ASSERT_TRUE(WriteProgramSettingsIfChanged());
    ReadProgramSettings();
    EXPECT_EQ(savedProgramSettings().reportFile, QStringLiteral("r.json"));
}

// Leaves out cmdClose_Click, the step that takes the rows over, so the typed text stays in its box
// and the saved setting keeps its empty default.
TEST_F(ProgramSettingsPageTest, TheCloseBoxTakesNothing) {
    SettingDialogModel model(settings, noTools);
    model.Form_Load();
    model.programSettings.row(QStringLiteral("report"))->value.setText(QStringLiteral("r.json"));
    EXPECT_EQ(savedProgramSettings().reportFile, QString());
}

} // namespace
} // namespace quarrix
