/*
 * Carries out the URL list's launching commands for the address handed in. The source command gets
 * its text through the caller's fetch function, and a result other than 0 leads to the message
 * instead of the editor.
 */
#include "desktop/url_list_commands.h"

#include "core/message_port.h"
#include "desktop/launching.h"
#include "desktop/text_in_editor.h"

namespace quarrix {

void OpenUrlListSite(const QString& rootAddress) {
    if (!rootAddress.isEmpty())
        OpenInBrowserWindow(rootAddress, true, true, true, false);
}

void ShowUrlListSource(const QString& rootAddress, const PageTextFetch& fetch) {
    QString text;
    if (fetch(rootAddress, text) == 0) {
        ShowTextInNotepad(text, rootAddress);
        return;
    }
    messagePort().show(QStringLiteral("このＵＲＬは無効です。\r\n\r\n") + rootAddress, QString(),
                       MessageButtons::Ok, MessageIcon::None);
}

} // namespace quarrix
