/*
 * Decides each countdown tick from times of day, ignoring the dates. An empty or unreadable start
 * time counts as nothing left and so starts the run.
 */
#include "sitelist/auto_run.h"

#include "core/date_picture.h"

#include <cmath>

namespace quarrix {
namespace {

double timeOfDay(DateValue value) {
    return value.days() - std::floor(value.days());
}

} // namespace

AutoRunRequest& autoRunRequest() {
    static AutoRunRequest request;
    return request;
}

double RemainingDays(const QString& autoStartTime, DateValue now) {
    if (autoStartTime.isEmpty())
        return 0;
    const std::optional<DateValue> start = ParseDateText(autoStartTime);
    if (!start)
        return 0;
    // Start 11:34 and now 11:04 give 30/1440 of a day; with now at 12:00 the result is negative.
    return timeOfDay(*start) - timeOfDay(now);
}

CountdownStep NextCountdownStep(const QString& autoStartTime, DateValue now, bool cancelRequested) {
    // Whole milliseconds, so that the rounding of two equal times does not leave a sliver.
    const double remaining =
        std::round(RemainingDays(autoStartTime, now) * 86400000.0) / 86400000.0;
    // Tested before the cancel request, so a cancel on the tick that reaches the start time comes
    // too late.
    if (remaining <= 0)
        return {CountdownStep::Start, {}};
    if (cancelRequested)
        return {CountdownStep::Cancel, {}};
    const DateValue left(remaining);
    const QString picture = left.hour() > 0 ? QStringLiteral("hh:nn:ss - 開始までの時間")
                                            : QStringLiteral("nn:ss - 開始までの時間");
    return {CountdownStep::Wait, FormatDate(left, picture)};
}

} // namespace quarrix
