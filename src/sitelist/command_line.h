#pragma once
// The program's command line: words introduced by a hyphen, each with an optional parameter.
//   -debug  -auto [time] (-a)  -tasktray  -quit [action] (-q)  -file <URL list> (-f)
#include "sitelist/auto_run.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>

namespace quarrix {

// The program's arguments as one command line; an argument holding a blank is quoted.
QString JoinCommandLine(const QStringList& arguments);

// The completion action named by the word after "quit" (letter case counts).
QString CompletionActionFor(const QString& word);

struct CommandLineResult {
    bool DebugMode = false;
    AutoRunRequest request;
    QString UrlListPath; // the full path of the list the "file" word loaded, "" without one
    QString error;       // the message that stopped the processing, "" when it went through
};

// Reads the URL list at a full path; true when no file exists there (nothing is then changed).
using UrlListReader = std::function<bool(const QString& fullPath)>;

// Processes the words from left to right, loading the list of a "file" word through `readList`;
// relative list paths are taken from `programFolder`, or from `workingFolder` when only that one
// has the file. A list that cannot be read stops with the full path tried. The first error stops
// the processing.
CommandLineResult ProcessCommandLine(const QString& commandLine, const QString& programFolder,
                                     const UrlListReader& readList,
                                     const QString& workingFolder = QDir::currentPath());

} // namespace quarrix
