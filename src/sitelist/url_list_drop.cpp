/*
 * Sends a drop down one of two routes: the first local .dat file among the URLs opens as a list,
 * and other links or text go to the model's pasteText.
 */
#include "sitelist/url_list_drop.h"

#include "sitelist/url_list_file_commands.h"

namespace quarrix {

void DropOnUrlList(UrlListModel& model, const QList<QUrl>& urls, const QString& text) {
    for (const QUrl& url : urls) {
        if (url.isLocalFile() &&
            url.toLocalFile().endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive)) {
            OpenUrlListFile(model, url.toLocalFile());
            // The remaining URLs are ignored, also when the user declines to open the list.
            return;
        }
    }
    if (urls.isEmpty()) {
        model.pasteText(text);
        return;
    }
    // As the address bar shows them: non-ASCII stays percent-encoded.
    QStringList lines;
    for (const QUrl& url : urls)
        lines.append(url.toString(QUrl::FullyEncoded));
    model.pasteText(lines.join(u'\n'));
}

} // namespace quarrix
