#include "download/run_tally.h"

#include "core/date_picture.h"
#include "core/notification_port.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "download/log_records.h"
#include "download/run_log.h"

#include <QDir>

namespace quarrix {

void RunTally::count(int code, bool serverGaveNothing, const QString& address, qint64 savedBytes) {
    if (code == 0) {
        ++saved;
        bytes += savedBytes;
    } else if (code == 3 && serverGaveNothing) {
        ++notFound;
        failures.append({address, OutcomeLine(code, false).trimmed(), true});
    } else if (code >= 2 && code <= 6) {
        ++skipped;
        if (code == 5)
            ++notModified;
    } else if (code != 1) {
        ++failed;
        // As the record starts.
        failures.append({address, (OutcomeLine(code, false) + QString::number(code)).trimmed()});
    }
}

void RunTally::countRowFailure(const QString& root) {
    ++failed;
    failures.append({root, QStringLiteral("the row could not be listed")});
}

RunTally RunTally::since(const RunTally& earlier) const {
    RunTally later;
    later.saved = saved - earlier.saved;
    later.skipped = skipped - earlier.skipped;
    later.notModified = notModified - earlier.notModified;
    later.notFound = notFound - earlier.notFound;
    later.failed = failed - earlier.failed;
    later.bytes = bytes - earlier.bytes;
    later.failures = failures.mid(earlier.failures.size());
    return later;
}

// Returns a reference, so counting and resetting reach the same object.
RunTally& runTally() {
    static RunTally tally;
    return tally;
}

QString RunTallyText(const RunTally& tally) {
    return QStringLiteral("保存 %1 件　スキップ %2 件　見つからず %3 件　失敗 %4 件")
        .arg(tally.saved)
        .arg(tally.skipped)
        .arg(tally.notFound)
        .arg(tally.failed);
}

QString RunSummaryLine(const RunTally& tally, qint64 elapsedMs) {
    return QStringLiteral(
               "結果: 保存 %1 件　スキップ %2 件　未変更 %3 件　見つからず %4 件　失敗 %5 "
               "件　%6 バイト　%7 秒")
        .arg(tally.saved)
        .arg(tally.skipped)
        .arg(tally.notModified)
        .arg(tally.notFound)
        .arg(tally.failed)
        .arg(FormatNumber(double(tally.bytes), QStringLiteral("#,##0")))
        .arg(FormatNumber(double(elapsedMs) / 1000.0, QStringLiteral("0.0")));
}

void ShowFailedFileCount() {
    const RunTally& tally = runTally();
    const QString notFound = QStringLiteral("見つからず %1 件").arg(tally.notFound);
    if (tally.failed > 0)
        SetStatus(QStringLiteral("異常終了（失敗 %1 件").arg(tally.failed) +
                      (tally.notFound > 0 ? QStringLiteral("、") + notFound : QString()) + u'）',
                  StatusRed);
    else if (tally.notFound > 0)
        SetStatus((RunCancelledByUser() ? kCancelledStatus : QStringLiteral("終了")) + u'（' +
                      notFound + u'）',
                  StatusRed);
}

void NotifyRunOutcome(const RunState& state) {
    // A fatal stop also sets the cancel request, but nobody cancelled: the run failed.
    const QString summary = state.FatalStop         ? QStringLiteral("Trawlix 異常終了")
                            : state.CancelRequested ? QStringLiteral("Trawlix キャンセル")
                                                    : QStringLiteral("Trawlix 終了");
    notificationPort().notify(summary, RunTallyText(runTally()) + QStringLiteral("\nログ: ") +
                                           QDir::toNativeSeparators(RunLogPath()));
}

} // namespace quarrix
