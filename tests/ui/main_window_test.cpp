/*
 * Works the main window through simulated mouse and key input and checks that its widgets and the
 * model follow each other in both directions. Most tests read a two-row list straight into the
 * model, make a row current and show the window, since visibility and input need it on screen.
 * Edits in a widget travel to the model's controls and on into the current row, while changes made
 * in the model show up in the widgets. The busy state and the run status are process-wide, and the
 * window follows them when SetBusyState or notify is called.
 */
#include "main_window_fixture.h"

#include "sitelist/window_caption.h"
#include "support/test_server.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSet>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <utility>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// Labels and buttons share no base class with a text, so each is tried in turn. Other widgets,
// combo boxes among them, give an empty string.
QString shownCaption(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return {};
}

// What one control must show. An empty caption means that the caption is not compared, while an
// empty tooltip is a demand that there be none.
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
        // Combo boxes have no caption to read, and a label such as lblDateEnable gets its text
        // only later from the date chosen.
        if (*c.caption) {
            EXPECT_EQ(shownCaption(widget), QString::fromUtf8(c.caption)) << c.name;
        }
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(c.toolTip)) << c.name;
    }
    // Links open help texts; their captions are underlined.
    EXPECT_TRUE(named<QLabel>(QStringLiteral("lblRegHelp"))->text().contains(u"使用例"));
    EXPECT_TRUE(named<QLabel>(QStringLiteral("lblFormat"))->text().contains(u"書式"));
}

TEST_F(MainWindowTest, MenuBarHoldsItsEntriesInOrder) {
    QStringList menus;
    QList<QStringList> entries;
    for (QAction* action : window->menuBar()->actions()) {
        menus.append(action->text());
        // A top-level entry is expected to carry a submenu; its separators are kept as "-", so the
        // grouping is checked together with the order.
        entries.append(entryCaptions(action->menu()));
    }
    EXPECT_EQ(menus, (QStringList{u"ファイル"_s, u"ツール"_s, u"ヘルプ"_s}));
    EXPECT_EQ(entries[0], (QStringList{u"新規"_s, u"開く"_s, u"上書き保存"_s, u"名前を付けて保存"_s,
                                       u"-"_s, u"閉じる"_s}));
    EXPECT_EQ(entries[1], QStringList{u"設定"_s});
    EXPECT_EQ(entries[2], (QStringList{u"ヘルプ"_s, u"バージョン"_s}));
}

// Finds a menu entry by its object name, so the tests do not depend on the caption shown. It looks
// one level below the menu bar; an unknown name is recorded as a failure and gives null.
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

    // The answer has to be queued before the command runs, because the scripted dialog takes it as
    // soon as it is asked.
    dialogs.files = {ChosenFile{folder.filePath(u"saved"_s), 0}};
    menuEntry(*window, "mnuSaveAs")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].title, u"名前を付けて保存"_s);
    // The name was given without an extension, and saving adds .dat to it.
    EXPECT_TRUE(QFile::exists(folder.filePath(u"saved.dat"_s)));
    EXPECT_EQ(window->windowTitle(), ProgramTitle() + u"　-　saved.dat"_s);
    // Saving clears the unsaved mark, which is why the closing below gets by without a scripted
    // answer to the save question.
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
    // visualRect answers in viewport coordinates, so the press is sent to the viewport and not to
    // the tree view around it.
    const QPoint second = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, second);
    EXPECT_EQ(model.urlList.currentIndex(), 1);
    // The row becomes current on the press itself, before a menu is open, so the fields and the
    // menu entries both refer to the row under the pointer.
    EXPECT_EQ(model.urlList.controls.txtDescription.text(), u"second"_s);
    EXPECT_EQ(named<QLineEdit>(QStringLiteral("txtDescription"))->text(), u"second"_s);
    // The menu is opened by a direct call that returns it, which lets the test read its entries
    // and trigger them while it is up.
    QMenu* menu = window->openContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entryCaptions(menu),
              (QStringList{u"サイトを開く"_s, u"ソース"_s, u"-"_s, u"コピー"_s, u"貼り付け"_s,
                           u"-"_s, u"追加（下）"_s, u"削除"_s}));
    menu->actions().first()->trigger();
    // The address is the root of the second row. It arrives here through the OpenInBrowserWindow
    // command, which the fixture replaces with one that only records it.
    EXPECT_EQ(opened, QStringList{u"http://127.0.0.1:9/b/"_s});
    // Triggering an action from code does not close its popup, so the menu is closed before the
    // next press on the list.
    menu->close();

    // Below the last row no row is current.
    QTest::mousePress(list->viewport(), Qt::RightButton, {},
                      QPoint(5, list->viewport()->height() - 3));
    // An index of -1 stands for no current row; the edit fields are emptied with it, so nothing of
    // the second row can be edited by mistake.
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
    // Answers are used in order: the first press of Delete is called off and leaves both rows, the
    // second is confirmed and removes one.
    messages.answers = {MessageAnswer::Cancel, MessageAnswer::Ok};
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(model.urlList.rowCount(), 2);
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(model.urlList.rowCount(), 1);
    EXPECT_EQ(list->model()->rowCount(), 1);
    // Column 1 holds the description. Finding "second" in the first row proves that the current
    // row was the one deleted.
    EXPECT_EQ(list->model()->index(0, 1).data().toString(), u"second"_s);
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].title, u"削除確認"_s);
}

TEST_F(MainWindowTest, TypingAndClickingReachTheModel) {
    model.urlList.ReadUrlListFile(twoRowList());
    model.urlList.setCurrentIndex(0);
    showWindow();
    auto* root = named<QLineEdit>(QStringLiteral("txtUrl_Root"));
    // With the old text selected, the first character typed replaces it; otherwise the new address
    // would be mixed into the old one.
    root->selectAll();
    QTest::keyClicks(root, u"http://127.0.0.1:9/c/"_s);
    EXPECT_EQ(model.urlList.controls.txtUrl_Root.text(), u"http://127.0.0.1:9/c/"_s);
    EXPECT_TRUE(model.urlList.isDirty());
    // The edit has gone past the control into the stored row, which is what a later save writes
    // out.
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
    // A check box answers only over its box and caption, and the widget may be wider than both, so
    // the click goes close to the left edge.
    QTest::mouseClick(overwrite, Qt::LeftButton, {}, QPoint(4, overwrite->height() / 2));
    EXPECT_TRUE(model.urlList.controls.ChkOverWrite.checked());
}

TEST_F(MainWindowTest, ChoosingAPresetLeavesItsExpression) {
    model.urlList.ReadUrlListFile(twoRowList());
    model.urlList.setCurrentIndex(0);
    // A preset may be a caption, a colon and an expression, or a bare expression. Choosing the
    // first one should leave \.mp3$, with the caption, the colon and the blanks around them gone.
    model.urlList.controls.cmbFilePattern.setItems({u" MP3  : \\.mp3$"_s, QString(), u"zip"_s});
    showWindow();
    auto* combo = named<QComboBox>(QStringLiteral("cmbFilePattern"));
    // The signal is sent directly, as the combo does when the user picks an entry, without opening
    // its list.
    Q_EMIT combo->activated(0);
    EXPECT_EQ(model.urlList.controls.cmbFilePattern.text(), u" MP3  : \\.mp3$"_s);
    // The whole entry is in place first and is cut down to its expression on a later turn of the
    // event loop, so the test has to wait for it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return model.urlList.controls.cmbFilePattern.text() == u"\\.mp3$"_s; }));
    EXPECT_EQ(combo->currentText(), u"\\.mp3$"_s);
    // The stored row must receive the shortened text as well, or the caption would end up in the
    // saved list.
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

    // The point lies over the round mark at the left end, where a click counts however wide the
    // button is.
    QTest::mouseClick(named(u"Opt(1)"_s), Qt::LeftButton, {}, QPoint(4, 6));
    EXPECT_TRUE(model.urlList.controls.dateFormatMode());
    EXPECT_FALSE(visible("frOpt(0)"));
    EXPECT_TRUE(visible("frOpt(1)"));
    EXPECT_FALSE(visible("frGo_All"));
    // These two options have no meaning for addresses built from dates, so they are disabled but
    // stay in view.
    EXPECT_FALSE(enabled("ChkOnlyInSite"));
    EXPECT_FALSE(enabled("ChkTreeFolder"));
    // The date-format mode lists one row per day of its range.
    named<QLineEdit>(u"txtFileFormat"_s)->setFocus();
    QTest::keyClicks(named(u"txtFileFormat"_s), u"http://127.0.0.1:9/{yyyymmdd}.mp3"_s);
    EXPECT_EQ(model.fileList.lstUrl_All.count(), 1);
    // The view's own row count is compared too, since the model could hold the row without the
    // tree having been told.
    EXPECT_EQ(named<QTreeView>(u"lstUrl_All"_s)->model()->rowCount(), 1);
    EXPECT_FALSE(named<QLabel>(u"lblFileFormat"_s)->text().isEmpty());

    QTest::mouseClick(named(u"Opt(0)"_s), Qt::LeftButton, {}, QPoint(4, 6));
    EXPECT_TRUE(visible("frOpt(0)"));
    EXPECT_FALSE(visible("frOpt(1)"));
    EXPECT_TRUE(enabled("ChkOnlyInSite"));
}

// The entries in list order with their leading blanks kept, so that padding such as " 1" is part
// of the comparison.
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
    // Shared by both ends of the day range. The first combo has " 0" in front of these, so it can
    // name the day of the run itself, while the second starts at one day back.
    const QStringList farDays{u" 1"_s, u" 2"_s, u" 3"_s, u" 4"_s, u" 5"_s, u" 6"_s,
                              u" 7"_s, u"10"_s, u"15"_s, u"20"_s, u"25"_s, u"30"_s};
    EXPECT_EQ(comboItems(named<QComboBox>(u"cmbBefore(0)"_s)), QStringList{u" 0"_s} + farDays);
    EXPECT_EQ(comboItems(named<QComboBox>(u"cmbBefore(1)"_s)), farDays);
    EXPECT_EQ(shownCaption(named(u"lblBefore(2)"_s)), u"～"_s);

    // The filter and its threshold show only once they are asked for.
    EXPECT_FALSE(visible("ChkModify"));
    // The filter opens in steps: ChkDispModify brings up ChkModify, ticking that brings up the day
    // box with its label, and a value in the day box brings up the resulting date.
    QTest::mouseClick(named(u"ChkDispModify"_s), Qt::LeftButton, {}, QPoint(4, 6));
    EXPECT_TRUE(visible("ChkModify"));
    EXPECT_FALSE(visible("cmbDate"));
    QTest::mouseClick(named(u"ChkModify"_s), Qt::LeftButton, {}, QPoint(4, 6));
    for (const char* name : {"cmbDate", "Label9"})
        EXPECT_TRUE(visible(name)) << name;
    EXPECT_FALSE(visible("Label10"));
    // Set in the model and not typed, which also shows that the widgets follow a change from that
    // side.
    model.urlList.controls.cmbDate.setText(u"1"_s);
    for (const char* name : {"Label10", "lblDateEnable"})
        EXPECT_TRUE(visible(name)) << name;
    // The date depends on the real time of the test run, so only its length is checked.
    EXPECT_EQ(shownCaption(named(u"lblDateEnable"_s)).size(), 19);

    // Everything that belongs to the date-format mode. The same names are checked before and after
    // the switch, so a control that is visible in both modes is caught.
    const char* dateModeControls[] = {"Label12",      "txtFileFormat", "lblFormat",
                                      "lblBefore(0)", "cmbBefore(0)",  "lblBefore(2)",
                                      "cmbBefore(1)", "lblBefore(1)",  "lblBeforeDate"};
    for (const char* name : dateModeControls)
        EXPECT_FALSE(visible(name)) << name;
    QTest::mouseClick(named(u"Opt(1)"_s), Qt::LeftButton, {}, QPoint(4, 6));
    for (const char* name : dateModeControls)
        EXPECT_TRUE(visible(name)) << name;
    // The filter opened above belongs to the pattern mode and disappears with it.
    EXPECT_FALSE(visible("Label9"));
}

TEST_F(MainWindowTest, ClockReadsLocalTimeWithItsTip) {
    showWindow();
    window->Form_Load(QString());
    for (const char* name : {"lblTimeLbl", "lblTime"})
        EXPECT_EQ(named(QString::fromUtf8(name))->toolTip(), u"地域標準時"_s) << name;
    EXPECT_EQ(shownCaption(named(u"lblTimeLbl"_s)), u"LocalTime"_s);
    // The text changes every second, so its length is compared and not its value.
    EXPECT_EQ(shownCaption(named(u"lblTime"_s)).size(), 19);
}

TEST_F(MainWindowTest, DepthFrameShowsOnlyWithASubUrlPattern) {
    model.urlList.ReadUrlListFile(twoRowList());
    showWindow();
    model.urlList.setCurrentIndex(0);
    EXPECT_FALSE(named(u"frDepth"_s)->isVisible());
    EXPECT_FALSE(named(u"cmdGo_All(1)"_s)->isVisible());
    // Only the second row of the list has a sub_pattern, so moving between the rows is enough to
    // show and hide the depth frame.
    model.urlList.setCurrentIndex(1);
    EXPECT_TRUE(named(u"frDepth"_s)->isVisible());
    EXPECT_TRUE(named(u"cmdGo_All(1)"_s)->isVisible());

    auto* pattern = named<QComboBox>(u"cmbUrl_SubPattern"_s);
    pattern->lineEdit()->selectAll();
    // Deleting the selected text empties the pattern, and the frame must go with the edit, without
    // another row being chosen.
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
    // A listed name can be a menu or a widget. For widgets the forced flag is read and not
    // isEnabled, because Qt also reports a widget as disabled when only its parent is, and the
    // lock has to be told apart from that.
    auto locked = [&](const QString& name) {
        if (QAction* menu = window->names().menu(name))
            return !menu->isEnabled();
        QWidget* widget = window->control(name);
        return widget && widget->testAttribute(Qt::WA_ForceDisabled);
    };
    SetBusyState(true);
    for (const QString& name : listed) {
        // A name that matches nothing counts as not locked, which would let a misspelled entry
        // pass the check after the lock is released.
        EXPECT_TRUE(window->control(name) || window->names().menu(name)) << printable(name);
        EXPECT_TRUE(locked(name)) << printable(name);
    }
    for (const char* other : {"cmdCancel", "cmdClose", "cmdLog", "ChkStandby", "frProgress_o",
                              "lblStatus", "lblFile", "lstUrl_All", "lstTargetUrl", "frBottom"})
        EXPECT_FALSE(locked(QString::fromUtf8(other))) << other;
    // The help menu stays open to the user during a run.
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
    // Collects the object names of all widgets disabled in their own right and of all disabled top
    // menus. Widgets without a name, such as the inner parts Qt creates for its own controls, are
    // passed over because they could not be listed.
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
    // Some controls may be disabled for reasons of their own, so what was already locked is
    // subtracted and the comparison sees only what the busy state adds.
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
    // A set has no fixed order. Sorting both lists makes them comparable and keeps the printed
    // difference readable when the test fails.
    addedNames.sort();
    expected.sort();
    EXPECT_EQ(addedNames, expected);
    // Releasing the lock must return to exactly the earlier state, neither leaving a control
    // locked nor enabling one that was disabled before.
    EXPECT_EQ(lockedNow(), before);
}

TEST_F(MainWindowTest, BusyLockKeepsTheModesOwnDisabledControls) {
    model.urlList.ReadUrlListFile(twoRowList());
    model.urlList.setCurrentIndex(0);
    // The date-format mode disables ChkOnlyInSite by itself, so that control has two reasons to be
    // disabled while the busy state is on.
    model.urlList.controls.Opt.select(1);
    SetBusyState(true);
    SetBusyState(false);
    // Ending the busy state takes away only its own reason. Enabling every listed control without
    // looking at the mode would make this one usable again.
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
    // The colour is put into the label's palette, so it is read from there and not from a style
    // sheet.
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    SetStatus(u"処理終了"_s, StatusBlue);
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    // Setting the fields changes nothing on screen by itself; one notify afterwards passes them on
    // together.
    runStatus().cancelVisible = true;
    runStatus().progressVisible = true;
    runStatus().overallProgress = 0.5;
    runStatus().lblFile = u"x.mp3"_s;
    runStatus().notify();
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_EQ(named<QLabel>(u"lblFile"_s)->text(), u"x.mp3"_s);
    auto* overall = named<QProgressBar>(u"frProgress(1)"_s);
    // The bar counts in steps of its own, so the share of 0.5 is compared with half of its
    // maximum.
    EXPECT_EQ(overall->value(), overall->maximum() / 2);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(runState().CancelRequested);
    // The button stays and changes its caption, which tells the user that the run has heard the
    // request but is still unwinding.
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
    // Two hundred changes without a turn of the event loop between them. The window may skip the
    // ones in between, but the last must arrive: 200 / 200.0 is 1, a full bar.
    for (int i = 1; i <= 200; ++i) {
        status.lblFile = u"%1/200"_s.arg(i);
        status.overallProgress = i / 200.0;
        // SetStatus also passes on the fields assigned just before it, so no separate notify is
        // needed.
        SetStatus(u"ダウンロード中"_s, StatusBlack);
    }
    // Waits up to five seconds for the late update. The text and the bar are tested in one
    // condition because both have to reach the final state.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return file->text() == u"200/200"_s && overall->value() == overall->maximum(); },
        5000))
        << printable(file->text());
    // Only the Cancel button is looked at here, directly after notify and with no wait.
    status.cancelEnabled = false;
    status.notify();
    EXPECT_FALSE(cancel->isEnabled());
    status.cancelEnabled = true;
    // Hiding Cancel marks the end of the run, and with it the texts are brought up to date at
    // once. If they were left for later, the window could go on showing an older file beside a
    // finished run.
    status.cancelVisible = false;
    status.lblFile = u"3/3"_s;
    SetStatus(u"処理終了"_s, StatusBlue);
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_EQ(file->text(), u"3/3"_s);
    EXPECT_EQ(named<QLabel>(u"lblStatus"_s)->text(), u"処理終了"_s);
}

// Geometry of a named widget in window coordinates.
QRect placed(QWidget* widget, QWidget* window) {
    // A widget's own geometry is relative to its parent, and these controls sit in nested frames,
    // so the corner is mapped to the window to make the positions comparable.
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

TEST_F(MainWindowTest, WiderWidensTheBoxesTallerOnlyTheFileList) {
    model.urlList.ReadUrlListFile(twoRowList());
    model.urlList.setCurrentIndex(1);
    showWindow();
    // Taken from the window and not assumed, since the gap to the right edge is worked out from it
    // below.
    const int widthBefore = window->width();
    const char* widening[] = {"lstTargetUrl",   "txtUrl_Root",       "txtSavePath",
                              "cmbFilePattern", "cmbUrl_SubPattern", "lstUrl_All"};
    const char* keepingHeight[] = {"lstTargetUrl", "txtUrl_Root", "txtSavePath", "cmbFilePattern",
                                   "frTop"};
    auto geometryOf = [&](const char* name) {
        return placed(named(QString::fromUtf8(name)), window.get());
    };
    // The positions at the starting size. Both later sizes are compared with these and not with
    // each other.
    QHash<QString, QRect> before;
    for (const char* name : {"lstTargetUrl", "txtUrl_Root", "txtSavePath", "cmbFilePattern",
                             "cmbUrl_SubPattern", "lstUrl_All", "frTop", "frTime", "cmdClose"})
        before.insert(QString::fromUtf8(name), geometryOf(name));

    window->resize(900, 600);
    QApplication::processEvents();
    for (const char* name : widening)
        EXPECT_GT(geometryOf(name).width(), before[QString::fromUtf8(name)].width()) << name;
    for (const char* name : {"frTime", "cmdClose"}) {
        // These two keep their distance from the right edge. QRect::right is one less than left
        // plus width, but both sides of the comparison use it, so the difference cancels out.
        const int gapBefore = widthBefore - before[QString::fromUtf8(name)].right();
        EXPECT_EQ(900 - geometryOf(name).right(), gapBefore) << name;
    }

    // The width stays at 900, so what changes now comes from the extra 200 pixels of height; the
    // first step left the height alone, which keeps the stored heights valid for the comparison.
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

TEST_F(MainWindowTest, DebugButtonShowsHowTheRootPageIsParsed) {
    TestSite site;
    // One link for each pattern: next.html should be found by the sub-URL pattern and song.mp3 by
    // the file pattern.
    site.page(u"/d/"_s, u"<p><a href=\"next.html\">n</a> <a href=\"song.mp3\">s</a></p>"_s);
    // The model starts without rows, and the fields filled in next need a current row to belong
    // to.
    model.urlList.addRowBelow();
    model.urlList.controls.txtUrl_Root.setText(site.url(u"/d/"_s));
    // The group takes as little as it can after href=" and so ends at the first .html, giving
    // next.html. No .html follows the second href, so the count is one.
    model.urlList.controls.cmbUrl_SubPattern.setText(u"href=\"(.+?\\.html)\""_s);
    model.urlList.controls.cmbFilePattern.setText(u".mp3"_s);
    // The button is hidden outside debug mode, so the mode is set before the click.
    model.setDebugMode(true);
    showWindow();
    auto* debug = named<QAbstractButton>(u"cmdDebug"_s);
    ASSERT_TRUE(debug->isVisible());
    QTest::mouseClick(debug, Qt::LeftButton);

    QPlainTextEdit* report = nullptr;
    // The report opens in a window of its own, outside the main window's children, so it is looked
    // for among the application's top-level widgets by the name of its text box.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* text = top->findChild<QPlainTextEdit*>(u"txtReport"_s))
            report = text;
    }
    ASSERT_NE(report, nullptr);
    const QString text = report->toPlainText();
    EXPECT_TRUE(text.startsWith(site.url(u"/d/"_s) + u"\nresult 0\n"_s)) << printable(text);
    EXPECT_TRUE(text.contains(u"<a href=\"song.mp3\">"_s)) << printable(text);
    // Both patterns get a section with the same heading, so each check includes the link under it
    // to tell the two apart.
    EXPECT_TRUE(text.contains(u"-- links (1)\n  next.html"_s)) << printable(text);
    EXPECT_TRUE(text.contains(u"-- links (1)\n  song.mp3"_s)) << printable(text);
    // The text box is only part of the report, so its window is closed, which keeps it from
    // staying on screen during later tests.
    report->window()->close();
    model.setDebugMode(false);
}

} // namespace
} // namespace quarrix::test
