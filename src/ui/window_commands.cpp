#include "ui/window_commands.h"

#include "capture/capture_tool_window.h"
#include "core/run_state.h"

#include "desktop/launching.h"
#include "desktop/shipped_files.h"
#include "desktop/text_in_editor.h"
#include "desktop/text_viewer_model.h"
#include "desktop/url_list_commands.h"
#include "download/bulk_run.h"
#include "download/completion_step.h"
#include "net/page_fetch.h"
#include "platform/desktop_entries.h"
#include "shell/run_wiring.h"
#include "ui/about_box.h"
#include "ui/find_dialog.h"
#include "ui/screen_fit.h"
#include "ui/setting_dialog.h"
#include "ui/text_viewer_window.h"

#include <QApplication>
#include <QWidget>

namespace quarrix {
namespace {

// The download engine over the window's models; the focus goes where the generation sends it.
template <typename Run> void withDownloadWindow(MainWindowModel& model, Run run) {
    // The context lives on the stack for this one call, so run must not keep a reference to it.
    RunContext window(model.urlList, model.fileList, model.ChkStandby);
    UseFileListGenerator(window, model.generator);
    window.setFocus = [&model](const QString& control) {
        // The handler is optional; without one the focus request is dropped.
        if (model.generator.focusRequested)
            model.generator.focusRequested(control);
    };
    run(window);
}

int fetchPageText(const QString& address, QString& text) {
    QString finalUrl;
    return FetchPage(address, text, finalUrl, CancelledFromNow());
}

void openHelpPage(HelpPage page) {
    const QString path = HelpPagePath(page);
    // An empty path means there is no page to open, and the command then does nothing.
    if (!path.isEmpty())
        ShellOpen(path);
}

} // namespace

WindowCommands DefaultWindowCommands() {
    WindowCommands c;
    c.GenerateList = [](MainWindowModel& model, ListMode mode) {
        model.generator.GenerateList(mode);
    };
    c.cmdAllDownload_Click = [](MainWindowModel& model, int index) {
        withDownloadWindow(model, [index](RunContext& w) { cmdAllDownload_Click(w, index); });
    };
    c.RunBulkDownload = [](MainWindowModel& model) {
        withDownloadWindow(model, [](RunContext& w) { RunDownload(w, DownloadAll); });
    };
    c.RunCompletionStep = [](MainWindowModel& model) {
        withDownloadWindow(model, [](RunContext& w) { quarrix::RunCompletionStep(w); });
    };

    c.OpenInBrowserWindow = [](const QString& url) { OpenUrlListSite(url); };
    c.ShowPageSource = [](const QString& url) { ShowUrlListSource(url, fetchPageText); };
    c.ShowTextInNotepad = [](const QString& text, const QString& title) {
        ShowTextInNotepad(text, title);
    };
    c.CloseCaptureTool = [] { quarrix::CloseCaptureTool(); };

    c.ShowSettingDialog = [](QWidget*) { SettingDialog::open(); };
    c.ShowAboutBox = [](QWidget* owner) {
        AboutBox box(FindUninstallString, owner);
        FitIntoScreen(&box, owner);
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
