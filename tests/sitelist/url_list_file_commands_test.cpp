/*
 * Runs the save, open, new and drop commands of the URL list against a model with scripted
 * dialogs. A test loads rows, queues answers for file dialogs and questions, calls a command, and
 * then compares rows, path, unsaved mark and the dialogs that were shown. Queued answers are used
 * up in order, and a file dialog with none left counts as cancelled. The unsaved mark decides
 * whether a command that replaces the rows asks first, and the list's path decides whether a save
 * needs a dialog.
 */
#include "url_list_fixture.h"

#include "core/run_status.h"
#include "sitelist/url_list_drop.h"
#include "sitelist/url_list_file_commands.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>

namespace quarrix {
namespace {

using test::emptyRow;
using test::rowOf;

class UrlListFileCommandsTest : public test::UrlListFixture {
protected:
    // Must be called before the command that opens the dialog. The filter index counts from 0 in
    // the order the dialog lists its filters and decides which extension a save adds.
    void choose(const QString& path, int filterIndex = 0) {
        dialogs.files.append(ChosenFile{path, filterIndex});
    }
};

TEST_F(UrlListFileCommandsTest, SavingAnUntitledListProposesUntitledInTheDocumentsFolder) {
    loadNumbered(2);
    // Loading leaves the list unmarked, so the mark is set by hand to see the save remove it.
    model.setDirty(true);
    choose(inFolder("sites"));
    // The list has no path yet, so a plain save has to ask for one, as Save As does.
    EXPECT_TRUE(SaveUrlList(model));
    ASSERT_EQ(dialogs.shown.size(), 1);
    const test::ShownFileDialog& shown = dialogs.shown[0];
    EXPECT_EQ(shown.kind, QStringLiteral("save"));
    EXPECT_EQ(shown.title, QStringLiteral("名前を付けて保存"));
    EXPECT_EQ(shown.start, documentsFolder() + QStringLiteral("/無題.dat"));
    ASSERT_EQ(shown.filters.size(), 3);
    EXPECT_EQ(shown.filters[0].caption, QStringLiteral("データファイル(*.dat)"));
    EXPECT_EQ(shown.filters[1].caption, QStringLiteral("Exeファイル(*.exe)"));
    EXPECT_EQ(shown.filters[2].caption, QStringLiteral("すべてのファイル(*.*)"));
    EXPECT_EQ(shown.selectedFilter, 0);
    // The typed name was "sites"; the first filter adds ".dat", and the model takes the completed
    // path.
    EXPECT_EQ(model.UrlListPath(), inFolder("sites.dat"));
    EXPECT_FALSE(model.isDirty());
    QStringList back;
    // Reads the file back from disk, so the check covers what was written and not only the model's
    // state.
    ASSERT_EQ(ReadUrlListFile(inFolder("sites.dat"), back), UrlListReadStatus::Loaded);
    EXPECT_EQ(back, model.rows());
    EXPECT_TRUE(observer.events.contains("path"));
}

// The extension is added unless the name already ends in the one of the selected filter, compared
// with case. So "upper.DAT" becomes "upper.DAT.dat", and "other.dat" under the exe filter becomes
// "other.dat.exe". The last filter adds nothing.
TEST_F(UrlListFileCommandsTest, SaveAsAddsTheExtensionOfTheSelectedFilter) {
    const struct {
        const char* typed;
        int filter;
        const char* written;
    } cases[] = {
        {"plain", 0, "plain.dat"},
        {"plain", 1, "plain.exe"},
        {"plain", 2, "plain"},
        {"named.dat", 0, "named.dat"},
        {"upper.DAT", 0, "upper.DAT.dat"},
        {"other.dat", 1, "other.dat.exe"},
        {"odd.txt", 2, "odd.txt"},
    };
    loadNumbered(1);
    // The cases share one model, so each save starts from the path the previous one left behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        choose(inFolder(c.typed), c.filter);
        EXPECT_TRUE(SaveUrlListAs(model));
        EXPECT_EQ(model.UrlListPath(), inFolder(c.written));
        EXPECT_TRUE(QFile::exists(inFolder(c.written)));
    }
    // Once titled, Save As proposes the list's own file.
    EXPECT_EQ(dialogs.shown[1].start, inFolder("plain.dat"));
}

TEST_F(UrlListFileCommandsTest, SaveWritesToTheListsFileWithoutAsking) {
    loadNumbered(1);
    model.setUrlListPath(inFolder("mine.dat"));
    model.setDirty(true);
    EXPECT_TRUE(SaveUrlList(model));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(model.isDirty());
    // On disk a line holds the row number, the field name and the value, and ends with CR LF.
    EXPECT_TRUE(test::fileBytes(inFolder("mine.dat")).startsWith("1 description = row 1\r\n"));
}

TEST_F(UrlListFileCommandsTest, FailedOrCancelledSavesChangeNothing) {
    loadNumbered(1);
    model.setDirty(true);
    // The folder does not exist, so opening the file for writing fails.
    model.setUrlListPath(inFolder("missing/folder/list.dat"));
    EXPECT_FALSE(SaveUrlList(model));
    EXPECT_TRUE(model.isDirty());
    // One answer for two calls: the first Save As fails while writing, the second is cancelled.
    // Together they account for the two dialogs, since the plain save above had a path and opened
    // none.
    choose(inFolder("missing/other.dat"));
    EXPECT_FALSE(SaveUrlListAs(model));
    EXPECT_FALSE(SaveUrlListAs(model)); // cancelled
    EXPECT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(model.isDirty());
    // A new path is taken over only after the file has been written.
    EXPECT_EQ(model.UrlListPath(), inFolder("missing/folder/list.dat"));
    // The commands show no message box here; the caller learns of the failure from the false
    // result.
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(UrlListFileCommandsTest, NewAsksAboutUnsavedChangesAndKeepsThemOnCancel) {
    loadNumbered(2);
    model.setDirty(true);
    messages.answers = {MessageAnswer::Cancel};
    NewUrlList(model);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("保存されていません！\n破棄して新規に作成しますか？"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("未保存"));
    // Cancel is the default button, so pressing Enter by reflex keeps the unsaved rows.
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::OkCancelDefaultCancel);
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(UrlListFileCommandsTest, NewGivesOneNewRowInAnUntitledList) {
    loadNumbered(2);
    model.setUrlListPath(inFolder("old.dat"));
    model.setCurrentIndex(1);
    NewUrlList(model);
    EXPECT_TRUE(messages.shown.isEmpty()); // nothing unsaved
    // The new row is already in normal form and takes its save folder from the settings, which the
    // fixture sets to "downloads".
    EXPECT_EQ(model.rows(), QStringList{emptyRow(1, QStringLiteral("downloads"))});
    EXPECT_EQ(model.currentIndex(), 0);
    EXPECT_EQ(model.controls.txtSavePath.text(), QStringLiteral("downloads"));
    // A new list counts as unsaved from the start, and with its path cleared the next save asks
    // for a name.
    EXPECT_TRUE(model.isDirty());
    EXPECT_EQ(model.UrlListPath(), QString());
}

TEST_F(UrlListFileCommandsTest, OpenLoadsTheChosenFileWithNoRowCurrent) {
    const QString file = inFolder("sites.dat");
    // The file skips row 1. The number decides the position, so the gap is filled with an empty
    // row and the entry lands at index 1.
    test::plantFile(file, "2 root = http://two.example/\r\n");
    loadNumbered(1);
    // A current row is set first, so that the checks below can see opening drop the selection and
    // empty the controls.
    model.setCurrentIndex(0);
    choose(file);
    OpenUrlList(model);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("open"));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("ＵＲＬリストファイルの選択"));
    EXPECT_EQ(dialogs.shown[0].start, documentsFolder());
    ASSERT_EQ(dialogs.shown[0].filters.size(), 2);
    EXPECT_EQ(dialogs.shown[0].filters[0].pattern, QStringLiteral("*.dat"));
    EXPECT_EQ(dialogs.shown[0].filters[1].caption, QStringLiteral("すべてのファイル(*.*)"));
    EXPECT_EQ(model.rows(),
              (QStringList{QString(), rowOf(2, {{FieldRoot, "http://two.example/"}})}));
    EXPECT_EQ(model.currentIndex(), -1);
    EXPECT_EQ(model.controls.txtDescription.text(), QString());
    EXPECT_EQ(model.UrlListPath(), file);
    EXPECT_FALSE(model.isDirty());
}

// Not the hidden program folder: the folder of the list used last, else the documents folder.
TEST_F(UrlListFileCommandsTest, ListDialogsStartWhereTheLastListWas) {
    QDir(folder.path()).mkpath("lists");
    const QString file = inFolder("lists/a.dat");
    test::plantFile(file, "1 root = http://one.example/\r\n");
    choose(file);
    OpenUrlList(model);
    choose(file);
    OpenUrlList(model);
    ASSERT_EQ(dialogs.shown.size(), 2);
    // The first dialog had no earlier list to go by. The second starts in the folder of the file
    // opened before it.
    EXPECT_EQ(dialogs.shown[0].start, documentsFolder());
    EXPECT_EQ(dialogs.shown[1].start, inFolder("lists"));

    // 新規 leaves the list untitled; its folder is still the one to come back to.
    NewUrlList(model);
    choose(inFolder("lists/b.dat"));
    EXPECT_TRUE(SaveUrlListAs(model));
    // The untitled name is joined to the remembered folder, not to the documents folder.
    EXPECT_EQ(dialogs.shown[2].start, inFolder("lists/無題.dat"));

    // Without a documents folder, the home folder.
    UrlListModel fresh;
    // A fresh model remembers no folder, so with the documents folder gone the home folder is the
    // last choice.
    QDir(documentsFolder()).removeRecursively();
    EXPECT_EQ(UrlListDialogFolder(fresh), home.path());
}

TEST_F(UrlListFileCommandsTest, OpenOverUnsavedChangesAsksFirst) {
    loadNumbered(1);
    model.setDirty(true);
    messages.answers = {MessageAnswer::Cancel};
    // No file answer is queued: the question comes before the dialog, and cancelling it means the
    // dialog does not open at all.
    OpenUrlList(model);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("未保存"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(model.rowCount(), 1);
}

TEST_F(UrlListFileCommandsTest, AnUnreadableFileIsReportedAndChangesNothing) {
    loadNumbered(1);
    model.setUrlListPath(inFolder("current.dat"));
    // On Linux this file can be opened, but reading it from the start fails, so the error turns up
    // during the read and not at the open.
    choose(QStringLiteral("/proc/self/mem"));
    OpenUrlList(model);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("エラー発生"));
    EXPECT_TRUE(messages.shown[0].text.endsWith("/proc/self/mem"));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.UrlListPath(), inFolder("current.dat"));
}

// A list file dropped from a file manager opens as 開く would open it, unsaved changes asked about.
TEST_F(UrlListFileCommandsTest, ADroppedListFileOpensAfterTheQuestion) {
    // A drop recognises the extension in capitals, whereas Save As compares it with case.
    const QString file = inFolder("dropped.DAT");
    test::plantFile(file, "1 root = http://one.example/\r\n");
    loadNumbered(2);
    model.setDirty(true);
    // The text file comes first, so the list file has to be found among the dropped files and not
    // just taken from the front.
    const QList<QUrl> drop{QUrl::fromLocalFile(inFolder("notes.txt")), QUrl::fromLocalFile(file)};
    // One reply for each of the two drops below: the first keeps the rows, the second lets them be
    // replaced.
    messages.answers = {MessageAnswer::Cancel, MessageAnswer::Ok};
    DropOnUrlList(model, drop, QString());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("未保存"));
    EXPECT_EQ(model.rowCount(), 2);

    DropOnUrlList(model, drop, QString());
    EXPECT_EQ(model.rows(), QStringList{rowOf(1, {{FieldRoot, "http://one.example/"}})});
    EXPECT_EQ(model.UrlListPath(), file);
    EXPECT_FALSE(model.isDirty());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(UrlListFileCommandsTest, DroppedLinksBecomeRowsAndOtherFilesChangeNothing) {
    loadNumbered(1);
    model.setCurrentIndex(0);
    // Links take precedence over the text that comes with them, so "ignored" must not appear in a
    // row.
    DropOnUrlList(model, {QUrl("https://h.example/日本/"), QUrl("http://o.example/a")}, "ignored");
    ASSERT_EQ(model.rowCount(), 3);
    // The address is stored percent-encoded as UTF-8: 日 is E6 97 A5 and 本 is E6 9C AC.
    EXPECT_EQ(field(1, FieldRoot), QStringLiteral("https://h.example/%E6%97%A5%E6%9C%AC/"));
    EXPECT_EQ(field(2, FieldRoot), QStringLiteral("http://o.example/a"));

    const QStringList before = model.rows();
    // A local file that is not a list is not turned into a row with a file address; the status
    // line tells the user why nothing happened.
    DropOnUrlList(model, {QUrl::fromLocalFile(inFolder("picture.png"))}, QString());
    EXPECT_EQ(model.rows(), before);
    EXPECT_EQ(runStatus().statusText,
              QStringLiteral("ＵＲＬリストの行でもＵＲＬでもないため、変更しませんでした。"));
    // Dropped text without links is read as pasted text.
    DropOnUrlList(model, {}, "http://t.example/");
    // The earlier drop left its last row, index 2, current, so the new one goes below it at index
    // 3.
    EXPECT_EQ(field(3, FieldRoot), QStringLiteral("http://t.example/"));
}

TEST_F(UrlListFileCommandsTest, CancelledOpenAndCloseRequest) {
    loadNumbered(1);
    OpenUrlList(model);
    EXPECT_EQ(model.rowCount(), 1);
    CloseUrlListWindow(model);
    // Loading cleared the recorded events, so this also shows that the cancelled open told the
    // observers nothing. The model only passes on the wish to close.
    EXPECT_EQ(observer.events, QStringList{"close"});
}

} // namespace
} // namespace quarrix
