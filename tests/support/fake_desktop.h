#pragma once
// A desktop of its own for a test: applications, default applications and programs that only record
// how they were started, all in a temporary folder that PATH and the XDG variables point into. No
// desktop environment is named and the system's applications are out of sight, so xdg-open and
// xdg-mime use these files alone; what finds no default application goes to the recording program
// "no-default-application".
#include "support/scoped_env.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace quarrix::test {

struct RecordedStart {
    QString workingFolder;
    QStringList arguments;
};

class FakeDesktop {
public:
    FakeDesktop();
    ~FakeDesktop();

    QString path(const QString& relative) const { return dir_.filePath(relative); }
    QString programFolder() const { return path(QStringLiteral("program")); }

    // A program that records its working folder and arguments, then exits; placed in the PATH
    // folder when `where` is empty, else at `where` (folders created). Returns its path.
    QString addRecordingProgram(const QString& name, const QString& where = QString());

    // applications/<id> in XDG_DATA_HOME with Name=, Exec= and further lines.
    void addApplication(const QString& id, const QString& name, const QString& exec,
                        const QString& moreLines = QString());

    // The default application of a media type, in XDG_CONFIG_HOME's mimeapps.list.
    void setDefaultApplication(const QString& mediaType, const QString& id);

    // The starts of a recording program seen so far.
    QList<RecordedStart> starts(const QString& name) const;
    // Waits (bounded) until the program was started `count` times; the starts seen then.
    QList<RecordedStart> waitForStarts(const QString& name, int count = 1) const;

private:
    QTemporaryDir dir_;
    QString workingFolder_;
    ScopedEnv env_;
    QStringList defaults_;
};

} // namespace quarrix::test
