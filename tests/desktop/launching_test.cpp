// Launching against a desktop of the test's own: default applications and programs that record how
// they were started, reached through the real xdg-open and xdg-mime.
#include "desktop/launching.h"

#include "capture/stream_address.h"

#include "crawl/file_list.h"
#include "crawl/file_list_row.h"
#include "desktop/command_splitting.h"
#include "desktop/path_placeholders.h"
#include "desktop/text_in_editor.h"
#include "desktop/url_list_commands.h"
#include "shell/file_row_actions.h"
#include "support/fake_desktop.h"
#include "support/qt_printers.h"
#include "support/scripted_ports.h"
#include "support/test_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

using test::RecordedStart;

// Each test gets a fixture and desktop of its own, so the recorded starts and the messages begin
// empty every time.
class LaunchingTest : public ::testing::Test {
protected:
    // Each kind of target gets its own recording program, so the name of the program started shows
    // which way a launch went. http and https share the browser, and inode/directory is the type
    // that folders have.
    void SetUp() override {
        desktop.addRecordingProgram("fake-browser");
        desktop.addRecordingProgram("fake-editor");
        desktop.addRecordingProgram("fake-files");
        desktop.addRecordingProgram("fake-mail");
        desktop.addApplication("fake-browser.desktop", "Fake Browser", "fake-browser %u");
        desktop.addApplication("fake-editor.desktop", "Fake Editor", "fake-editor %F");
        desktop.addApplication("fake-files.desktop", "Fake Files", "fake-files %U");
        desktop.addApplication("fake-mail.desktop", "Fake Mail", "fake-mail %u");
        desktop.setDefaultApplication("x-scheme-handler/http", "fake-browser.desktop");
        desktop.setDefaultApplication("x-scheme-handler/https", "fake-browser.desktop");
        desktop.setDefaultApplication("x-scheme-handler/mailto", "fake-mail.desktop");
        desktop.setDefaultApplication("text/plain", "fake-editor.desktop");
        desktop.setDefaultApplication("inode/directory", "fake-files.desktop");
    }

    // Counts all starts of the program so far in the test, so it fits only a program started once.
    // EXPECT_EQ is used because ASSERT_EQ cannot stand in a function that returns a value; the
    // empty list returned for no start keeps first() from being called on nothing.
    QStringList onlyStartOf(const QString& program) {
        const QList<RecordedStart> starts = desktop.waitForStarts(program);
        EXPECT_EQ(starts.size(), 1) << program.toStdString();
        return starts.isEmpty() ? QStringList() : starts.first().arguments;
    }

    // The marker tells a file that cannot be opened from one that is empty.
    QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    test::FakeDesktop desktop;
    test::ScriptedMessages messages;
};

TEST_F(LaunchingTest, WebAddressesGoToTheDefaultBrowser) {
    // The address has to arrive unchanged, its blank and double quotes inside the one argument. A
    // target handed over gives 0, a failed start -1.
    EXPECT_EQ(LaunchProgram("http://127.0.0.1:8080/a b?x=\"1\"", "", 0, false, "", ""), 0);
    EXPECT_EQ(onlyStartOf("fake-browser"), QStringList{"http://127.0.0.1:8080/a b?x=\"1\""});
    // Nor can the shell's quotes, words or substitutions in an address taken from a page.
    const QString hostile = "http://127.0.0.1/a' --new-window 'b $HOME `id` $(id) ;x";
    EXPECT_EQ(LaunchProgram(hostile, "", 0, false, "", ""), 0);
    // The first launch is already recorded, so the wait is for two in total.
    EXPECT_EQ(desktop.waitForStarts("fake-browser", 2).size(), 2);
    QList<QStringList> seen;
    for (const RecordedStart& start : desktop.starts("fake-browser"))
        seen.append(start.arguments);
    // Searched for among all starts, so the order of the records does not matter.
    EXPECT_TRUE(seen.contains(QStringList{hostile})) << test::printable(hostile);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(LaunchingTest, TheBrowserAliasOpensItsArgument) {
    // The alias stands for the default browser and the argument becomes the address to open, so no
    // program called "ie" is needed.
    EXPECT_EQ(LaunchProgram("ie", "https://127.0.0.1/page.js", 1, false, "", ""), 0);
    EXPECT_EQ(onlyStartOf("fake-browser"), QStringList{"https://127.0.0.1/page.js"});
}

TEST_F(LaunchingTest, FoldersOpenInTheFileManager) {
    // The blank in the name must not split the path. The entry asks for %U, yet the path is
    // expected plain and not as a file address.
    const QString folder = desktop.path("saved files");
    QDir().mkpath(folder);
    EXPECT_EQ(LaunchProgram(folder, "", 1, false, "", ""), 0);
    EXPECT_EQ(onlyStartOf("fake-files"), QStringList{folder});
}

TEST_F(LaunchingTest, ARelativeFolderIsTheProgramsWhereverTheProgramWasStarted) {
    // Started from another folder that has a folder of the same name.
    ASSERT_TRUE(QDir::setCurrent(desktop.path("desktop")));
    // Made in the current folder as a decoy: resolving "music" against the current folder would
    // open this one.
    QDir().mkpath("music");
    const QString program = desktop.programFolder();
    QDir().mkpath(program + "/music");
    // Relative names belong to the program folder, an empty name means that folder itself, and a
    // full path is opened as it is, even when it leads to the decoy.
    const struct {
        QString folder;
        QString opened;
    } cases[] = {
        {"music", program + "/music"},
        {"./music", program + "/music"},
        {"", program},
        {desktop.path("desktop/music"), desktop.path("desktop/music")},
    };
    // The recorded starts add up over the loop, so each round waits for one more than the last,
    // and the exact count shows that every call started the file manager once.
    int count = 0;
    for (const auto& c : cases) {
        EXPECT_TRUE(OpenFolderWindow(c.folder));
        const QList<RecordedStart> starts = desktop.waitForStarts("fake-files", ++count);
        ASSERT_EQ(starts.size(), count);
        QStringList opened;
        for (const RecordedStart& start : starts)
            opened += start.arguments;
        EXPECT_TRUE(opened.contains(c.opened)) << c.folder.toStdString();
    }
}

TEST_F(LaunchingTest, DocumentsGoToTheirProgramAsTheOneArgument) {
    // Blanks and quotes in a name taken from a web page stay inside the one argument.
    const QString document = desktop.path("my notes/a\" --new-window \"b.txt");
    // A document handed to its associated program drops the arguments given with it, so
    // "--ignored" must not turn up in the record.
    EXPECT_EQ(LaunchProgram(document, "--ignored", 1, false, "", ""), 0);
    EXPECT_EQ(onlyStartOf("fake-editor"), QStringList{document});
}

TEST_F(LaunchingTest, RelativeTargetsAreTheProgramsFilesAndStartThere) {
    // A relative name is completed with the program folder, and the editor is also started in that
    // folder.
    EXPECT_EQ(LaunchProgram("変更履歴.txt", "", 0, false, "", ""), 0);
    const QList<RecordedStart> starts = desktop.waitForStarts("fake-editor");
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].arguments, QStringList{desktop.programFolder() + "/変更履歴.txt"});
    // Both sides are made canonical, since the same folder can be written differently when a link
    // lies on the way to it.
    EXPECT_EQ(QFileInfo(starts[0].workingFolder).canonicalFilePath(),
              QFileInfo(desktop.programFolder()).canonicalFilePath());
}

TEST_F(LaunchingTest, AProgramWithoutAnAssociationIsStartedItself) {
    // Scripts ending in .sh have no default application on this desktop, so the file is run
    // itself. The argument text is then split by the command line rules: the quoted pair stays
    // together, which makes three arguments.
    const QString script = desktop.addRecordingProgram("tool", desktop.path("my tools/run me.sh"));
    EXPECT_EQ(LaunchProgram(script, "one \"two words\" -x", 1, false, "", ""), 0);
    EXPECT_EQ(onlyStartOf("tool"), (QStringList{"one", "two words", "-x"}));
}

// A program whose file type says it runs itself is started with its own arguments.
TEST_F(LaunchingTest, AnAssociationThatRunsTheDocumentStartsTheTargetItself) {
    // The command names the document as the program, so there is no separate program to hand the
    // file to. The target runs with its own arguments, split in two here.
    desktop.addApplication("runs-itself.desktop", "Runs Itself", "\"%1\"");
    desktop.setDefaultApplication("text/x-csrc", "runs-itself.desktop");
    const QString target = desktop.addRecordingProgram("target", desktop.path("my tools/run me.c"));
    EXPECT_EQ(LaunchProgram(target, "one \"two words\"", 1, false, "", ""), 0);
    EXPECT_EQ(onlyStartOf("target"), (QStringList{"one", "two words"}));
    // C source counts as a kind of plain text in the shared MIME database, so the text editor
    // could be chosen by mistake.
    EXPECT_TRUE(desktop.starts("fake-editor").isEmpty());
}

TEST_F(LaunchingTest, OutsideArgumentsCannotAddArgumentsOrOptions) {
    // Capture command lines around stream addresses that try to add options: one as a page
    // hands it over, with blanks and single quotes, and one with double quotes.
    test::TestSite site;
    site.page("/radio.asx", "<ref href=\"mms://127.0.0.1/a b' --extraintf=http "
                            "--http-host=0.0.0.0 'x $HOME `id` \\.wma\" />");
    const QString fromPage = ResolveStreamAddress(site.url("/radio.asx"));
    // Has to hold before going on: the launches below prove something only if the blanks, single
    // quotes and shell signs survived the reading of the page.
    ASSERT_EQ(fromPage,
              "mms://127.0.0.1/a b' --extraintf=http --http-host=0.0.0.0 'x $HOME `id` \\.wma");
    // The second address is written out here because a double quote would end the href it stood
    // in.
    const QStringList streams{fromPage,
                              "mms://127.0.0.1/a.wma\" --extraintf=http --http-host=0.0.0.0 \"x"};
    for (qsizetype i = 0; i < streams.size(); ++i) {
        // A name for each player keeps the records apart, so onlyStartOf can expect one start in
        // each round.
        const QString name = "player" + QString::number(i);
        const QString player = desktop.addRecordingProgram(name, desktop.path("VLC dir/" + name));
        // Passed as a list rather than as one text, so every entry has to arrive as exactly one
        // argument, whatever quotes or blanks it holds.
        const QStringList arguments{
            streams[i], "--sout", "#duplicate{dst=std{access=file,mux=raw,dst=\"/save/a b.wma\"}}",
            "vlc://quit"};
        EXPECT_EQ(LaunchProgram(player, arguments, 1, false, "", ""), 0);
        EXPECT_EQ(onlyStartOf(name), arguments);
    }
}

TEST_F(LaunchingTest, ScriptsAreWaitedForWhenAsked) {
    // The ending is in upper case, and the fourth argument of the launch asks for the wait.
    const QString script = desktop.addRecordingProgram("batch", desktop.path("job.BAT"));
    EXPECT_EQ(LaunchProgram(script, "\"an argument\"", 1, true, "", ""), 0);
    // Waited for: its record is there the moment the launch returns.
    const QList<RecordedStart> starts = desktop.starts("batch");
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].arguments, QStringList{"an argument"});
}

TEST_F(LaunchingTest, AMissingProgramIsReportedWithItsCommandLine) {
    // Nothing is associated with this ending and the file does not exist, so neither way of
    // starting it is open.
    const QString missing = desktop.path("no such/program.qzx");
    EXPECT_EQ(LaunchProgram(missing, "-a", 1, false, "", ""), -1);
    ASSERT_EQ(messages.shown.size(), 1);
    // The path holds a blank, so the message shows it in quotes as the command line would have it,
    // followed by the arguments.
    EXPECT_EQ(messages.shown[0].text,
              "53 ファイルが見つかりません。\r\n\r\nファイル名 = \"" + missing + "\" -a\r\n0");
    EXPECT_EQ(messages.shown[0].title, "エラー発生");

    // A quote without its partner is reported as it was given, with no closing quote added.
    EXPECT_EQ(LaunchProgram("\"unclosed.qzx", "", 1, false, "", ""), -1);
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[1].text,
              "53 ファイルが見つかりません。\r\n\r\nファイル名 = \"unclosed.qzx\r\n0");
}

TEST_F(LaunchingTest, AssociatedProgramIsTheDefaultApplicationsProgram) {
    struct Case {
        const char* exec;
        QString program;
    };
    const QString editor = desktop.path("bin/fake-editor");
    // The result is the full path of the program alone: options and field codes are dropped, and
    // an entry that runs the document itself names no program.
    const Case cases[] = {
        {"fake-editor %f", editor},
        {"fake-editor --new-window %U", editor},
        {"\"%1\"", ""},
        // xdg-mime offers no application whose program is missing.
        {"not-installed-anywhere %f", ""},
    };
    // Each round writes the same entry again, so a case replaces the one before it.
    for (const Case& c : cases) {
        desktop.addApplication("probe.desktop", "Probe", c.exec);
        desktop.setDefaultApplication("text/x-csrc", "probe.desktop");
        EXPECT_EQ(AssociatedProgram(".c"), c.program) << c.exec;
    }
    // The ending is matched whatever its case. For .sh no default is set, and the plain text
    // editor must not be offered in its place.
    EXPECT_EQ(AssociatedProgram(".TXT"), editor);
    EXPECT_EQ(AssociatedProgram(".sh"), "");
    EXPECT_EQ(AssociatedProgram(".no-such-extension"), "");
    EXPECT_EQ(AssociatedProgram(""), "");
}

TEST_F(LaunchingTest, TextShownInTheEditorHasCrLfLinesAndTheTitleAsName) {
    // The text mixes line ends on purpose: a lone LF gains a CR, while the CR LF already there is
    // not doubled.
    ShowTextInNotepad("一行目\n二行目\r\n\n三行目", "http://127.0.0.1/page");
    const QStringList arguments = onlyStartOf("fake-editor");
    ASSERT_EQ(arguments.size(), 1);
    // Slashes cannot stand in a file name, so each becomes an underscore; the colon stays.
    EXPECT_EQ(QFileInfo(arguments[0]).fileName(), "http:__127.0.0.1_page.txt");
    EXPECT_TRUE(arguments[0].startsWith(desktop.path("cache/quarrix/texts/")));
    EXPECT_EQ(bytesOf(arguments[0]), QString("一行目\r\n二行目\r\n\r\n三行目").toUtf8());
}

TEST_F(LaunchingTest, MailAddressesGoToTheMailProgram) {
    // The scheme is recognised in any mix of case and reaches the mail program in lower case.
    EXPECT_EQ(OpenInBrowserWindow("MailTo:someone@example.com", false, false, false, false), 0);
    EXPECT_EQ(onlyStartOf("fake-mail"), QStringList{"mailto:someone@example.com"});
}

TEST_F(LaunchingTest, UrlListSourcesAreShownOrTheAddressIsCalledInvalid) {
    // A result of -1 from the fetching function means failure: the message names the address and
    // no editor opens.
    ShowUrlListSource("http://127.0.0.1/bad", [](const QString&, QString&) { return -1; });
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, "このＵＲＬは無効です。\r\n\r\nhttp://127.0.0.1/bad");

    // A page source opens in the text editor, though its content says it is a web page.
    ShowUrlListSource("http://127.0.0.1/good", [](const QString& address, QString& text) {
        text = "<html>\n" + address + "\n</html>";
        return 0;
    });
    const QStringList arguments = onlyStartOf("fake-editor");
    ASSERT_EQ(arguments.size(), 1);
    EXPECT_EQ(bytesOf(arguments[0]), "<html>\r\nhttp://127.0.0.1/good\r\n</html>");
    // Still the one message from the failed address, so the good one added none.
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_F(LaunchingTest, UrlListSitesOpenInTheBrowser) {
    // The empty address must do nothing; a start of its own would be counted beside the real one
    // below.
    OpenUrlListSite("");
    OpenUrlListSite("http://127.0.0.1/root/");
    EXPECT_EQ(onlyStartOf("fake-browser"), QStringList{"http://127.0.0.1/root/"});
}

TEST_F(LaunchingTest, FileRowCommandsReachTheDesktop) {
    FileList list;
    // Only the page fetching is replaced, so no request is made, while playing and showing go
    // through the default actions to the fake desktop.
    FileRowActions actions = DefaultFileRowActions();
    actions.FetchPage = [](const QString& address, QString& text) {
        text = "source of\n" + address;
        return 0;
    };
    list.setActions(actions);
    // The three addresses differ so that the results show which is used: both commands below take
    // the last one, the file's own.
    list.lstUrl_All.appendRow(CrawlFileRow("-", kNoFileSize, "a b.mp3", "http://127.0.0.1/dir/",
                                           "http://127.0.0.1/dir/index.html",
                                           "http://127.0.0.1/dir/a b.mp3"));
    // The commands work on the selected row, so one has to be selected first.
    list.lstUrl_All.setListIndex(0);

    list.PlayFileRow("http://127.0.0.1/");
    EXPECT_EQ(onlyStartOf("fake-browser"), QStringList{"http://127.0.0.1/dir/a b.mp3"});

    list.OpenFileRowSource();
    const QStringList arguments = onlyStartOf("fake-editor");
    ASSERT_EQ(arguments.size(), 1);
    EXPECT_EQ(bytesOf(arguments[0]), "source of\r\nhttp://127.0.0.1/dir/a b.mp3");
}

TEST_F(LaunchingTest, PlaceholdersBecomeFolders) {
    struct Case {
        const char* path;
        QString expanded;
    };
    // Names match in any case. A folder is followed by exactly one slash, whether the path brings
    // one or not, so "<Windows>" alone gives "/usr/". Unknown names and loose angle brackets stay
    // as they are.
    const Case cases[] = {
        {"<DESKTOP>/notes.txt", desktop.path("desktop") + "/notes.txt"},
        {"<desktop>notes.txt", desktop.path("desktop") + "/notes.txt"},
        {"<SYSTEM>/ls", "/usr/bin/ls"},
        {"<Windows>", "/usr/"},
        {"<PROGRAM_FILES>/tool/tool", "/opt/tool/tool"},
        {"/plain/path", "/plain/path"},
        {"<UNKNOWN>/x", "<UNKNOWN>/x"},
        {"a > b < c", "a > b < c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandPathPlaceholders(QString::fromUtf8(c.path)), c.expanded) << c.path;
}

TEST(TextInEditorTest, LineEndsAndFileNames) {
    // Only LF is completed; a CR standing alone, as between c and d, is left as it is.
    EXPECT_EQ(WithCrLfLineEnds("a\nb\r\nc\rd\n"), "a\r\nb\r\nc\rd\r\n");
    EXPECT_EQ(WithCrLfLineEnds("\n\n"), "\r\n\r\n");
    EXPECT_EQ(TextFileNameFor(""), "無題.txt");
    // A title of blanks counts as empty and gets the same fallback name.
    EXPECT_EQ(TextFileNameFor("  "), "無題.txt");
    EXPECT_EQ(TextFileNameFor("a/b\tc"), "a_b_c.txt");
    // The title is cut to 100 characters before the ending is added, which makes 104 here.
    EXPECT_EQ(TextFileNameFor(QString(300, 'x')), QString(100, 'x') + ".txt");
}

} // namespace
} // namespace quarrix
