#pragma once
// The file list's commands joined to the real launcher, browser window and text editor.
#include "crawl/file_list.h"

namespace quarrix {

// "再生／閲覧" launches the address with its program in a normal window without waiting; "サイトを
// 開く" opens the browser with its bars, not full size; "ソース" shows the fetched text in the text
// editor. `fetchPage` gives the page text and the page fetch's result code.
FileRowActions DesktopFileRowActions(std::function<int(const QString&, QString&)> fetchPage);

} // namespace quarrix
