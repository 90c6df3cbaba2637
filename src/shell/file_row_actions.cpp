#include "shell/file_row_actions.h"

#include "core/run_state.h"

#include "desktop/launching.h"
#include "desktop/text_in_editor.h"
#include "net/page_fetch.h"

namespace quarrix {

FileRowActions DefaultFileRowActions() {
    FileRowActions actions;
    actions.LaunchProgram = [](const QString& address) {
        LaunchProgram(address, QString(), 0, false, QString(), QString());
    };
    actions.OpenInBrowserWindow = [](const QString& address) {
        OpenInBrowserWindow(address, true, true, true, false);
    };
    actions.ShowTextInNotepad = [](const QString& text, const QString& title) {
        ShowTextInNotepad(text, title);
    };
    actions.FetchPage = [](const QString& address, QString& text) {
        QString finalUrl;
        return FetchPage(address, text, finalUrl, CancelledFromNow());
    };
    return actions;
}

} // namespace quarrix
