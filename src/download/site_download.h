#pragma once
// Downloading the selected files of the file list into the current site's save folder: one file
// after the other, each logged, marked with its outcome and deselected.
#include "crawl/file_list_row.h"
#include "download/run_context.h"

#include <QString>

namespace quarrix {

// The outcome marks of file rows.
inline const QString kMarkComplete = QStringLiteral("o");
inline const QString kMarkSkipped = QStringLiteral("-");
inline const QString kMarkNothing = QStringLiteral("?");
inline const QString kMarkFailed = QStringLiteral("x");
inline const QString kMarkCancelled = QStringLiteral(" ");

// The row with `mark` in field 0; its text is every field 0 to 6 followed by a TAB.
FileListRow MarkFileRow(FileListRow row, const QString& mark);

// The row after a failed download (-2): "x" and fields 1 to 4.
FileListRow FailedDownloadRow(const FileListRow& row);

// Downloads the selected rows of the file list of the current URL list row, with the settings of
// its edit controls. Outside a bulk run it says so when there is nothing to download, and opens the
// save folder afterwards when the settings ask for it. The site's log text is appended to the run
// log at the end.
void DownloadSelectedFiles(RunContext& run);

} // namespace quarrix
