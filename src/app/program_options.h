#pragma once
// The GNU-style options that come before the program's own command words: "--help", "--version",
// "--parallel N", and options that override a key of the program's settings file for this run
// ("--capture-limit MINUTES", "--proxy", "--cookies", "--user-agent", "--wait", "--limit-rate",
// "--limit-rate-hours", "--retries N", "--skip-archived", "--no-archive").
// Any other word that begins with "--" is a mistake the user should hear about, since the command
// words would silently ignore it.
#include "core/transfer_parallelism.h"

#include <QString>
#include <QStringList>

namespace quarrix {

struct ProgramOptions {
    bool help = false;
    bool version = false;
    QString badOption; // the first unknown "--" word or bad option value, "" when there is none
    // For a known option with a bad value: the values it takes ("a whole number from 1 to 64").
    QString badOptionRange;
    // Hidden, for the tests that run the program against a stalled server: every network limit
    // times this (0 < scale <= 1), since they cannot wait minutes.
    double netTimeScale = 1.0;
    // "--parallel N": how many transfers a run keeps going at once (1 to 64).
    int parallelTransfers = kDefaultParallelTransfers;
    QStringList arguments; // what is left for the command words
};

ProgramOptions TakeProgramOptions(const QStringList& arguments);

// What stderr and the message box say about badOption.
QString BadOptionLine(const ProgramOptions& options);
QString BadOptionBoxText(const ProgramOptions& options);

QString HelpText();
QString VersionLine();

} // namespace quarrix
