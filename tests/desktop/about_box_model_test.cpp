#include "core/text_window_port.h"
#include "desktop/about_box_model.h"
#include "desktop/shipped_files.h"
#include "desktop/text_in_editor.h"
#include "platform/desktop_entries.h"
#include "support/fake_desktop.h"
#include "support/qt_printers.h"
#include "support/scoped_env.h"
#include "support/scripted_ports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/utsname.h>

namespace quarrix {
namespace {

// QFile creates no folders, so the parents are made first. The file stays empty, as only its
// presence counts. ASSERT_TRUE leaves this function alone: the calling test is marked failed but
// runs on.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

void writeText(const QString& path, const char* utf8) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(utf8);
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(AboutBox, VersionLabelWritesWholeNumbers) {
    // Each part is read as a number, so "0.08.010" loses its zeros and becomes 0.8.10, and parts
    // left out count as zero, so "2" becomes 2.0.0.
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
    // Compared through VersionLabel, so a new QUARRIX_VERSION needs no edit here.
    EXPECT_EQ(model.lblVersion, VersionLabel(QStringLiteral(QUARRIX_VERSION)));
}

TEST(AboutBox, LinksGoToTheBrowserTheMailProgramAndTheChangeHistory) {
    test::FakeDesktop desktop;
    test::ScriptedMessages messages;
    for (const char* program : {"fake-browser", "fake-mail", "fake-editor"})
        desktop.addRecordingProgram(QString::fromUtf8(program));
    desktop.addApplication(QStringLiteral("fake-browser.desktop"), QStringLiteral("Browser"),
                           QStringLiteral("fake-browser %u"));
    desktop.addApplication(QStringLiteral("fake-mail.desktop"), QStringLiteral("Mail"),
                           QStringLiteral("fake-mail %u"));
    desktop.addApplication(QStringLiteral("fake-editor.desktop"), QStringLiteral("Editor"),
                           QStringLiteral("fake-editor %F"));
    desktop.setDefaultApplication(QStringLiteral("x-scheme-handler/https"),
                                  QStringLiteral("fake-browser.desktop"));
    desktop.setDefaultApplication(QStringLiteral("x-scheme-handler/mailto"),
                                  QStringLiteral("fake-mail.desktop"));
    desktop.setDefaultApplication(QStringLiteral("text/plain"),
                                  QStringLiteral("fake-editor.desktop"));
    const QString history = desktop.programFolder() + QStringLiteral("/変更履歴.txt");
    writeText(history, "0.1.0\n最初の版\n");

    AboutBoxModel model;
    model.lblUrl_Click();
    model.lblMail_Click();
    model.lblRecord_Click();
    EXPECT_EQ(desktop.waitForStarts(QStringLiteral("fake-browser")).value(0).arguments,
              QStringList{model.lblUrl});
    EXPECT_EQ(desktop.waitForStarts(QStringLiteral("fake-mail")).value(0).arguments,
              QStringList{QStringLiteral("mailto:") + model.lblMail});
    // The history goes the log view's way: a copy under the shown texts, with CR LF line ends.
    const QStringList editorArguments =
        desktop.waitForStarts(QStringLiteral("fake-editor")).value(0).arguments;
    ASSERT_EQ(editorArguments.size(), 1);
    EXPECT_TRUE(editorArguments[0].startsWith(ShownTextFolder() + u'/'));
    EXPECT_EQ(QFileInfo(editorArguments[0]).fileName(), QStringLiteral("変更履歴.txt"));
    EXPECT_EQ(bytesOf(editorArguments[0]), QByteArray("0.1.0\r\n最初の版\r\n"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

class RecordingTextWindow final : public TextWindowPort {
public:
    void showText(const QString& text, const QString& title) override {
        shown.append({text, title});
    }
    QList<QStringList> shown;
};

TEST(AboutBox, ChangeHistoryWithoutAnEditorOrWithATerminalOneIsStillShown) {
    test::FakeDesktop desktop;
    test::ScriptedMessages messages;
    RecordingTextWindow window;
    setTextWindowPort(&window);
    writeText(desktop.programFolder() + QStringLiteral("/変更履歴.txt"), "履歴\n");

    // No text/plain handler: the program's own window, no error box.
    AboutBoxModel().lblRecord_Click();
    ASSERT_EQ(window.shown.size(), 1);
    EXPECT_EQ(window.shown[0], (QStringList{QStringLiteral("履歴\n"), QStringLiteral("変更履歴")}));
    EXPECT_TRUE(messages.shown.isEmpty());

    // A terminal editor runs inside a terminal instead of without one.
    desktop.addRecordingProgram(QStringLiteral("x-terminal-emulator"));
    const QString vim = desktop.addRecordingProgram(QStringLiteral("fake-vim"));
    desktop.addApplication(QStringLiteral("vim.desktop"), QStringLiteral("Vim"),
                           QStringLiteral("fake-vim %F"), QStringLiteral("Terminal=true\n"));
    desktop.setDefaultApplication(QStringLiteral("text/plain"), QStringLiteral("vim.desktop"));
    AboutBoxModel().lblRecord_Click();
    const QStringList arguments =
        desktop.waitForStarts(QStringLiteral("x-terminal-emulator")).value(0).arguments;
    ASSERT_EQ(arguments.size(), 3) << arguments.join(u' ').toStdString();
    EXPECT_EQ(arguments[1], vim);
    EXPECT_TRUE(desktop.starts(QStringLiteral("fake-vim")).isEmpty());
    EXPECT_EQ(window.shown.size(), 1);
    EXPECT_TRUE(messages.shown.isEmpty());
    setTextWindowPort(nullptr);
}

// Without a system information program the program shows the kernel and the operating system
// itself; one installed under a known display name or program name is started instead.
TEST(AboutBox, SystemInformationStartsAnInstalledProgramElseShowsTheSystemsOwnText) {
    test::FakeDesktop desktop;
    test::ScriptedMessages messages;
    RecordingTextWindow window;
    setTextWindowPort(&window);
    // None of the machine's own programs: the fake programs and the one tool they use.
    QDir().mkpath(desktop.path("tools-bin"));
    QFile::link(QStringLiteral("/bin/mv"), desktop.path("tools-bin/mv"));
    test::ScopedEnv env;
    env.set("PATH", (desktop.path("bin") + ':' + desktop.path("tools-bin")).toLocal8Bit());
    desktop.addRecordingProgram(QStringLiteral("fake-monitor"));
    desktop.addApplication(QStringLiteral("monitor.desktop"), QStringLiteral("Process Viewer"),
                           QStringLiteral("fake-monitor"));

    EXPECT_TRUE(StartSysInfo(FindUninstallString));
    ASSERT_EQ(window.shown.size(), 1);
    EXPECT_EQ(window.shown[0].value(1), QStringLiteral("システム情報"));
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    const QString shown = window.shown[0].value(0);
    EXPECT_TRUE(shown.startsWith(QString::fromLocal8Bit(names.sysname) + u' ' +
                                 QString::fromLocal8Bit(names.nodename) + u' ' +
                                 QString::fromLocal8Bit(names.release)))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("\nID=")))
        << "no os-release in " << shown.toStdString();
    EXPECT_TRUE(messages.shown.isEmpty());

    // A path found that is gone leads on to the text all the same.
    EXPECT_TRUE(StartSysInfo([&](const QString&) { return desktop.path("bin/gone"); }));
    EXPECT_EQ(window.shown.size(), 2);

    // A system information program on PATH.
    desktop.addRecordingProgram(QStringLiteral("hardinfo"));
    EXPECT_TRUE(StartSysInfo(FindUninstallString));
    EXPECT_EQ(desktop.waitForStarts(QStringLiteral("hardinfo")).size(), 1);
    EXPECT_EQ(window.shown.size(), 2);

    // One under a system information display name comes first.
    const QString sysinfo =
        desktop.addRecordingProgram(QStringLiteral("sys info"), desktop.path("tools/sys info"));
    desktop.addApplication(QStringLiteral("sysinfo.desktop"), QStringLiteral("System Information"),
                           QStringLiteral("\"%1\" --summary").arg(sysinfo));
    EXPECT_TRUE(StartSysInfo(FindUninstallString));
    EXPECT_EQ(desktop.waitForStarts(QStringLiteral("sys info")).size(), 1);
    EXPECT_EQ(desktop.starts(QStringLiteral("hardinfo")).size(), 1);
    EXPECT_TRUE(messages.shown.isEmpty());
    setTextWindowPort(nullptr);
}

TEST(ShippedFiles, TheProgramFolderComesFirstThenTheExecutableThenTheDataFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir dir(root.path());
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString executable = dir.filePath(QStringLiteral("prefix/bin"));
    ASSERT_TRUE(dir.mkpath(executable));
    // Fixes both folders, so that only the files present change between the calls. The program
    // folder itself does not exist until a file is put there.
    const auto find = [&](const QString& name) {
        return ShippedFilePathIn(name, program, executable);
    };

    // The data folder is reached from the executable's: prefix/bin leads to prefix/share/quarrix.
    touch(dir.filePath(QStringLiteral("prefix/share/quarrix/help/index.html")));
    EXPECT_EQ(find(QStringLiteral("help/index.html")),
              dir.filePath(QStringLiteral("prefix/share/quarrix/help/index.html")));
    touch(dir.filePath(QStringLiteral("prefix/bin/変更履歴.txt")));
    EXPECT_EQ(find(ChangeHistoryFileName), dir.filePath(QStringLiteral("prefix/bin/変更履歴.txt")));
    touch(dir.filePath(QStringLiteral("program/変更履歴.txt")));
    EXPECT_EQ(find(ChangeHistoryFileName), dir.filePath(QStringLiteral("program/変更履歴.txt")));
    // The help folder exists in the data folder, but without this page, and a file found nowhere
    // gives an empty string.
    EXPECT_EQ(find(QStringLiteral("help/patterns.html")), QString());
}

} // namespace
} // namespace quarrix
