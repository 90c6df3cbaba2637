#pragma once
// The launching commands of the URL list's context menu on the current row ("サイトを開く",
// "ソース"); the list hands over the root address of that row.
#include <QString>
#include <functional>

namespace quarrix {

// Fetches a page's text into `text`; 0 when it succeeded (the page fetch's result code).
using PageTextFetch = std::function<int(const QString& address, QString& text)>;

// "サイトを開く": the root address in the browser with its bars, not full size; nothing when empty.
void OpenUrlListSite(const QString& rootAddress);

// "ソース": the root page's text in the text editor, titled with the address; when the fetch fails,
// "このＵＲＬは無効です。" with the address two lines below.
void ShowUrlListSource(const QString& rootAddress, const PageTextFetch& fetch);

} // namespace quarrix
