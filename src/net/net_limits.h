#pragma once
// How long a server may keep a request waiting. A slow link stays within them; a stalled server
// (one byte a second, or no answer at all) does not, so no request holds a run for ever.
namespace quarrix {

inline constexpr int kConnectLimitMs = 30 * 1000;
// A file or page body is abandoned when it averages under this rate over the window.
inline constexpr int kSlowestBytesPerSecond = 1024;
inline constexpr int kSlowWindowMs = 60 * 1000;
// The whole of a page fetch, every route included.
inline constexpr int kPageLimitMs = 5 * 60 * 1000;
inline constexpr int kHeaderQueryLimitMs = 30 * 1000;

// A limit in milliseconds as it applies now: the limit times the time scale, at least 1.
int NetLimitMs(int limitMs);

// Every network limit times `scale`; 1 gives the real limits. For tests, which cannot wait a
// minute for a stalled server.
void SetNetTimeScale(double scale);

} // namespace quarrix
