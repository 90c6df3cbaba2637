#pragma once
// A main window on the offscreen platform with its program folder in a temporary folder, scripted
// message boxes and file dialogs, and the process-wide state reset around each test.
#include "core/app_settings.h"
#include "core/program_folder.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "sitelist/auto_run.h"
#include "support/qt_printers.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_ports.h"
#include "ui/main_window.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace quarrix::test {

// A derived fixture with its own SetUp has to call this one first, since window is null until
// then.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        SetProgramFolderOverride(folder.path());
        resetProcessState();
        window = std::make_unique<MainWindow>(model);
        window->commands().EndProgram = [this] { ++programEnds; };
        window->commands().OpenInBrowserWindow = [this](const QString& url) { opened.append(url); };
    }

    void TearDown() override {
        window.reset();
        resetProcessState();
        SetProgramFolderOverride(QString());
    }

    // Runs before and after each test. The status object is changed in place and then notified, so
    // its listeners hear of the cleared values.
    static void resetProcessState() {
        runState() = RunState{};
        autoRunRequest().reset();
        appSettings() = AppSettings{};
        SetBusyState(false);
        RunStatus& status = runStatus();
        status.statusText.clear();
        status.cancelVisible = false;
        status.notify();
    }

    // A URL list file in the program folder.
    QString writeList(const QString& name, const QByteArray& lines) {
        const QString path = folder.filePath(name);
        QFile file(path);
        // EXPECT, because ASSERT returns without a value and does not compile in a function that
        // returns one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines);
        return path;
    }

    QString twoRowList() {
        return writeList(QStringLiteral("list.dat"),
                         "1 description = first\r\n1 root = http://127.0.0.1:9/a/\r\n"
                         "2 description = second\r\n2 root = http://127.0.0.1:9/b/\r\n"
                         "2 sub_pattern = href=\"(.+?)\"\r\n");
    }

    // At the size the settings give a first start.
    void showWindow() {
        window->resize(682, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // An unknown name is reported as a failure; a control that is not a T gives null from the
    // cast.
    template <typename T = QWidget> T* named(const QString& name) const {
        QWidget* widget = window->control(name);
        EXPECT_NE(widget, nullptr) << printable(name);
        return qobject_cast<T*>(widget);
    }

    QTemporaryDir folder;
    ScriptedMessages messages;
    ScriptedFileDialogs dialogs;
    // Declared before window, so it outlives the window built on it.
    MainWindowModel model;
    std::unique_ptr<MainWindow> window;
    int programEnds = 0;
    QStringList opened;
};

// The captions of a menu's entries, "-" for a separator.
inline QStringList entryCaptions(const QMenu* menu) {
    QStringList captions;
    for (const QAction* action : menu->actions())
        captions.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

} // namespace quarrix::test
