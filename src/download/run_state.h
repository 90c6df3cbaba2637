#pragma once
// The state shared by every long operation of a run.
namespace quarrix {

struct RunState {
    bool CancelRequested = false; // set by the Cancel button, polled by every long loop
    bool RunHadErrors = false;    // some file of the run failed
    bool BulkRowActive = false;   // a bulk run is downloading one of its rows
};

// The process-wide run state.
RunState& runState();

} // namespace quarrix
