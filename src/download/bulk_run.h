#pragma once
// Starting and ending download runs: the Download button over the selected files, and the bulk run
// over every row of the URL list.
#include "download/run_context.h"

namespace quarrix {

// cmdAllDownload index 0 ("ダウンロード") and index 1 (the bulk run).
enum DownloadCommand : int { DownloadSelected = 0, DownloadAll = 1 };

// The button handler (and the file list's two menu entries). The bulk run asks first and ends with
// the completion step. Afterwards the unattended request is reset, the run controls are hidden and,
// with the setting "auto close", the program closes. A click while a run is in progress does
// nothing.
void cmdAllDownload_Click(RunContext& run, int index);

// One run, with the busy state on: log.txt starts afresh, then the selected files, or every row
// that is not marked to be skipped. The unattended start calls it directly with index 1.
void RunDownload(RunContext& run, int index);

// The current URL list row in a bulk run: its file list generated, all selected and downloaded.
void DownloadUrlListRow(RunContext& run);

// True while a run started here is in progress.
bool DownloadRunActive();

} // namespace quarrix
