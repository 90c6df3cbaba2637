#include "main_window_fixture.h"

#include "download/site_download.h"
#include "sitelist/window_caption.h"
#include "support/file_rows.h"
#include "support/test_server.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <utility>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

QString shownCaption(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return {};
}

struct Described {
    const char* name;
    const char* caption;
    const char* toolTip;
};

TEST_F(MainWindowTest, ControlsShowTheirCaptionsAndTooltips) {
    const Described controls[] = {
        {"Label7", "　URL リスト", ""},
        {"cmdOrder(0)", "↑", "選択行を上に移動"},
        {"cmdOrder(1)", "↓", "選択行を下に移動"},
        {"Label1", "ルートURL", ""},
        {"Label5", "サイト", ""},
        {"ChkSkip", "Skip", "Trawlixスキップ（対象外）"},
        {"ChkOnlyInSite", "OnlyUnderRoot", "ルートURL以下のみ探索対象"},
        {"Opt(0)", "パターン", "ファイル名が特定パターンで表現できる場合"},
        {"Opt(1)", "日付書式", "ファイル名に日時が入っているような場合"},
        {"ChkOverWrite", "OverWrite", "既存のファイルが在っても上書きダウンロードします。"},
        {"ChkTreeFolder", "TreeFolder", "Webと同じ構造のフォルダを作成する"},
        {"lblSavePath", "ファイル保存先", "ダブルクリックでフォルダを開きます"},
        {"cmdGo_All(0)", "ファイルリスト生成", "ダウンロードするファイルのリストを作成します"},
        {"cmdGo_All(1)", "子URLリスト", "確認用にサブURLリスト一覧を表示します"},
        {"Label2", "子URL", "正規表現を使用してサブURLパターンを指定"},
        {"lblDepth", "深度", ""},
        {"cmbDepth", "", "探索深度"},
        {"lblReg", "正規表現で指定可", ""},
        {"Label3", "ファイル", "正規表現を使用してファイルLパターンを指定"},
        {"cmbFilePattern", "", "正規表現を使用してファイルLパターンを指定"},
        {"ChkDispModify", "更新日表示", ""},
        {"ChkModify", "更新日時指定", ""},
        {"Label9", "日前以降", ""},
        {"Label10", "以降の更新日のみ対象", ""},
        {"lblDateEnable", "", "協定世界時刻"},
        {"Label12", "URL 書式", ""},
        {"lblBefore(0)", "ダウンロード実行日時の", ""},
        {"lblBefore(1)", "日前迄", ""},
        {"lblBeforeDate", "", "日本標準時"},
        {"cmdAllDownload(0)", "ダウンロード",
         "ファイルリストを作成後、全てのファイルをフォルダにダウンロードします。"},
        {"cmdAllDownload(1)", "Trawlix",
         "ＵＲＬリスト全てのファイルリストを作成し、指定のフォルダにTrawlixします。"},
        {"cmdLog", "ログ表示", "ログファイルを表示します"},
        {"cmdCancel", "キャンセル", "実行中の処理をキャンセルします"},
        {"cmdClose", "閉じる", "設定を保存して終了"},
        {"cmdDebug", "Debug", ""},
    };
    for (const Described& c : controls) {
        const QString name = QString::fromUtf8(c.name);
        QWidget* widget = named(name);
        ASSERT_NE(widget, nullptr);
        if (*c.caption) {
            EXPECT_EQ(shownCaption(widget), QString::fromUtf8(c.caption)) << c.name;
        }
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(c.toolTip)) << c.name;
    }
    // Links open help texts; their captions are underlined.
    EXPECT_TRUE(named<QLabel>(QStringLiteral("lblRegHelp"))->text().contains(u"使用例"));
    EXPECT_TRUE(named<QLabel>(QStringLiteral("lblFormat"))->text().contains(u"書式"));
}

QStringList entryCaptions(const QMenu* menu) {
    QStringList captions;
    for (const QAction* action : menu->actions())
        captions.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

TEST_F(MainWindowTest, MenuBarHoldsItsEntriesInOrder) {
    QStringList menus;
    QList<QStringList> entries;
    for (QAction* action : window->menuBar()->actions()) {
        menus.append(action->text());
        entries.append(entryCaptions(action->menu()));
    }
    EXPECT_EQ(menus, (QStringList{u"ファイル"_s, u"ツール"_s, u"ヘルプ"_s}));
    EXPECT_EQ(entries[0], (QStringList{u"新規"_s, u"開く"_s, u"上書き保存"_s, u"名前を付けて保存"_s,
                                       u"-"_s, u"閉じる"_s}));
    EXPECT_EQ(entries[1], QStringList{u"設定"_s});
    EXPECT_EQ(entries[2], (QStringList{u"ヘルプ"_s, u"バージョン"_s}));
}

QAction* menuEntry(MainWindow& window, const char* name) {
    for (QAction* top : window.menuBar()->actions()) {
        for (QAction* entry : top->menu()->actions()) {
            if (entry->objectName() == QString::fromUtf8(name))
                return entry;
        }
    }
    ADD_FAILURE() << name;
    return nullptr;
}

TEST_F(MainWindowTest, FileMenuRunsTheListCommands) {
    showWindow();
    menuEntry(*window, "mnuNew")->trigger();
    EXPECT_EQ(model.urlList.rowCount(), 1);
    EXPECT_EQ(named<QTreeView>(u"lstTargetUrl"_s)->model()->rowCount(), 1);

    dialogs.files = {ChosenFile{folder.filePath(u"saved"_s), 0}};
    menuEntry(*window, "mnuSaveAs")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].title, u"名前を付けて保存"_s);
    EXPECT_TRUE(QFile::exists(folder.filePath(u"saved.dat"_s)));
    EXPECT_EQ(window->windowTitle(), ProgramTitle() + u"　-　saved.dat"_s);
    EXPECT_FALSE(model.urlList.isDirty());

    // "閉じる" runs the closing sequence.
    menuEntry(*window, "mnuClose")->trigger();
    EXPECT_TRUE(window->closed());
    EXPECT_EQ(programEnds, 1);
}

TEST_F(MainWindowTest, RightPressOnTheUrlListMakesTheRowUnderThePointerCurrent) {
    model.urlList.ReadUrlListFile(twoRowList());
    showWindow();
    auto* list = named<QTreeView>(QStringLiteral("lstTargetUrl"));
    const QPoint second = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, second);
    EXPECT_EQ(model.urlList.currentIndex(), 1);
    EXPECT_EQ(model.urlList.controls.txtDescription.text(), u"second"_s);
    EXPECT_EQ(named<QLineEdit>(QStringLiteral("txtDescription"))->text(), u"second"_s);
    QMenu* menu = window->openContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entryCaptions(menu),
              (QStringList{u"サイトを開く"_s, u"ソース"_s, u"-"_s, u"コピー"_s, u"貼り付け"_s,
                           u"-"_s, u"追加（下）"_s, u"削除"_s}));
    menu->actions().first()->trigger();
    EXPECT_EQ(opened, QStringList{u"http://127.0.0.1:9/b/"_s});
    menu->close();

    // Below the last row no row is current.
    QTest::mousePress(list->viewport(), Qt::RightButton, {},
                      QPoint(5, list->viewport()->height() - 3));
    EXPECT_EQ(model.urlList.currentIndex(), -1);
    EXPECT_EQ(named<QLineEdit>(QStringLiteral("txtDescription"))->text(), QString());
    EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());
}

TEST_F(MainWindowTest, DeleteKeyInTheUrlListDeletesAfterConfirming) {
    model.urlList.ReadUrlListFile(twoRowList());
    showWindow();
    auto* list = named<QTreeView>(QStringLiteral("lstTargetUrl"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    ASSERT_EQ(model.urlList.currentIndex(), 0);
    messages.answers = {MessageAnswer::Cancel, MessageAnswer::Ok};
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(model.urlList.rowCount(), 2);
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(model.urlList.rowCount(), 1);
    EXPECT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 1).data().toString(), u"second"_s);
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].title, u"削除確認"_s);
}

TEST_F(MainWindowTest, TypingAndClickingReachTheModel) {
    model.urlList.ReadUrlListFile(twoRowList());
    model.urlList.setCurrentIndex(0);
    showWindow();
    auto* root = named<QLineEdit>(QStringLiteral("txtUrl_Root"));
    root->selectAll();
    QTest::keyClicks(root, u"http://127.0.0.1:9/c/"_s);
    EXPECT_EQ(model.urlList.controls.txtUrl_Root.text(), u"http://127.0.0.1:9/c/"_s);
    EXPECT_TRUE(model.urlList.isDirty());
    EXPECT_TRUE(model.urlList.rows()[0].contains(u"http://127.0.0.1:9/c/"));

    // Characters a folder cannot hold are dropped as they are typed.
    auto* savePath = named<QLineEdit>(QStringLiteral("txtSavePath"));
    QTest::keyClicks(savePath, u"a:b|c"_s);
    EXPECT_EQ(model.urlList.controls.txtSavePath.text(), u"abc"_s);
    // Depth takes digits only.
    auto* depth = named<QComboBox>(QStringLiteral("cmbDepth"));
    depth->lineEdit()->selectAll();
    QTest::keyClicks(depth->lineEdit(), u"x2"_s);
    EXPECT_EQ(model.urlList.controls.cmbDepth.text(), u"2"_s);

    auto* overwrite = named<QCheckBox>(QStringLiteral("ChkOverWrite"));
    QTest::mouseClick(overwrite, Qt::LeftButton, {}, QPoint(4, overwrite->height() / 2));
    EXPECT_TRUE(model.urlList.controls.ChkOverWrite.checked());
}

TEST_F(MainWindowTest, ChoosingAPresetLeavesItsExpression) {
    model.urlList.ReadUrlListFile(twoRowList());
    model.urlList.setCurrentIndex(0);
    model.urlList.controls.cmbFilePattern.setItems({u" MP3  : \\.mp3$"_s, QString(), u"zip"_s});
    showWindow();
    auto* combo = named<QComboBox>(QStringLiteral("cmbFilePattern"));
    Q_EMIT combo->activated(0);
    EXPECT_EQ(model.urlList.controls.cmbFilePattern.text(), u" MP3  : \\.mp3$"_s);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return model.urlList.controls.cmbFilePattern.text() == u"\\.mp3$"_s; }));
    EXPECT_EQ(combo->currentText(), u"\\.mp3$"_s);
    EXPECT_TRUE(model.urlList.rows()[0].contains(u"\\.mp3$"));
}

TEST_F(MainWindowTest, ModeSwitchShowsTheFrameOfTheMode) {
    model.urlList.ReadUrlListFile(twoRowList());
    model.urlList.setCurrentIndex(0);
    showWindow();
    auto visible = [&](const char* name) { return named(QString::fromUtf8(name))->isVisible(); };
    auto enabled = [&](const char* name) { return named(QString::fromUtf8(name))->isEnabled(); };
    EXPECT_TRUE(visible("frOpt(0)"));
    EXPECT_FALSE(visible("frOpt(1)"));
    EXPECT_TRUE(visible("frGo_All"));

    QTest::mouseClick(named(u"Opt(1)"_s), Qt::LeftButton, {}, QPoint(4, 6));
    EXPECT_TRUE(model.urlList.controls.dateFormatMode());
    EXPECT_FALSE(visible("frOpt(0)"));
    EXPECT_TRUE(visible("frOpt(1)"));
    EXPECT_FALSE(visible("frGo_All"));
    EXPECT_FALSE(enabled("ChkOnlyInSite"));
    EXPECT_FALSE(enabled("ChkTreeFolder"));
    // The date-format mode lists one row per day of its range.
    named<QLineEdit>(u"txtFileFormat"_s)->setFocus();
    QTest::keyClicks(named(u"txtFileFormat"_s), u"http://127.0.0.1:9/{yyyymmdd}.mp3"_s);
    EXPECT_EQ(model.fileList.lstUrl_All.count(), 1);
    EXPECT_EQ(named<QTreeView>(u"lstUrl_All"_s)->model()->rowCount(), 1);
    EXPECT_FALSE(named<QLabel>(u"lblFileFormat"_s)->text().isEmpty());

    QTest::mouseClick(named(u"Opt(0)"_s), Qt::LeftButton, {}, QPoint(4, 6));
    EXPECT_TRUE(visible("frOpt(0)"));
    EXPECT_FALSE(visible("frOpt(1)"));
    EXPECT_TRUE(enabled("ChkOnlyInSite"));
}

QStringList comboItems(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

TEST_F(MainWindowTest, DateControlsShowTheirLabelsItemsAndTipsInTheirMode) {
    model.urlList.ReadUrlListFile(twoRowList());
    showWindow();
    model.urlList.setCurrentIndex(0);
    auto visible = [&](const char* name) { return named(QString::fromUtf8(name))->isVisible(); };

    auto* cmbDate = named<QComboBox>(u"cmbDate"_s);
    EXPECT_EQ(cmbDate->toolTip(), u"ファイル更新日時指定 － 0.5(12時間)前から 1(24時間)前 "
                                  u"1.5(36時間)前 2(2日)前　空白:全て"_s);
    EXPECT_EQ(comboItems(cmbDate),
              (QStringList{u" 0.5"_s, u" 1"_s, u" 1.5"_s, u" 2"_s, u" 3"_s, u" 4"_s, u" 5"_s,
                           u" 6"_s, u" 7"_s, u"10"_s, u"20"_s, u"30"_s}));
    const QStringList farDays{u" 1"_s, u" 2"_s, u" 3"_s, u" 4"_s, u" 5"_s, u" 6"_s,
                              u" 7"_s, u"10"_s, u"15"_s, u"20"_s, u"25"_s, u"30"_s};
    EXPECT_EQ(comboItems(named<QComboBox>(u"cmbBefore(0)"_s)), QStringList{u" 0"_s} + farDays);
    EXPECT_EQ(comboItems(named<QComboBox>(u"cmbBefore(1)"_s)), farDays);
    EXPECT_EQ(shownCaption(named(u"lblBefore(2)"_s)), u"～"_s);

    // The filter and its threshold show only once they are asked for.
    EXPECT_FALSE(visible("ChkModify"));
    QTest::mouseClick(named(u"ChkDispModify"_s), Qt::LeftButton, {}, QPoint(4, 6));
    EXPECT_TRUE(visible("ChkModify"));
    EXPECT_FALSE(visible("cmbDate"));
    QTest::mouseClick(named(u"ChkModify"_s), Qt::LeftButton, {}, QPoint(4, 6));
    for (const char* name : {"cmbDate", "Label9"})
        EXPECT_TRUE(visible(name)) << name;
    EXPECT_FALSE(visible("Label10"));
    model.urlList.controls.cmbDate.setText(u"1"_s);
    for (const char* name : {"Label10", "lblDateEnable"})
        EXPECT_TRUE(visible(name)) << name;
    EXPECT_EQ(shownCaption(named(u"lblDateEnable"_s)).size(), 19);

    const char* dateModeControls[] = {"Label12",      "txtFileFormat", "lblFormat",
                                      "lblBefore(0)", "cmbBefore(0)",  "lblBefore(2)",
                                      "cmbBefore(1)", "lblBefore(1)",  "lblBeforeDate"};
    for (const char* name : dateModeControls)
        EXPECT_FALSE(visible(name)) << name;
    QTest::mouseClick(named(u"Opt(1)"_s), Qt::LeftButton, {}, QPoint(4, 6));
    for (const char* name : dateModeControls)
        EXPECT_TRUE(visible(name)) << name;
    EXPECT_FALSE(visible("Label9"));
}

TEST_F(MainWindowTest, ClockReadsLocalTimeWithItsTip) {
    showWindow();
    window->Form_Load(QString());
    for (const char* name : {"lblTimeLbl", "lblTime"})
        EXPECT_EQ(named(QString::fromUtf8(name))->toolTip(), u"地域標準時"_s) << name;
    EXPECT_EQ(shownCaption(named(u"lblTimeLbl"_s)), u"LocalTime"_s);
    EXPECT_EQ(shownCaption(named(u"lblTime"_s)).size(), 19);
}

TEST_F(MainWindowTest, DepthFrameShowsOnlyWithASubUrlPattern) {
    model.urlList.ReadUrlListFile(twoRowList());
    showWindow();
    model.urlList.setCurrentIndex(0);
    EXPECT_FALSE(named(u"frDepth"_s)->isVisible());
    EXPECT_FALSE(named(u"cmdGo_All(1)"_s)->isVisible());
    model.urlList.setCurrentIndex(1);
    EXPECT_TRUE(named(u"frDepth"_s)->isVisible());
    EXPECT_TRUE(named(u"cmdGo_All(1)"_s)->isVisible());

    auto* pattern = named<QComboBox>(u"cmbUrl_SubPattern"_s);
    pattern->lineEdit()->selectAll();
    QTest::keyClick(pattern->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(model.urlList.controls.cmbUrl_SubPattern.text(), QString());
    EXPECT_FALSE(named(u"frDepth"_s)->isVisible());
    EXPECT_FALSE(named(u"cmdGo_All(1)"_s)->isVisible());
}

TEST_F(MainWindowTest, BusyStateLocksExactlyTheListedControls) {
    model.urlList.ReadUrlListFile(twoRowList());
    model.urlList.setCurrentIndex(1);
    showWindow();
    const QStringList& listed = BusyControlNames();
    auto locked = [&](const QString& name) {
        if (QAction* menu = window->names().menu(name))
            return !menu->isEnabled();
        QWidget* widget = window->control(name);
        return widget && widget->testAttribute(Qt::WA_ForceDisabled);
    };
    SetBusyState(true);
    for (const QString& name : listed) {
        EXPECT_TRUE(window->control(name) || window->names().menu(name)) << printable(name);
        EXPECT_TRUE(locked(name)) << printable(name);
    }
    for (const char* other : {"cmdCancel", "cmdClose", "cmdLog", "ChkStandby", "frProgress_o",
                              "lblStatus", "lblFile", "lstUrl_All", "lstTargetUrl", "frBottom"})
        EXPECT_FALSE(locked(QString::fromUtf8(other))) << other;
    EXPECT_FALSE(locked(u"mnuHelpTop"_s));
    // The frames carry their controls with them.
    EXPECT_FALSE(named(u"lstTargetUrl"_s)->isEnabled());

    SetBusyState(false);
    for (const QString& name : listed)
        EXPECT_FALSE(locked(name)) << printable(name);
}

// Written out here rather than taken from the lock's own list, so that a control dropped from or
// added to the lock is caught.
TEST_F(MainWindowTest, BusyStateLocksTheseControlsAndNoOthers) {
    model.urlList.ReadUrlListFile(twoRowList());
    model.urlList.setCurrentIndex(1);
    showWindow();
    auto lockedNow = [&] {
        QStringList names;
        for (const QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->objectName().isEmpty() && widget->testAttribute(Qt::WA_ForceDisabled))
                names.append(widget->objectName());
        }
        for (const QAction* top : window->menuBar()->actions()) {
            if (!top->isEnabled())
                names.append(top->objectName());
        }
        return QSet<QString>(names.begin(), names.end());
    };
    const QSet<QString> before = lockedNow();
    SetBusyState(true);
    const QSet<QString> added = lockedNow() - before;
    SetBusyState(false);
    QStringList expected{u"mnuFile"_s,
                         u"mnuTool"_s,
                         u"frTop"_s,
                         u"frSite"_s,
                         u"cmdOrder(0)"_s,
                         u"cmdOrder(1)"_s,
                         u"txtDescription"_s,
                         u"Opt(0)"_s,
                         u"Opt(1)"_s,
                         u"ChkSkip"_s,
                         u"ChkOnlyInSite"_s,
                         u"ChkOverWrite"_s,
                         u"ChkTreeFolder"_s,
                         u"ChkModify"_s,
                         u"ChkDispModify"_s,
                         u"cmbDate"_s,
                         u"cmbUrl_SubPattern"_s,
                         u"cmbDepth"_s,
                         u"cmbFilePattern"_s,
                         u"cmbBefore(0)"_s,
                         u"cmbBefore(1)"_s,
                         u"txtSavePath"_s,
                         u"txtUrl_Root"_s,
                         u"txtFileFormat"_s,
                         u"cmdSavePath"_s,
                         u"cmdGo_All(0)"_s,
                         u"cmdGo_All(1)"_s,
                         u"cmdAllDownload(0)"_s,
                         u"cmdAllDownload(1)"_s,
                         u"Label5"_s,
                         u"lblSavePath"_s,
                         u"Label1"_s,
                         u"Label2"_s,
                         u"Label3"_s,
                         u"Label9"_s,
                         u"Label10"_s,
                         u"lblDepth"_s,
                         u"lblDateEnable"_s,
                         u"lblArrow(0)"_s,
                         u"lblArrow(1)"_s,
                         u"lblReg"_s,
                         u"lblBefore(0)"_s,
                         u"lblBefore(1)"_s,
                         u"lblRegHelp"_s,
                         u"Label12"_s,
                         u"lblFormat"_s};
    QStringList addedNames = added.values();
    addedNames.sort();
    expected.sort();
    EXPECT_EQ(addedNames, expected);
    EXPECT_EQ(lockedNow(), before);
}

TEST_F(MainWindowTest, BusyLockKeepsTheModesOwnDisabledControls) {
    model.urlList.ReadUrlListFile(twoRowList());
    model.urlList.setCurrentIndex(0);
    model.urlList.controls.Opt.select(1);
    SetBusyState(true);
    SetBusyState(false);
    EXPECT_FALSE(named(u"ChkOnlyInSite"_s)->isEnabled());
    EXPECT_TRUE(named(u"txtUrl_Root"_s)->isEnabled());
}

TEST_F(MainWindowTest, StatusLineAndCancelButtonMirrorTheRunStatus) {
    showWindow();
    auto* status = named<QLabel>(u"lblStatus"_s);
    auto* cancel = named<QAbstractButton>(u"cmdCancel"_s);
    EXPECT_FALSE(cancel->isVisible());
    SetStatus(u"異常終了"_s, StatusRed);
    EXPECT_EQ(status->text(), u"異常終了"_s);
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    SetStatus(u"処理終了"_s, StatusBlue);
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    runStatus().cancelVisible = true;
    runStatus().progressVisible = true;
    runStatus().overallProgress = 0.5;
    runStatus().lblFile = u"x.mp3"_s;
    runStatus().notify();
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_EQ(named<QLabel>(u"lblFile"_s)->text(), u"x.mp3"_s);
    auto* overall = named<QProgressBar>(u"frProgress(1)"_s);
    EXPECT_EQ(overall->value(), overall->maximum() / 2);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(runState().CancelRequested);
    EXPECT_EQ(cancel->text(), u"キャンセル処理中"_s);
}

// A run changes the status for every file: a shown window brings its texts and bars up to date a
// moment later, while Cancel comes, goes and changes at once.
TEST_F(MainWindowTest, DuringARunTheStatusAreaCatchesUpAndCancelChangesAtOnce) {
    showWindow();
    auto* file = named<QLabel>(u"lblFile"_s);
    auto* overall = named<QProgressBar>(u"frProgress(1)"_s);
    auto* cancel = named<QAbstractButton>(u"cmdCancel"_s);
    RunStatus& status = runStatus();
    status.cancelVisible = true;
    status.progressVisible = true;
    status.notify();
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_TRUE(named(u"frProgress_o"_s)->isVisible());
    for (int i = 1; i <= 200; ++i) {
        status.lblFile = u"%1/200"_s.arg(i);
        status.overallProgress = i / 200.0;
        SetStatus(u"ダウンロード中"_s, StatusBlack);
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return file->text() == u"200/200"_s && overall->value() == overall->maximum(); },
        5000))
        << printable(file->text());
    status.cancelEnabled = false;
    status.notify();
    EXPECT_FALSE(cancel->isEnabled());
    status.cancelEnabled = true;
    status.cancelVisible = false;
    status.lblFile = u"3/3"_s;
    SetStatus(u"処理終了"_s, StatusBlue);
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_EQ(file->text(), u"3/3"_s);
    EXPECT_EQ(named<QLabel>(u"lblStatus"_s)->text(), u"処理終了"_s);
}

// Geometry of a named widget in window coordinates.
QRect placed(QWidget* widget, QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

TEST_F(MainWindowTest, WiderWidensTheBoxesTallerOnlyTheFileList) {
    model.urlList.ReadUrlListFile(twoRowList());
    model.urlList.setCurrentIndex(1);
    showWindow();
    const int widthBefore = window->width();
    const char* widening[] = {"lstTargetUrl",   "txtUrl_Root",       "txtSavePath",
                              "cmbFilePattern", "cmbUrl_SubPattern", "lstUrl_All"};
    const char* keepingHeight[] = {"lstTargetUrl", "txtUrl_Root", "txtSavePath", "cmbFilePattern",
                                   "frTop"};
    auto geometryOf = [&](const char* name) {
        return placed(named(QString::fromUtf8(name)), window.get());
    };
    QHash<QString, QRect> before;
    for (const char* name : {"lstTargetUrl", "txtUrl_Root", "txtSavePath", "cmbFilePattern",
                             "cmbUrl_SubPattern", "lstUrl_All", "frTop", "frTime", "cmdClose"})
        before.insert(QString::fromUtf8(name), geometryOf(name));

    window->resize(900, 600);
    QApplication::processEvents();
    for (const char* name : widening)
        EXPECT_GT(geometryOf(name).width(), before[QString::fromUtf8(name)].width()) << name;
    for (const char* name : {"frTime", "cmdClose"}) {
        const int gapBefore = widthBefore - before[QString::fromUtf8(name)].right();
        EXPECT_EQ(900 - geometryOf(name).right(), gapBefore) << name;
    }

    window->resize(900, 800);
    QApplication::processEvents();
    EXPECT_GT(geometryOf("lstUrl_All").height(), before[u"lstUrl_All"_s].height());
    for (const char* name : keepingHeight)
        EXPECT_EQ(geometryOf(name).height(), before[QString::fromUtf8(name)].height()) << name;

    // A tiny window clips its controls without complaint.
    window->resize(30, 20);
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, FileListShowsFieldsAsColumnsAndSortsByHeader) {
    showWindow();
    auto* list = named<QTreeView>(u"lstUrl_All"_s);
    EXPECT_TRUE(list->font().fixedPitch() || QFontInfo(list->font()).fixedPitch());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    const QStringList captions = FileListHeaderCaptions();
    QStringList shown;
    for (int i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(list->model()->headerData(i, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
                  captions[i]);
        shown << list->model()->headerData(i, Qt::Horizontal).toString();
    }
    // However wide the columns, each name shows once.
    EXPECT_EQ(shown, (QStringList{u"  "_s, u"更新日時(GMT)"_s, u"KByte"_s, u"FileUrl"_s,
                                  u"BaseUrl"_s, u"ParentUrl"_s}));

    FileListBox& box = model.fileList.lstUrl_All;
    box.setRows(
        test::RowsFromTexts({u"\t-\t     1\ta.mp3\thttp://h/\thttp://h/p\thttp://h/a.mp3"_s,
                             u"\t-\t   999\tb.mp3\thttp://h/\thttp://h/p\thttp://h/b.mp3"_s,
                             u"\t-\t 1,000\tc.mp3\thttp://h/\thttp://h/p\thttp://h/c.mp3"_s}));
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(list->model()->index(1, 3).data().toString(), u"b.mp3"_s);
    EXPECT_EQ(list->model()->index(2, 6).data().toString(), u"http://h/c.mp3"_s);

    // The header paints and sorts alike with every row selected, as during a download.
    box.setAllSelected(true);
    EXPECT_FALSE(list->header()->grab().isNull());
    // First click descending, second ascending.
    const QPoint sizeHeader(list->header()->sectionViewportPosition(2) + 5, 5);
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, sizeHeader);
    EXPECT_EQ(list->model()->index(0, 3).data().toString(), u"c.mp3"_s);
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, sizeHeader);
    EXPECT_EQ(list->model()->index(0, 3).data().toString(), u"a.mp3"_s);
    EXPECT_EQ(list->model()->index(2, 3).data().toString(), u"c.mp3"_s);
}

// Rows keep their fields compactly; the window shows each field as it was found, whatever its
// characters, for rows of one page and of another, marked and failed ones too.
TEST_F(MainWindowTest, FileListShowsEachFieldOfEveryKindOfRow) {
    showWindow();
    auto* list = named<QTreeView>(u"lstUrl_All"_s);
    FileListBox& box = model.fileList.lstUrl_All;
    const QString base = u"http://h/番組/"_s;
    const QString page = base + u"一覧.html"_s;
    const QList<FileListRow> rows{
        CrawlFileRow(u"2011/05/10 04:30:00"_s, u"     2"_s, u"第1回.mp3"_s, base, page,
                     base + u"第1回.mp3"_s),
        MarkFileRow(CrawlFileRow(u"-"_s, kNoFileSize, u"caf\u00e9.mp3"_s, base, page,
                                 base + u"caf\u00e9.mp3"_s),
                    u"o"_s),
        FailedDownloadRow(CrawlFileRow(u"-"_s, u" 1,000"_s, u"http://cdn/x.mp3"_s, u"http://g/"_s,
                                       u"http://g/p"_s, u"http://cdn/x.mp3"_s)),
        ChildPageRow(u"sub/"_s, u"http://g/"_s, u"http://g/p"_s, u"http://g/sub/"_s),
    };
    box.setRows(rows);
    QApplication::processEvents();
    ASSERT_EQ(list->model()->rowCount(), rows.size());
    const QStringList expected[] = {
        {QString(), u"2011/05/10 04:30:00"_s, u"     2"_s, u"第1回.mp3"_s, base, page,
         base + u"第1回.mp3"_s},
        {u"o"_s, u"-"_s, kNoFileSize, u"caf\u00e9.mp3"_s, base, page, base + u"caf\u00e9.mp3"_s},
        {u"x"_s, u"-"_s, u" 1,000"_s, u"http://cdn/x.mp3"_s, u"http://g/"_s, QString(), QString()},
        {QString(), QString(), kChildPageSize, u"sub/"_s, u"http://g/"_s, u"http://g/p"_s,
         u"http://g/sub/"_s},
    };
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < kFileRowFieldCount; ++column) {
            EXPECT_EQ(list->model()->index(row, column).data().toString(), expected[row][column])
                << row << ' ' << column;
        }
    }
    EXPECT_EQ(model.fileList.toolTipText(), u"4個"_s);
    EXPECT_FALSE(list->grab().isNull());
}

// The list shows every address without its password, to the eye and to assistive technology; the
// row keeps it for fetching, and a message about the row leaves it out too.
TEST_F(MainWindowTest, FileListShowsAddressesWithoutTheirPasswords) {
    showWindow();
    auto* list = named<QTreeView>(u"lstUrl_All"_s);
    FileListBox& box = model.fileList.lstUrl_All;
    // A server that has none of the pages: "127.0.0.1:port/".
    TestSite site;
    const QString host = site.url(u"/"_s).mid(7);
    box.setRows(
        test::RowsFromTexts({u"\t-\t     1\thttp://u:secret@%1a.mp3\thttps://u:secret@%1\t"
                             u"http://:secret@%1p\thttp://u:se:cr@et@%1a.mp3?to=x@y"_s.arg(host)}));
    QApplication::processEvents();
    const QStringList shown{u"http://u@%1a.mp3"_s.arg(host), u"https://u@%1"_s.arg(host),
                            u"http://@%1p"_s.arg(host), u"http://u@%1a.mp3?to=x@y"_s.arg(host)};
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->tableInterface(), nullptr);
    for (int column = FileRowLink; column < kFileRowFieldCount; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(list->model()->index(0, column).data().toString(), shown[column - FileRowLink]);
        QAccessibleInterface* cell = view->tableInterface()->cellAt(0, column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), shown[column - FileRowLink]);
    }
    EXPECT_FALSE(list->grab().isNull());
    EXPECT_EQ(box.row(0)[FileRowAbsolute], u"http://u:se:cr@et@%1a.mp3?to=x@y"_s.arg(host));

    // The page's source cannot be had.
    box.setListIndex(0);
    model.fileList.OpenFileRowSource();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text,
              u"このＵＲＬは無効です。\r\n\r\nhttp://u@%1a.mp3"_s.arg(host));
}

TEST_F(MainWindowTest, FileListSelectionAndCommandsGoThroughTheModel) {
    showWindow();
    auto* list = named<QTreeView>(u"lstUrl_All"_s);
    FileListBox& box = model.fileList.lstUrl_All;
    QStringList rows;
    for (int i = 0; i < 5; ++i)
        rows.append(u"\t-\t     -\tf%1.mp3\thttp://h/\thttp://h/\thttp://h/f%1.mp3"_s.arg(i));
    box.setRows(test::RowsFromTexts(rows));
    QApplication::processEvents();
    auto rowPoint = [&](int row) {
        return list->visualRect(list->model()->index(row, 1)).center();
    };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowPoint(3));
    EXPECT_EQ(box.selectedRows(), (QList<qsizetype>{1, 2, 3}));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(2));
    EXPECT_EQ(box.selectedRows(), (QList<qsizetype>{1, 3}));

    // The model's select-all shows in the view.
    box.setAllSelected(true);
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 5);

    // A right press makes the row under the pointer current and opens the menu in its order.
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, rowPoint(4));
    EXPECT_EQ(box.ListIndex(), 4);
    QMenu* menu = window->openContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entryCaptions(menu),
              (QStringList{u"全て選択"_s, u"ダウンロード"_s, u"ダウンロード　一括"_s, u"-"_s,
                           u"サイトを開く"_s, u"ソース"_s, u"再生／閲覧"_s, u"-"_s, u"コピー"_s,
                           u"検索"_s, u"-"_s, u"削除"_s}));
    menu->close();

    messages.answers = {MessageAnswer::Ok};
    box.setAllSelected(false);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->model()->rowCount(), 4);
    EXPECT_EQ(messages.shown.last().title, u"削除確認"_s);
}

// A run moves the current row for every file; the view scrolls after it a moment later, to where
// the row is by then, and the rows it passed on the way are not scrolled to one by one.
TEST_F(MainWindowTest, FileListViewScrollsToTheCurrentRowTheRunMovedTo) {
    showWindow();
    auto* list = named<QTreeView>(u"lstUrl_All"_s);
    FileListBox& box = model.fileList.lstUrl_All;
    box.setRows(test::RowsFromTexts(
        QStringList(2000, u"\t-\t     -\tf.mp3\thttp://h/\thttp://h/\thttp://h/f.mp3"_s)));
    QApplication::processEvents();
    int scrolls = 0;
    QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, [&] { ++scrolls; });
    for (int i = 0; i < 2000; ++i)
        box.setListIndex(i);
    EXPECT_EQ(list->selectionModel()->currentIndex().row(), 1999);
    const auto lastRowShown = [&] {
        return list->viewport()->rect().contains(
            list->visualRect(list->model()->index(1999, 0)).center());
    };
    EXPECT_TRUE(QTest::qWaitFor(lastRowShown, 5000));
    EXPECT_LE(scrolls, 2);
}

// The view follows the box row by row, as a run deselects each file it finished, and stays equal
// to the box through single rows, batches and select-all.
TEST_F(MainWindowTest, FileListViewFollowsSelectionChangesRowByRow) {
    auto* list = named<QTreeView>(u"lstUrl_All"_s);
    FileListBox& box = model.fileList.lstUrl_All;
    box.setRows(test::RowsFromTexts(
        QStringList(40, u"\t-\t     -\tf.mp3\thttp://h/\thttp://h/\thttp://h/f.mp3"_s)));
    auto viewRows = [list] {
        QList<qsizetype> rows;
        for (const QModelIndex& index : list->selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"select all", [&] { box.setAllSelected(true); }},
        {"first rows done",
         [&] {
             for (int i = 0; i < 5; ++i) {
                 box.setListIndex(i);
                 box.setSelected(i, false);
             }
         }},
        {"a row in the middle", [&] { box.setSelected(20, false); }},
        {"the same row again", [&] { box.setSelected(20, true); }},
        {"a batch over rows apart",
         [&] {
             FileListBatch batch(box);
             box.setSelected(2, true);
             box.setSelected(30, false);
             box.setSelected(39, false);
         }},
        {"select none", [&] { box.setAllSelected(false); }},
        {"one row", [&] { box.setSelected(7, true); }},
    };
    for (const auto& [what, step] : steps) {
        step();
        EXPECT_EQ(viewRows(), box.selectedRows()) << what;
        EXPECT_EQ(list->selectionModel()->currentIndex().row(), box.ListIndex()) << what;
    }
}

TEST_F(MainWindowTest, EmptyFileListOpensNoMenu) {
    showWindow();
    auto* list = named<QTreeView>(u"lstUrl_All"_s);
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(window->openContextMenu(), nullptr);
}

TEST_F(MainWindowTest, DebugButtonShowsHowTheRootPageIsParsed) {
    TestSite site;
    site.page(u"/d/"_s, u"<p><a href=\"next.html\">n</a> <a href=\"song.mp3\">s</a></p>"_s);
    model.urlList.addRowBelow();
    model.urlList.controls.txtUrl_Root.setText(site.url(u"/d/"_s));
    model.urlList.controls.cmbUrl_SubPattern.setText(u"href=\"(.+?\\.html)\""_s);
    model.urlList.controls.cmbFilePattern.setText(u".mp3"_s);
    model.setDebugMode(true);
    showWindow();
    auto* debug = named<QAbstractButton>(u"cmdDebug"_s);
    ASSERT_TRUE(debug->isVisible());
    QTest::mouseClick(debug, Qt::LeftButton);

    QPlainTextEdit* report = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* text = top->findChild<QPlainTextEdit*>(u"txtReport"_s))
            report = text;
    }
    ASSERT_NE(report, nullptr);
    const QString text = report->toPlainText();
    EXPECT_TRUE(text.startsWith(site.url(u"/d/"_s) + u"\nresult 0\n"_s)) << printable(text);
    EXPECT_TRUE(text.contains(u"<a href=\"song.mp3\">"_s)) << printable(text);
    EXPECT_TRUE(text.contains(u"-- links (1)\n  next.html"_s)) << printable(text);
    EXPECT_TRUE(text.contains(u"-- links (1)\n  song.mp3"_s)) << printable(text);
    report->window()->close();
    model.setDebugMode(false);
}

} // namespace
} // namespace quarrix::test
