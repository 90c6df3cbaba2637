// 貼り付け on the URL list of the built program, on a display of the test's own: another program
// holds a text on the clipboard as a browser does after Copy, the test opens the list's menu with
// the mouse, picks 貼り付け with the keys and saves the list from the File menu. Web addresses
// become rows below the first one, a copied row writes over it, other text changes nothing.
#include "core/text_file.h"
#include "sitelist/pasted_text.h"
#include "support/window_fixture_process.h"
#include "window_program_fixture.h"

#include <QDateTime>
#include <QFileInfo>

#include <atspi/atspi.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// X key symbols.
constexpr long kKeyDown = 0xff54;
constexpr long kKeyReturn = 0xff0d;

// Row 1 as the program writes it back, so that a save that leaves it alone keeps its bytes.
const QString kRowOne = u"1 description = 音楽\r\n"
                        u"1 skip = 0\r\n"
                        u"1 over_write = 0\r\n"
                        u"1 only_under_root = 1\r\n"
                        u"1 root = http://127.0.0.1:9/music/index.html\r\n"
                        u"1 sub_pattern = \r\n"
                        u"1 depth = 1\r\n"
                        u"1 file_pattern = .mp3\r\n"
                        u"1 save_path = SAVE\r\n"
                        u"1 tree_folder = 0\r\n"
                        u"1 disp_date = 0\r\n"
                        u"1 disp_modify = 0\r\n"
                        u"1 date =   0\r\n"
                        u"1 format = \r\n"
                        u"1 before = 0,\r\n"
                        u"1 opt = 0\r\n"
                        u"\r\n"_s;

// A row 貼り付け adds for a web address, in a program whose new rows save into SAVE.
QString addedRow(int number, const QString& root) {
    return QStringLiteral("N description = \r\n"
                          "N skip = 0\r\n"
                          "N over_write = 0\r\n"
                          "N only_under_root = 0\r\n"
                          "N root = ROOT\r\n"
                          "N sub_pattern = \r\n"
                          "N depth = 0\r\n"
                          "N file_pattern = \r\n"
                          "N save_path = SAVE\r\n"
                          "N tree_folder = 0\r\n"
                          "N disp_date = 0\r\n"
                          "N disp_modify = 0\r\n"
                          "N date =    \r\n"
                          "N format = \r\n"
                          "N before = ,\r\n"
                          "N opt = 0\r\n"
                          "\r\n")
        .replace(u"N "_s, QString::number(number) + u' ')
        .replace(u"ROOT"_s, root);
}

// The clipboard owner, a program of its own as a browser is; it lets the clipboard go when it ends.
class ClipboardOwner {
public:
    explicit ClipboardOwner(const QString& text) {
        process_.setProgram(QStringLiteral(QUARRIX_CLIPBOARD_OWNER));
        process_.setArguments({text});
        process_.start();
    }
    ~ClipboardOwner() {
        process_.write("quit\n");
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // Waits (bounded) until the display names it the clipboard's owner.
    bool owns() {
        for (int round = 0; round < 200 && process_.state() != QProcess::NotRunning; ++round) {
            if (process_.canReadLine() && process_.readLine().trimmed() == "owned")
                return true;
            process_.waitForReadyRead(100);
        }
        return false;
    }

private:
    QProcess process_;
};

// One screen size for every case: the test's accessibility connection stays with the display it
// first met.
class UrlListPasteRunTest : public WindowProgramTest {
protected:
    void SetUp() override {
        WindowProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        listPath = home.path(u"lists/sites.dat"_s);
        rowOne = EncodeFileText(QString(kRowOne).replace(u"SAVE"_s, home.path(u"save"_s)));
        home.write(u"lists/sites.dat"_s, rowOne);
        home.writeText(u"data/Quarrix/Conf.txt"_s,
                       u"form left = 40\r\nform top = 40\r\nform right = 940\r\n"
                       u"form bottom = 740\r\ndefault save path = "_s +
                           home.path(u"new"_s) + u"\r\n"_s);
    }
    // Starts the program on the list and waits until its window and its controls show.
    void startProgram() {
        StartProgram(program, home.displayEnvironment(), {u"-f"_s, listPath});
        ASSERT_TRUE(eventually([&] {
            mainWindow = shownMainWindow();
            return mainWindow != 0;
        })) << program.readAllStandardError().constData();
        ASSERT_TRUE(eventually([&] { return !shownRows().isEmpty(); }))
            << "the URL list never showed its row";
    }

    // The accessible objects of the main window, released when done.
    template <typename Visit> void forEachControl(Visit visit) {
        Accessible* frame = AccessibleWindowOf(program.processId(), x11->title(mainWindow),
                                               x11->rectangle(mainWindow));
        if (!frame)
            return;
        const QList<Accessible*> all = AccessibleDescendants(frame);
        for (Accessible* object : all)
            visit(object);
        for (Accessible* object : all)
            ReleaseAccessible(object);
        ReleaseAccessible(frame);
    }

    struct Cell {
        QString text;
        QRect place; // on the screen
    };
    // The cells of the URL list that show, row after row.
    QList<Cell> urlListCells() {
        QList<Cell> cells;
        bool seen = false; // the URL list is the window's first tree, the file list its second
        forEachControl([&](Accessible* object) {
            if (seen || AccessibleClassName(object) != u"tree"_s)
                return;
            seen = true;
            for (Accessible* cell : AccessibleDescendants(object)) {
                if (AccessibleClassName(cell) == u"table cell"_s && AccessibleShowing(cell))
                    cells.append({AccessibleText(cell), AccessibleExtents(cell)});
                ReleaseAccessible(cell);
            }
        });
        return cells;
    }
    // The list's rows as it shows them: number, description, root.
    QStringList shownRows() {
        QStringList rows;
        const QList<Cell> cells = urlListCells();
        for (qsizetype i = 0; i + 2 < cells.size(); i += 3)
            rows.append(cells[i].text.trimmed() + u'|' + cells[i + 1].text + u'|' +
                        cells[i + 2].text);
        return rows;
    }

    // Whether the status line says that the paste changed nothing; remembered once seen.
    bool showsStatus() {
        forEachControl([&](Accessible* object) {
            statusSeen = statusSeen || AccessibleText(object) == kNothingToPaste;
        });
        return statusSeen;
    }

    // Presses an item of the menu bar's menus.
    bool pressMenuItem(const QString& caption) {
        bool pressed = false;
        forEachControl([&](Accessible* object) {
            if (!pressed && AccessibleClassName(object) == u"menu item"_s &&
                AccessibleObjectName(object) == caption)
                pressed = PressAccessible(object);
        });
        return pressed;
    }

    QByteArray pasteAndSave(const QString& clipboardText, QStringList& shown);

    // The program's popup menu, once one is open at the point.
    bool menuOpenAt(QPoint point) {
        const std::uint32_t window = x11->windowAt(point);
        return window != 0 && window != mainWindow && x11->processId(window) == program.processId();
    }

    // Whether another client holds the keyboard, as an open menu does; the keys then go to it.
    static bool keyboardGrabbed() {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        bool grabbed = false;
        if (!xcb_connection_has_error(connection)) {
            const xcb_window_t root =
                xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
            xcb_grab_keyboard_reply_t* reply =
                xcb_grab_keyboard_reply(connection,
                                        xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                        nullptr);
            grabbed = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
            std::free(reply);
        }
        xcb_disconnect(connection); // lets go of a grab it took
        return grabbed;
    }

    // 貼り付け as a person picks it: a right click on the first row opens the list's menu; the
    // keys go down past サイトを開く, ソース and コピー to it.
    void pasteFromTheMenu() {
        const QList<Cell> cells = urlListCells();
        ASSERT_FALSE(cells.isEmpty());
        const QPoint click = cells[0].place.center();
        GError* error = nullptr;
        ASSERT_TRUE(atspi_generate_mouse_event(click.x(), click.y(), "b3c", &error));
        ASSERT_EQ(error, nullptr) << error->message;
        // The menu takes the keyboard as it maps; the check that it has one is a grab of its
        // own, so it is made a poll later, not while the menu may be taking it.
        int openPolls = 0;
        ASSERT_TRUE(eventually([&] {
            openPolls = menuOpenAt(click + QPoint(8, 8)) ? openPolls + 1 : 0;
            return openPolls >= 2 && keyboardGrabbed();
        })) << "the URL list's menu did not open";
        for (const long key : {kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyReturn}) {
            ASSERT_TRUE(atspi_generate_keyboard_event(key, nullptr, ATSPI_KEY_SYM, &error));
            ASSERT_EQ(error, nullptr) << error->message;
        }
        ASSERT_TRUE(eventually([&] { return !menuOpenAt(click + QPoint(8, 8)); }));
    }

    std::uint32_t mainWindow = 0;
    QString listPath;
    QByteArray rowOne;
    bool statusSeen = false;
};

// The file's bytes are the text's, shown as text where they differ.
void expectBytes(const QByteArray& bytes, const QString& text) {
    EXPECT_TRUE(bytes == EncodeFileText(text)) << "the file:\n"
                                               << DecodeFileText(bytes).toStdString() << "\nnot:\n"
                                               << text.toStdString();
}

// Pastes the clipboard's text into the one-row list, saves it and closes the program; the list
// file's bytes afterwards.
QByteArray UrlListPasteRunTest::pasteAndSave(const QString& clipboardText, QStringList& shown) {
    ClipboardOwner clipboard(clipboardText);
    EXPECT_TRUE(clipboard.owns()) << "the clipboard owner did not take the clipboard";
    startProgram();
    if (HasFatalFailure())
        return {};
    // Whatever the save writes is newer than this.
    {
        QFile list(listPath);
        EXPECT_TRUE(list.open(QIODevice::ReadWrite));
        list.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), QFile::FileModificationTime);
    }
    const QDateTime before = QFileInfo(listPath).lastModified();
    pasteFromTheMenu();
    if (HasFatalFailure())
        return {};
    EXPECT_TRUE(eventually([&] {
        shown = shownRows();
        return shown.size() != 1 || !shown[0].startsWith(u"1|音楽|"_s) || showsStatus();
    }));
    shown = shownRows();
    EXPECT_TRUE(pressMenuItem(u"上書き保存"_s));
    EXPECT_TRUE(eventually([&] { return QFileInfo(listPath).lastModified() != before; }))
        << "the list was not saved";
    // Saved, the list closes without a question.
    EXPECT_TRUE(x11->requestClose(mainWindow));
    const ProgramEnd end = WaitForEnd(program, 60000);
    EXPECT_TRUE(end.ended) << "the program did not end: did it ask about unsaved changes?";
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    return BytesOf(listPath);
}

TEST_F(UrlListPasteRunTest, WebAddressesOnTheClipboardBecomeRowsBelowTheFirst) {
    QStringList shown;
    // As a browser copies them: CR LF between, a last line break.
    const QByteArray saved =
        pasteAndSave(u"https://docs.example/manual/\r\nhttp://127.0.0.1:9/talks/\r\n"_s, shown);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(shown, (QStringList{u"1|音楽|http://127.0.0.1:9/music/index.html"_s,
                                  u"2||https://docs.example/manual/"_s,
                                  u"3||http://127.0.0.1:9/talks/"_s}));
    expectBytes(
        saved,
        (DecodeFileText(rowOne) +
         addedRow(2, u"https://docs.example/manual/"_s).replace(u"SAVE"_s, home.path(u"new"_s)) +
         addedRow(3, u"http://127.0.0.1:9/talks/"_s).replace(u"SAVE"_s, home.path(u"new"_s))));
}

TEST_F(UrlListPasteRunTest, ARowCopiedFromTheListWritesOverTheFirst) {
    QStringList shown;
    // Its fields as コピー puts them on the clipboard, TABs between.
    const QString save = home.path(u"talks"_s);
    const QByteArray saved = pasteAndSave(u" 7\t講演\thttp://127.0.0.1:9/talks/\t\t.ogg\t"_s +
                                              save + u"\t  0\t\t0,\t0\t0\t1\t1\t0\t2\t0\t0"_s,
                                          shown);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(shown, QStringList{u"1|講演|http://127.0.0.1:9/talks/"_s});
    expectBytes(saved, u"1 description = 講演\r\n"
                       u"1 skip = 0\r\n"
                       u"1 over_write = 1\r\n"
                       u"1 only_under_root = 1\r\n"
                       u"1 root = http://127.0.0.1:9/talks/\r\n"
                       u"1 sub_pattern = \r\n"
                       u"1 depth = 2\r\n"
                       u"1 file_pattern = .ogg\r\n"
                       u"1 save_path = "_s +
                           save +
                           u"\r\n"
                           u"1 tree_folder = 0\r\n"
                           u"1 disp_date = 0\r\n"
                           u"1 disp_modify = 0\r\n"
                           u"1 date =   0\r\n"
                           u"1 format = \r\n"
                           u"1 before = 0,\r\n"
                           u"1 opt = 0\r\n"
                           u"\r\n"_s);
}

TEST_F(UrlListPasteRunTest, TextThatIsNoRowAndNoAddressChangesNothing) {
    QStringList shown;
    const QByteArray saved = pasteAndSave(u"牛乳を買う\nhttp://127.0.0.1:9/talks/"_s, shown);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(statusSeen) << "the status line did not say why nothing changed";
    EXPECT_EQ(shown, QStringList{u"1|音楽|http://127.0.0.1:9/music/index.html"_s});
    expectBytes(saved, DecodeFileText(rowOne));
}

} // namespace
} // namespace quarrix::test
