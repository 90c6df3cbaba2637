#pragma once
// The markup of a page as a document: parsed as HTML (no scripts run, nothing fetched) and written
// out again, everything inside the html element.
#include <QString>
#include <functional>

namespace quarrix {

// Tags and attributes come out as the page has them, with names in lower case, values in double
// quotes and text escaped; the contents of script and style elements come out unchanged.
// `betweenChunks` runs now and then while a long page is parsed (to let pending events run), and
// `cancelled` is asked there: true ends the parse with "".
QString HtmlDocumentInnerMarkup(const QString& page,
                                const std::function<void()>& betweenChunks = {},
                                const std::function<bool()>& cancelled = {});

} // namespace quarrix
