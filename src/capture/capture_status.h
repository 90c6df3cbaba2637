#pragma once
// The progress a capture tool shows, as a status text and the share of the stream done.
#include <QString>
#include <QtGlobal>

namespace quarrix {

// VLC's elapsed time and length as "mm:ss/mm:ss", "h:mm:ss" from an hour on. A length VLC does not
// know (it answers -1) reads 00:00, which gives no ratio.
QString VlcStatusText(qint64 elapsedSeconds, qint64 lengthSeconds);

// Elapsed over total of an "elapsed/total" text of clock times (h:mm or h:mm:ss, hours 0 to 23; a
// part of five characters is minutes and seconds); `previous` when the text gives none.
float StatusRatio(const QString& status, float previous);

// The capture tool's percentage display read as progress: the share done and the status text
// ("45%", "45.5%", "0%").
struct PercentProgress {
    float ratio = 0;
    QString status;
};
PercentProgress PercentProgressOf(const QString& percentText);

} // namespace quarrix
