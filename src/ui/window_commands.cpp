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
#include "ui/text_viewer_window.h"

#include <QApplication>
#include <QWidget>

namespace quarrix {
namespace {

// The pattern editor writes into the combo through its text, so the combo stores the row.
class ComboTextTarget final : public TextTarget {
public:
    explicit ComboTextTarget(ComboControl& combo) : combo_(combo) {}
    QString text() const override { return combo_.text(); }
    void setText(const QString& text) override { combo_.setText(text); }

private:
    ComboControl& combo_;
};

ComboTextTarget& textTargetFor(ComboControl& combo) {
    // One target per combo for the life of the program: the editor keeps pointing at it.
    static std::vector<std::unique_ptr<ComboTextTarget>> targets;
    static std::vector<ComboControl*> combos;
    for (size_t i = 0; i < combos.size(); ++i) {
        if (combos[i] == &combo)
            return *targets[i];
    }
    combos.push_back(&combo);
    targets.push_back(std::make_unique<ComboTextTarget>(combo));
    return *targets.back();
}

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
    // Not part of the program yet: file-list generation and the download engine.
    c.GenerateList = [](MainWindowModel&, ListMode) {};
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

    // Not part of the program yet: the settings dialog.
    c.ShowSettingDialog = [](QWidget*) {};
    c.ShowAboutBox = [](QWidget* owner) {
        AboutBox box(FindUninstallString, owner);
        box.exec();
    };
    c.ShowFindDialog = [](QWidget*, FileList& list) { FindDialog::open(list.lstUrl_All); };
    c.ShowHelpPage = [] { openHelpPage(HelpPage::UserGuide); };
    c.ShowPatternExamples = [] { openHelpPage(HelpPage::PatternExamples); };
    c.OpenPatternEditor = [](ComboControl& combo, QPoint pointer, int comboHeight) {
        TextViewerWindow::openOn(textTargetFor(combo), pointer, comboHeight);
    };

    c.EndProgram = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        QCoreApplication::quit();
    };
    return c;
}

} // namespace quarrix
