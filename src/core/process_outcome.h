#pragma once
// How the program went, for the exit status a scheduler reads: a cron job or a systemd timer has
// no window to look at.
namespace quarrix {

enum ExitStatus : int {
    ExitRunClean = 0,     // the run finished and no file failed
    ExitFilesFailed = 1,  // the run finished but files failed, or the power action was refused
    ExitNothingRan = 2,   // a start-up error, a bad argument, or the run stopped early
    ExitSignalBase = 128, // stopped by a signal: 128 plus its number, as shells report it
};

struct ProcessOutcome {
    bool startupFailed = false;   // the command line, Conf.txt, reglist.txt or the program folder
    bool runStoppedEarly = false; // an unattended run ended by a fatal stop or Cancel
    bool filesFailed = false;     // an unattended run finished with failed files
    bool powerRefused = false;    // the completion action was not carried out
    int stopSignal = 0;           // SIGTERM or SIGINT that closed the program, else 0
};

// The process-wide outcome.
ProcessOutcome& processOutcome();

int ExitStatusOf(const ProcessOutcome& outcome);

} // namespace quarrix
