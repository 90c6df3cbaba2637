#pragma once
// The markup of a page as a document: parsed as HTML (no scripts run, nothing fetched) and written
// out again, everything inside the html element.
#include <QString>

namespace quarrix {

// Tags and attributes come out as the page has them, with names in lower case, values in double
// quotes and text escaped; the contents of script and style elements come out unchanged.
QString HtmlDocumentInnerMarkup(const QString& page);

} // namespace quarrix
