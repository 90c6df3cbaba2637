/*
 * Drives the settings dialog through real clicks and key presses on widgets found by object name,
 * then checks the widgets and the settings object behind them. Edits reach the settings at
 * different moments: some at once, some only through 閉じる, and the close box drops the latter. A
 * fixture test changes `settings` first, then calls openDialog, because the dialog is built on
 * that object. closeWith ends the dialog's life, and TearDown calls it for tests that leave the
 * dialog open.
 */
#include "core/program_settings.h"
#include "support/qt_printers.h"
#include "support/scripted_ports.h"
#include "ui/setting_dialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;

// Program lookup handed to the dialog: only the VLC names yield a path, so the other streaming
// tool counts as not found.
QString onlyVlc(const QString& names) {
    return names == VlcDisplayNames ? QStringLiteral("/usr/lib/vlc/vlc") : QString();
}

struct SettingDialogTest : ::testing::Test {
    AppSettings settings;
    // Watches without owning: it turns null when Qt deletes the dialog, which closeWith relies on.
    QPointer<SettingDialog> dialog;

    // A missing widget fails the test but null is still returned, as gtest's fatal assertions need
    // a void function.
    template <typename T> T* child(const char* name) {
        T* found = dialog->findChild<T*>(QString::fromUtf8(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    void openDialog() {
        dialog = new SettingDialog(settings, onlyVlc);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
    // 閉じる presses the button; other text closes the window directly.
    void closeWith(const char* how) {
        if (QByteArray(how) == "閉じる")
            QTest::mouseClick(child<QPushButton>("cmdClose"), Qt::LeftButton);
        else
            dialog->close(); // the close box
        // Delete-on-close only posts the deletion. Without delivering it here the dialog would
        // still exist at the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
    }
    void TearDown() override {
        if (dialog)
            closeWith("close box");
    }
};

TEST_F(SettingDialogTest, ShowsTheGroupsAndKeepsTheHiddenBoxHidden) {
    openDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("設定"));
    EXPECT_FALSE(dialog->isModal());
    QStringList groups;
    for (const QGroupBox* group : dialog->findChildren<QGroupBox*>())
        groups.append(group->title());
    // The comparison covers the order in which findChildren returns the groups, not just their
    // titles.
    EXPECT_EQ(groups,
              (QStringList{QStringLiteral("その他"), QStringLiteral("保存"), QStringLiteral("GMT"),
                           QStringLiteral("ストリーミングツール"), QStringLiteral("VLCの設定")}));
    EXPECT_EQ(child<QCheckBox>("ChkGMTDate")->toolTip(),
              QStringLiteral("PC側もGMT(グリニッジ標準時)を使用"));
    EXPECT_EQ(child<QPushButton>("cmdClose")->text(), QStringLiteral("閉じる"));
    EXPECT_FALSE(child<QCheckBox>("ChkVLCShow")->isVisibleTo(dialog));

    auto* vlc = child<QRadioButton>("OptStreaming(0)");
    auto* getAsf = child<QRadioButton>("OptStreaming(1)");
    EXPECT_EQ(vlc->text(), QStringLiteral("VLC media player（/usr/lib/vlc）"));
    EXPECT_TRUE(vlc->isChecked());
    EXPECT_EQ(getAsf->text(), QStringLiteral("GetASFStream（見つかりません）"));
    EXPECT_FALSE(getAsf->isEnabled());
    QTest::mouseClick(vlc, Qt::LeftButton); // the chosen option stays chosen
    EXPECT_TRUE(vlc->isChecked());
}

TEST_F(SettingDialogTest, GmtDiffShowsRightAlignedAndTheMouseChoiceIsStored) {
    // Set before opening, as the dialog starts from these values.
    settings.gmtUse = 1;
    openDialog();
    auto* combo = child<QComboBox>("cmbGmtDiff");
    EXPECT_EQ(combo->currentText(), QStringLiteral("  9"));
    EXPECT_EQ(combo->count(), 25);

    // Keys change nothing.
    QTest::keyClick(combo, Qt::Key_Down);
    // The combo has a line edit of its own, so typing is tried there as well as on the combo.
    QTest::keyClick(combo->lineEdit(), Qt::Key_1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("  9"));

    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(combo->currentText(), QStringLiteral("  9"));
    // Row 7 of the 25 fits a list from -12 to 12: -12 + 7 = -5.
    const QModelIndex minusFive = list->model()->index(7, 0);
    ASSERT_EQ(minusFive.data().toString(), QStringLiteral("- 5"));
    // visualRect is in viewport coordinates, so the row must be scrolled into view before its
    // centre can be clicked.
    list->scrollTo(minusFive);
    const QPoint item = list->visualRect(minusFive).center();
    // The pointer moving over the item makes it current, as the popup tracks the mouse.
    QMouseEvent move(QEvent::MouseMove, item, list->viewport()->mapToGlobal(item), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &move);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
    EXPECT_EQ(combo->currentText(), QStringLiteral("- 5"));
    // The choice is still only in the combo; the setting moves from 9 to -5 when 閉じる is pressed.
    EXPECT_EQ(settings.gmtDiff, 9);
    closeWith("閉じる");
    EXPECT_EQ(settings.gmtDiff, -5);
}

TEST_F(SettingDialogTest, TheBackslashIsRefusedWithTheMessage) {
    settings.addDate = 1;
    openDialog();
    test::ScriptedMessages messages;
    auto* format = child<QLineEdit>("txtAddDateFormat");
    format->setFocus();
    QTest::keyClicks(format, QStringLiteral("_"));
    QTest::keyClick(format, '\\');
    // One underscore was typed onto "yyyymmddhh_" and kept; the backslash added nothing.
    EXPECT_EQ(format->text(), QStringLiteral("yyyymmddhh__"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("[/:*?\"|<>\\] の各文字は使用不可"));
    // The format is stored while the dialog is still open, unlike the GMT difference.
    EXPECT_EQ(settings.addDateFormat, QStringLiteral("yyyymmddhh__"));
}

TEST_F(SettingDialogTest, UntickingTheDateBoxTakesEffectAtOnceTheCloseBoxDiscardsTheRest) {
    settings.addDate = 1;
    openDialog();
    auto* frame = child<QWidget>("frAddDateFormat");
    EXPECT_TRUE(frame->isVisibleTo(dialog));
    QTest::mouseClick(child<QCheckBox>("chkAddDate"), Qt::LeftButton);
    EXPECT_FALSE(frame->isVisibleTo(dialog));
    EXPECT_EQ(settings.addDate, 0);

    // These two clicks untick openFolder and tick gmtUse in the dialog alone; after the close box
    // the settings still hold 1 and 0.
    QTest::mouseClick(child<QCheckBox>("chkOpenFolder"), Qt::LeftButton);
    QTest::mouseClick(child<QCheckBox>("ChkGMTDate"), Qt::LeftButton);
    EXPECT_TRUE(child<QWidget>("frGmtDiff")->isVisibleTo(dialog));
    closeWith("close box");
    EXPECT_EQ(settings.addDate, 0);
    EXPECT_EQ(settings.openFolder, 1);
    EXPECT_EQ(settings.gmtUse, 0);
}

TEST(SettingDialogOpen, ASecondOpenBringsTheSameDialog) {
    AppSettings settings;
    QPointer<SettingDialog> first = SettingDialog::open(settings, onlyVlc);
    // Typed text that survives the second open shows that the dialog was neither rebuilt nor
    // reloaded.
    first->model().txtDefaultSavePath.setText(QStringLiteral("typed"));
    EXPECT_EQ(SettingDialog::open(settings, onlyVlc), first.data());
    EXPECT_EQ(first->model().txtDefaultSavePath.text(), QStringLiteral("typed"));
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST_F(SettingDialogTest, TheQuarrixConfTabShowsEverySettingAndCloseTakesWhatWasTyped) {
    // savedProgramSettings() gives access to state that outlives this test, so a copy is kept and
    // put back at the end.
    const ProgramSettings before = savedProgramSettings();
    savedProgramSettings().captureLimitMinutes = 2;
    openDialog();
    auto* tabs = child<QTabWidget>("tabPages");
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("基本"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("quarrix.conf"));
    // A tab widget hides the pages that aren't current, so isVisibleTo would be false for these
    // fields without this switch.
    tabs->setCurrentIndex(1);
    for (const ProgramSettingField& field : ProgramSettingFields()) {
        // The widget name comes from the field's kind and key: the key "capture limit" gives
        // "txtSetting(capture limit)". Looping over the table brings new settings under this check
        // too.
        const QString name =
            (field.kind == ProgramSettingKind::Switch ? u"chkSetting("_s : u"txtSetting("_s) +
            field.key + u')';
        QWidget* widget = dialog->findChild<QWidget*>(name);
        ASSERT_TRUE(widget) << name.toStdString();
        EXPECT_TRUE(widget->isVisibleTo(dialog)) << name.toStdString();
        EXPECT_EQ(widget->toolTip(), field.meaning);
    }
    auto* limit = child<QLineEdit>("txtSetting(capture limit)");
    EXPECT_EQ(limit->text(), u"2"_s);
    auto* report = child<QLineEdit>("txtSetting(report)");
    QTest::mouseClick(report, Qt::LeftButton);
    QTest::keyClicks(report, u"night.json"_s);
    closeWith("閉じる");
    EXPECT_EQ(savedProgramSettings().reportFile, u"night.json"_s);
    // The limit wasn't edited, so closing must leave it at 2.
    EXPECT_EQ(savedProgramSettings().captureLimitMinutes, 2);
    savedProgramSettings() = before;
}

} // namespace
} // namespace quarrix
