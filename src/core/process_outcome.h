#pragma once
// How the program went, for the exit status a scheduler reads: a cron job or a systemd timer has
// no window to look at.
namespace quarrix {

enum ExitStatus : int {
    ExitRunClean = 0, // the run finished and no file failed
    // the run finished but files failed or were not found, or rows could not be listed; or the
    // power action was refused
    ExitFilesFailed = 1,
    ExitNothingRan = 2,   // a start-up error, a bad argument, the run stopped early, or no log
    ExitSignalBase = 128, // stopped by a signal: 128 plus its number, as shells report it
};

struct ProcessOutcome {
    bool startupFailed = false;   // the command line, Conf.txt, reglist.txt or the program folder
    bool runStoppedEarly = false; // an unattended run ended by a fatal stop or Cancel
    bool filesFailed = false;     // an unattended run finished with failed or missing files or rows
    bool powerRefused = false;    // the completion action was not carried out
    bool logUnwritten = false;    // an entry of log.txt could not be written
    int stopSignal = 0;           // SIGTERM, SIGINT or SIGHUP that closed the program, else 0
};

// The process-wide outcome.
ProcessOutcome& processOutcome();

int ExitStatusOf(const ProcessOutcome& outcome);

} // namespace quarrix
