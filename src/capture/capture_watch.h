#pragma once
// Watching a running capture tool until the stream ends: the tool ends by itself, the person
// cancels, its status stops changing, or the capture limit is reached.
#include <QString>

namespace quarrix {

class WatchedCapture {
public:
    virtual ~WatchedCapture() = default;
    // Whether the tool is still there.
    virtual bool exists() = 0;
    // The tool's status text and the share of the stream done; a tool that tells neither leaves
    // both as they were.
    virtual void read(QString& status, float& ratio) = 0;
};

inline constexpr int kWatchPeriodMs = 500;
// How long an unchanged status counts as a running stream: before the tool tells any progress, and
// after.
inline constexpr int kStallBeforeRatioMs = 20000;
inline constexpr int kStallAfterRatioMs = 10000;

enum class WatchEnd { ToolEnded, Cancelled, Stalled, LimitReached };

// Shows the progress in the file bar and label on every pass, a pass every half second.
WatchEnd WatchCapture(WatchedCapture& capture);

} // namespace quarrix
