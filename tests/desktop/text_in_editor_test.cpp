// Texts shown on a desktop of the test's own: a terminal program as the text editor runs inside the
// terminal emulator, and with no editor at all the program's own window shows the text.
#include "desktop/text_in_editor.h"

#include "core/text_window_port.h"
#include "platform/terminal_emulator.h"
#include "support/fake_desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

struct ShownText {
    QString text;
    QString title;
};

// Takes the place of the program's own window and keeps what it is given, so a test can tell
// whether the fallback was used and with which text.
class RecordingTextWindow final : public TextWindowPort {
public:
    void showText(const QString& text, const QString& title) override {
        shown.append({text, title});
    }
    QList<ShownText> shown;
};

class ShownTextTest : public ::testing::Test {
protected:
    void SetUp() override { setTextWindowPort(&window); }
    // The port points at a member of this fixture, so it is cleared before that member is
    // destroyed.
    void TearDown() override { setTextWindowPort(nullptr); }

    // Extra lines go into the application entry, for keys such as Terminal. The entry name is
    // fixed, so a later call replaces the editor set before.
    void useEditor(const QString& exec, const QString& moreLines = QString()) {
        desktop.addApplication("editor.desktop", "Editor", exec, moreLines);
        desktop.setDefaultApplication("text/plain", "editor.desktop");
    }

    QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The text files below the cache folder.
    QStringList shownFiles() const {
        // Texts lie one level down, each in a sub folder, so the walk goes exactly that deep. A
        // folder that does not exist lists nothing, which gives an empty result.
        QStringList files;
        const QDir texts(ShownTextFolder());
        for (const QString& sub : texts.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& file : QDir(texts.filePath(sub)).entryList(QDir::Files))
                files << texts.filePath(sub + "/" + file);
        return files;
    }

    test::FakeDesktop desktop;
    RecordingTextWindow window;
};

TEST_F(ShownTextTest, ATerminalEditorRunsInTheTerminalEmulator) {
    // Stands in for the terminal emulator and only records its start; it does not run the command
    // it is given.
    desktop.addRecordingProgram("x-terminal-emulator");
    const QString vim = desktop.addRecordingProgram("fake-vim");
    useEditor("fake-vim %F", "Terminal=true\n");

    ShowTextInNotepad("一行目\n二行目", "log");
    const QList<test::RecordedStart> starts = desktop.waitForStarts("x-terminal-emulator");
    ASSERT_EQ(starts.size(), 1);
    const QStringList arguments = starts.first().arguments;
    // The expected form is the terminal's -e, the editor's full path and then the text file, so
    // the count has to be right before the entries are read.
    ASSERT_EQ(arguments.size(), 3) << arguments.join(" | ").toStdString();
    EXPECT_EQ(arguments[0], "-e");
    EXPECT_EQ(arguments[1], vim);
    EXPECT_EQ(QFileInfo(arguments[2]).fileName(), "log.txt");
    EXPECT_TRUE(arguments[2].startsWith(desktop.path("cache/quarrix/texts/")));
    EXPECT_EQ(bytesOf(arguments[2]), QString("一行目\r\n二行目").toUtf8());
    // As the recorded terminal runs nothing, a start of the editor could only have come from
    // launching it directly.
    EXPECT_TRUE(desktop.starts("fake-vim").isEmpty()) << "started without a terminal";
    EXPECT_TRUE(window.shown.isEmpty());
}

TEST_F(ShownTextTest, WithoutAnEditorTheProgramsOwnWindowShowsTheText) {
    struct Case {
        const char* what;
        QString exec;
    };
    // The case without a default application has to come first: the others set one, and it stays
    // for the rest of the loop.
    const Case cases[] = {
        {"no default application", ""},
        {"its program is not installed", "not-installed-anywhere %f"},
        {"it is the document itself", "%f"},
    };
    for (const Case& c : cases) {
        window.shown.clear();
        if (!c.exec.isEmpty())
            useEditor(c.exec);
        ShowTextInNotepad("a\nb", "http://127.0.0.1/page");
        ASSERT_EQ(window.shown.size(), 1) << c.what;
        // The own window gets the text and the title as they were passed: the line end stays LF
        // and the slashes in the title stay too.
        EXPECT_EQ(window.shown[0].text, "a\nb") << c.what;
        EXPECT_EQ(window.shown[0].title, "http://127.0.0.1/page") << c.what;
        EXPECT_TRUE(shownFiles().isEmpty()) << c.what << ": a file nobody opens was left";
    }
    EXPECT_TRUE(desktop.starts("no-default-application").isEmpty());
}

// A page's source is titled with its address: neither the editor's file nor the own window shows
// the password in it.
TEST_F(ShownTextTest, AnAddressInTheTitleLosesItsPassword) {
    desktop.addRecordingProgram("fake-editor");
    useEditor("fake-editor %F");
    ShowTextInNotepad("page", "http://u:secret@127.0.0.1/page");
    const QList<test::RecordedStart> starts = desktop.waitForStarts("fake-editor");
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(QFileInfo(starts.first().arguments.value(0)).fileName(),
              "http:__u@127.0.0.1_page.txt");

    useEditor("%f");
    ShowTextInNotepad("page", "http://u:secret@127.0.0.1/page");
    ASSERT_EQ(window.shown.size(), 1);
    EXPECT_EQ(window.shown[0].title, "http://u@127.0.0.1/page");
}

TEST_F(ShownTextTest, ATerminalEditorWithoutAnyTerminalFallsBackToTheOwnWindow) {
    // InTerminal gives an empty list when it finds no terminal emulator. Where one is installed
    // the editor would run in it and the fallback could not be reached.
    if (!InTerminal("x", {}).isEmpty())
        GTEST_SKIP() << "this machine has a terminal emulator";
    desktop.addRecordingProgram("fake-vim");
    useEditor("fake-vim %F", "Terminal=true\n");
    ShowTextInNotepad("text", "");
    ASSERT_EQ(window.shown.size(), 1);
    // An editor that needs a terminal must not be started without one.
    EXPECT_TRUE(desktop.starts("fake-vim").isEmpty());
}

TEST_F(ShownTextTest, TheNextStartClearsTheTextsLeftForEditors) {
    desktop.addRecordingProgram("fake-editor");
    useEditor("fake-editor %F");
    ShowTextInNotepad("one", "one");
    ShowTextInNotepad("two", "one");
    // Both starts are awaited before the files are counted and cleared, so no editor is still on
    // its way to them.
    ASSERT_EQ(desktop.waitForStarts("fake-editor", 2).size(), 2);
    // The same title twice: two files, neither overwrites the other.
    const QStringList files = shownFiles();
    ASSERT_EQ(files.size(), 2);
    EXPECT_NE(bytesOf(files[0]), bytesOf(files[1]));

    ClearShownTexts();
    // The whole folder goes, not just the files in it.
    EXPECT_FALSE(QFileInfo::exists(ShownTextFolder()));
    EXPECT_TRUE(QDir(desktop.path("tmp")).isEmpty()) << "texts are no longer left in /tmp";
}

} // namespace
} // namespace quarrix
