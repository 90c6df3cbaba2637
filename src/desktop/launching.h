#pragma once
// Opening addresses, documents and folders in the desktop's programs, and starting programs. Every
// program is started directly with an argument list: a command line is split by the rules of
// command_line.h first, so no text reaches a shell.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace quarrix {

// The window state asked of a started program.
enum LaunchWindowStyle : int { LaunchNormal = 1, LaunchMinimized = 2, LaunchMaximized = 3 };

// The launcher's one alias: the default web browser.
inline constexpr char kBrowserAlias[] = "IE";

// Opens a path or address with the desktop's program for it; a volume name at the start of a path
// is resolved first. Nothing is reported back.
void ShellOpen(const QString& target);

// Opens a folder in the file manager (a volume name resolved first). True when that could be asked.
bool OpenFolderWindow(const QString& folder);

// Starts a program, document or address. Web addresses go to the default browser, documents to the
// program associated with their type (the absolute document path as its one argument), programs and
// documents without an association are started themselves with `arguments` (a command line text),
// folders open in the file manager. Relative targets are taken from the program's folder. The
// result is the started program's window, 0 when none is sought, -1 after an error message was
// shown. `startedProcess`, when given, gets the id of the process started (0 when none was), so
// that a caller left without its window can end it.
qint32 LaunchProgram(const QString& target, const QString& arguments, int style, bool wait,
                     const QString& classPart, const QString& titlePart,
                     qint64* startedProcess = nullptr);

// The same with each argument passed whole, whatever quotes or blanks it holds: for arguments that
// come from outside (a web page), which must not become further arguments or options.
qint32 LaunchProgram(const QString& target, const QStringList& arguments, int style, bool wait,
                     const QString& classPart, const QString& titlePart,
                     qint64* startedProcess = nullptr);

// Starts a command line in the program's folder. `program` tells its kind: the browser alias (or a
// command naming iexplore.exe) opens the address after the program part in the default browser,
// excel.exe the office suite's spreadsheet, a .bat/.vbs/.js script is started (and waited for when
// `wait`, except .bat), an existing folder opens in the file manager, anything else is started.
qint32 LaunchCommand(const QString& command, const QString& program, const QString& arguments,
                     int style, bool wait, const QString& classPart, const QString& titlePart,
                     qint64* startedProcess = nullptr);

// The program of the type's default application for an extension (".txt"), found on PATH; "" when
// there is none, or when the application's command line is the document itself ("%1", %f, %u).
QString AssociatedProgram(const QString& extension);

// Opens an address in the default browser; "MailTo:" addresses go to the mail program. The bars and
// the size are the browser's own business here. The result is the browser window, 0 when unknown,
// -1 after an error message.
qint32 OpenInBrowserWindow(const QString& address, bool toolBar, bool addressBar, bool menuBar,
                           bool fullSize);

} // namespace quarrix
