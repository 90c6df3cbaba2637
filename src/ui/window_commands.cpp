#include "ui/window_commands.h"

#include "desktop/launching.h"
#include "desktop/shipped_files.h"
#include "desktop/text_in_editor.h"
#include "desktop/text_viewer_model.h"
#include "desktop/url_list_commands.h"
#include "net/page_fetch.h"
#include "platform/desktop_entries.h"
#include "sitelist/auto_run.h"
#include "ui/about_box.h"
#include "ui/find_dialog.h"
#include "ui/setting_dialog.h"
#include "ui/text_viewer_window.h"

#include <QApplication>
#include <QWidget>

namespace quarrix {
namespace {

int fetchPageText(const QString& address, QString& text) {
    QString finalUrl;
    return FetchPage(address, text, finalUrl);
}

void openHelpPage(HelpPage page) {
    const QString path = HelpPagePath(page);
    if (!path.isEmpty())
        ShellOpen(path);
}

} // namespace

WindowCommands DefaultWindowCommands() {
    WindowCommands c;
    c.GenerateList = [](MainWindowModel& model, ListMode mode) {
        model.generator.GenerateList(mode);
    };
    // Not part of the program yet: the download engine.
    c.cmdAllDownload_Click = [](MainWindowModel&, int) {};
    c.RunBulkDownload = [](MainWindowModel&) {};
    // Without the engine's completion step, an unattended run that names one still closes.
    c.RunCompletionStep = [](MainWindowModel& model) {
        if (!autoRunRequest().CompletionAction.isEmpty())
            model.urlList.requestClose();
    };

    c.OpenInBrowserWindow = [](const QString& url) { OpenUrlListSite(url); };
    c.ShowPageSource = [](const QString& url) { ShowUrlListSource(url, fetchPageText); };
    c.ShowTextInNotepad = [](const QString& text, const QString& title) {
        ShowTextInNotepad(text, title);
    };
    // Not part of the program yet: stream capture and its tool window.
    c.CloseCaptureTool = [] {};

    c.ShowSettingDialog = [](QWidget*) { SettingDialog::open(); };
    c.ShowAboutBox = [](QWidget* owner) {
        AboutBox box(FindUninstallString, owner);
        box.exec();
    };
    c.ShowFindDialog = [](QWidget*, FileList& list) { FindDialog::open(list.lstUrl_All); };
    c.ShowHelpPage = [] { openHelpPage(HelpPage::UserGuide); };
    c.ShowPatternExamples = [] { openHelpPage(HelpPage::PatternExamples); };
    c.OpenPatternEditor = [](ComboControl& combo, QPoint pointer, int comboHeight) {
        TextViewerWindow::openOn(combo, pointer, comboHeight);
    };

    c.EndProgram = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        QCoreApplication::quit();
    };
    return c;
}

} // namespace quarrix
