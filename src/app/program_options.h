#pragma once
// The GNU-style options that come before the program's own command words: "--help", "--version".
// Any other word that begins with "--" is a mistake the user should hear about, since the command
// words would silently ignore it.
#include <QString>
#include <QStringList>

namespace quarrix {

struct ProgramOptions {
    bool help = false;
    bool version = false;
    QString badOption;     // the first unknown "--" word, "" when there is none
    QStringList arguments; // what is left for the command words
};

ProgramOptions TakeProgramOptions(const QStringList& arguments);

QString HelpText();
QString VersionLine();

} // namespace quarrix
