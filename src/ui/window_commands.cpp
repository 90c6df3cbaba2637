#include "ui/window_commands.h"

#include "core/desktop_port.h"
#include "sitelist/auto_run.h"

#include <QApplication>
#include <QWidget>

namespace quarrix {

WindowCommands DefaultWindowCommands() {
    WindowCommands c;
    // Not part of the program yet: file-list generation and the download engine.
    c.GenerateList = [](MainWindowModel&, ListMode) {};
    c.cmdAllDownload_Click = [](MainWindowModel&, int) {};
    c.RunBulkDownload = [](MainWindowModel&) {};
    // Without the engine's completion step, an unattended run that names one still closes.
    c.RunCompletionStep = [](MainWindowModel& model) {
        if (!autoRunRequest().CompletionAction.isEmpty())
            model.urlList.requestClose();
    };

    c.OpenInBrowserWindow = [](const QString& url) { desktopPort().openUrl(url); };
    c.ShowPageSource = [](const QString&) {};
    c.ShowTextInNotepad = [](const QString&, const QString&) {};
    c.CloseCaptureTool = [] {};

    c.ShowSettingDialog = [](QWidget*) {};
    c.ShowAboutBox = [](QWidget*) {};
    c.ShowFindDialog = [](QWidget*, FileList&) {};
    c.ShowHelpPage = [] {};
    c.ShowPatternExamples = [] {};
    c.OpenPatternEditor = [](ComboControl&, QPoint, int) {};

    c.EndProgram = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        QCoreApplication::quit();
    };
    return c;
}

} // namespace quarrix
