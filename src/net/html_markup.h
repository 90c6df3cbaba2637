#pragma once
// The markup of a page as a document: parsed as HTML (no scripts run, nothing fetched) and written
// out again, everything inside the html element.
#include <QByteArray>
#include <QString>
#include <functional>

namespace quarrix {

// Tags and attributes come out as the page has them, with names in lower case, values in double
// quotes and text escaped; the contents of script and style elements come out unchanged.
// `betweenChunks` runs now and then while a long page is parsed (to let pending events run), and
// `cancelled` is asked there: true ends the parse with "". A page handed over (moved) is let go
// of once it is read, so a page of tens of megabytes is not held through the parse.
QString HtmlDocumentInnerMarkup(QString page, const std::function<void()>& betweenChunks = {},
                                const std::function<bool()>& cancelled = {});
// The same for a page whose text is at hand as UTF-8, as QString::toUtf8 writes it.
QString HtmlDocumentInnerMarkupOfUtf8(QByteArray page,
                                      const std::function<void()>& betweenChunks = {},
                                      const std::function<bool()>& cancelled = {});

// Readies the parser for use on other threads; once, before the first of them parses.
void PrepareHtmlMarkupThreads();

} // namespace quarrix
