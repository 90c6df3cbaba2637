#include "download/run_tally.h"

#include "core/notification_port.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "download/run_log.h"

#include <QDir>

namespace quarrix {

void RunTally::count(int code, bool serverGaveNothing) {
    if (code == 0)
        ++saved;
    else if (code == 3 && serverGaveNothing)
        ++notFound;
    else if (code >= 2 && code <= 4)
        ++skipped;
    else if (code != 1)
        ++failed;
}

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

void NotifyRunOutcome(bool cancelled) {
    const QString summary =
        cancelled ? QStringLiteral("Trawlix キャンセル") : QStringLiteral("Trawlix 終了");
    notificationPort().notify(summary, RunTallyText(runTally()) + QStringLiteral("\nログ: ") +
                                           QDir::toNativeSeparators(RunLogPath()));
}

} // namespace quarrix
