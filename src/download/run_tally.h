#pragma once
// How the files of the current run ended: saved, skipped (already there, a capture passed over),
// not found (the server did not give the file) and failed (also a row that could not be listed).
// A run starts it afresh; the end of a run tells it.
#include <QString>

namespace quarrix {

struct RunTally {
    int saved = 0;
    int skipped = 0;
    int notFound = 0;
    int failed = 0;

    // One file's outcome code: 0 complete, 1 cancelled (not counted), 2 to 4 skipped, anything
    // else failed; 3 for a file the server did not give is not found.
    void count(int code, bool serverGaveNothing = false);
};

// The process-wide tally of the run in progress or the last one.
RunTally& runTally();

// "保存 3 件　スキップ 1 件　見つからず 0 件　失敗 0 件".
QString RunTallyText(const RunTally& tally);

// The status line after a run in which files failed or were not found, in red:
// "異常終了（失敗 2 件）", "異常終了（失敗 2 件、見つからず 1 件）", "終了（見つからず 1 件）",
// after a cancel "キャンセルしました（見つからず 1 件）".
// Nothing after a run without either.
void ShowFailedFileCount();

// The desktop notification at the end of a bulk or unattended run: its outcome and where the log
// is.
void NotifyRunOutcome(bool cancelled);

} // namespace quarrix
