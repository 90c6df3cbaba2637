#pragma once
// The state shared by every long operation of a run.
#include <QString>
#include <functional>

namespace quarrix {

// BulkRowActive while a bulk run downloads one of its rows.
inline const QString kBulkRowActive = QStringLiteral("一括");

struct RunState {
    bool CancelRequested = false; // set by the Cancel button, polled by every long loop
    bool RunHadErrors = false;    // some file of the run failed
    QString BulkRowActive;        // "一括" while a bulk run downloads one of its rows, else ""
    bool FatalStop = false;       // CancelRequested came from a fatal stop, not from a person
};

// The process-wide run state.
RunState& runState();

// The Cancel button's request, as the cancel check of long network work.
bool RunCancelled();

// The cancel check of network work outside a run: a cancel an earlier run left set does not stop
// it, one that comes while it goes (the program closing) does.
std::function<bool()> CancelledFromNow();

// Whether the run was stopped by Cancel or by closing the window, not by a fatal stop.
bool RunCancelledByUser();

// The status line of a run that Cancel stopped.
inline const QString kCancelledStatus = QStringLiteral("キャンセルしました");

} // namespace quarrix
