#pragma once
// The state shared by every long operation of a run.
#include <QString>

namespace quarrix {

// BulkRowActive while a bulk run downloads one of its rows.
inline const QString kBulkRowActive = QStringLiteral("一括");

struct RunState {
    bool CancelRequested = false; // set by the Cancel button, polled by every long loop
    bool RunHadErrors = false;    // some file of the run failed
    QString BulkRowActive;        // "一括" while a bulk run downloads one of its rows, else ""
};

// The process-wide run state.
RunState& runState();

} // namespace quarrix
