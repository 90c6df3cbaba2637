#pragma once
// How the files of the current run ended: saved, skipped (already there, nothing to fetch, a
// capture passed over) and failed. A run starts it afresh; the end of a run tells it.
#include <QString>

namespace quarrix {

struct RunTally {
    int saved = 0;
    int skipped = 0;
    int failed = 0;

    // One file's outcome code: 0 complete, 1 cancelled (not counted), 2 to 4 skipped, anything
    // else failed.
    void count(int code);
};

// The process-wide tally of the run in progress or the last one.
RunTally& runTally();

// "保存 3 件　スキップ 1 件　失敗 0 件".
QString RunTallyText(const RunTally& tally);

// The status line after a run in which files failed: "異常終了（失敗 2 件）" in red. Nothing after
// a run without failures.
void ShowFailedFileCount();

// The desktop notification at the end of a bulk or unattended run: its outcome and where the log
// is.
void NotifyRunOutcome(bool cancelled);

} // namespace quarrix
