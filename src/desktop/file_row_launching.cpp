/*
 * Fills the file list's table of actions with calls into the launcher and the text editor; the
 * launcher's result codes are dropped, so a failed start is known to the user only by the
 * launcher's own message.
 */
#include "desktop/file_row_launching.h"

#include "desktop/launching.h"
#include "desktop/text_in_editor.h"

namespace quarrix {

FileRowActions DesktopFileRowActions(std::function<int(const QString&, QString&)> fetchPage) {
    FileRowActions actions;
    actions.LaunchProgram = [](const QString& address) {
        LaunchProgram(address, QString(), LaunchNormal, false, QString(), QString());
    };
    actions.OpenInBrowserWindow = [](const QString& address) {
        OpenInBrowserWindow(address, true, true, true, false);
    };
    actions.ShowTextInNotepad = [](const QString& text, const QString& title) {
        ShowTextInNotepad(text, title);
    };
    actions.FetchPage = std::move(fetchPage);
    return actions;
}

} // namespace quarrix
