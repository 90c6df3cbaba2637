#pragma once
// Links and files dropped on the main window from a browser or a file manager.
#include "sitelist/url_list_model.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace quarrix {

// A URL list file (*.dat) opens as "開く" opens it, unsaved changes asked about first; dropped
// links, or dropped text, are taken as a paste takes them.
void DropOnUrlList(UrlListModel& model, const QList<QUrl>& urls, const QString& text);

} // namespace quarrix
