#pragma once
// How the files of the current run ended: saved, skipped (already there, a capture passed over),
// not found (the server did not give the file) and failed (also a row that could not be listed).
// A run starts it afresh; the end of a run tells it.
#include <QList>
#include <QString>

namespace quarrix {

// An address that failed or was not found, and the record's outcome line that says why.
struct FailedAddress {
    QString address;
    QString reason;
    bool notFound = false;
    bool operator==(const FailedAddress&) const = default;
};

struct RunTally {
    int saved = 0;
    int skipped = 0;
    int notModified = 0; // skipped because the server said the file had not changed
    int notFound = 0;
    int failed = 0;
    qint64 bytes = 0; // of the files saved
    QList<FailedAddress> failures;

    // One file's outcome code: 0 complete, 1 cancelled (not counted), 2 to 6 skipped, anything
    // else failed; 3 for a file the server did not give is not found. A failed or not found
    // address joins `failures`.
    void count(int code, bool serverGaveNothing = false, const QString& address = {},
               qint64 savedBytes = 0);
    // A row that could not be listed.
    void countRowFailure(const QString& root);

    // What came after `earlier`, a copy of this tally taken before.
    RunTally since(const RunTally& earlier) const;
};

// The process-wide tally of the run in progress or the last one.
RunTally& runTally();

// "保存 3 件　スキップ 1 件　見つからず 0 件　失敗 0 件".
QString RunTallyText(const RunTally& tally);

// The one line at the end of a run without a display: "結果: 保存 3 件　スキップ 1 件　未変更 0 件
// 　見つからず 0 件　失敗 0 件　12,345 バイト　4.2 秒".
QString RunSummaryLine(const RunTally& tally, qint64 elapsedMs);

// The status line after a run in which files failed or were not found, in red:
// "異常終了（失敗 2 件）", "異常終了（失敗 2 件、見つからず 1 件）", "終了（見つからず 1 件）",
// after a cancel "キャンセルしました（見つからず 1 件）".
// Nothing after a run without either.
void ShowFailedFileCount();

struct RunState;

// The desktop notification at the end of a bulk or unattended run: its outcome ("Trawlix 終了",
// "Trawlix キャンセル", after a fatal stop "Trawlix 異常終了") and where the log is.
void NotifyRunOutcome(const RunState& state);

} // namespace quarrix
