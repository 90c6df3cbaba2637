#pragma once
// Desktop entries (applications/*.desktop in the XDG data folders): the installed programs with
// their display names and command lines, as the desktop's menus and file associations see them.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quarrix {

struct DesktopEntry {
    QString file;     // the .desktop file
    QString id;       // its desktop file id: the path below applications/ with "/" turned into "-"
    QString name;     // Name=, the display name
    QString icon;     // Icon=
    QString tryExec;  // TryExec=
    QStringList exec; // Exec= as words: quotes and escapes resolved, field codes ("%f") kept
    bool hidden = false;
    bool terminal = false; // Terminal=true: a program that needs a terminal to show anything
};

// The [Desktop Entry] group of a file; empty when the file cannot be read or has no such group.
std::optional<DesktopEntry> ReadDesktopEntry(const QString& file);

// An Exec= value as words, after the value's own escapes (\s \n \t \r \\): blanks separate, double
// quotes group, and inside them \" \` \$ \\ stand for the character.
QStringList SplitExecValue(const QString& value);

// The applications folders in the order they take precedence: XDG_DATA_HOME's, then each of
// XDG_DATA_DIRS's.
QStringList ApplicationFolders();

// Every entry that is not hidden and describes an application, each desktop file id once (the
// first folder that has it wins, a hidden entry there hides the id), by folder, then by id.
QList<DesktopEntry> InstalledDesktopEntries();

// The entry with that desktop file id, when one is installed and not hidden.
std::optional<DesktopEntry> FindDesktopEntry(const QString& id);

// An absolute program path that exists and may be run, else a name found on PATH; "" otherwise.
QString ResolveProgram(const QString& program);

// The program an application's command line starts, found on PATH (as written when it cannot be
// found); "" when the command line is the document itself ("%1", %f, %u and the like).
QString ProgramOfApplication(const DesktopEntry& application);

// The arguments an entry's command line gets for one file or address: %f %F %u %U (and the other
// system's "%1") become the target, %c the name, %k the entry file, %i "--icon" and the icon, %% a
// "%"; codes no longer in use are dropped. The target is appended when no code takes it.
QStringList ExecArgumentsFor(const DesktopEntry& entry, const QString& target);

struct InstalledProgram {
    QString displayName; // the entry's Name=
    QString program;     // TryExec, else Exec's program, resolved on PATH
    QString folder;      // the folder that holds the program
};

// The first installed entry whose display name begins with one of the comma-separated names (letter
// case ignored, tried in order for each entry) and whose program can be found.
std::optional<InstalledProgram> FindInstalledProgram(const QString& names);

// The program path of FindInstalledProgram, in double quotes when it holds a blank, so the command
// line rules take it as one program; "" when none is installed.
QString FindUninstallString(const QString& names);

} // namespace quarrix
