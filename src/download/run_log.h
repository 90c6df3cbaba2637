#pragma once
// The run log log.txt in the program's folder: the latest download run only, code page 932, CR LF.
#include <QString>
#include <functional>

namespace quarrix {

// The path of log.txt.
QString RunLogPath();

// Writes one entry: "-- yyyy/mm/dd hh:nn:ss ----" (local time), the text, then two empty lines.
// `replace` starts the file anew, otherwise the entry is appended (the file is created when
// missing). 0 on success; -1 when the file cannot be written, which the status line and stderr
// say and the exit status tells.
int WriteLog(const QString& text, bool replace);

// Appends an entry as WriteLog does (its time is now), on the background thread, and returns at
// once: a cancelled run need not wait for tens of megabytes of records to reach the disk.
void AppendLogLater(const QString& text);
// Waits for the entries handed over; 0 when each was written, else -1 after saying so as WriteLog
// does. Whatever reads the log, or decides the exit status, asks this first.
int FinishLogWrites();

// The whole text of a file (code page 932), "" for an empty or missing file or on any error.
// A path that is not absolute is first resolved against the program's folder.
QString ReadTextFile(const QString& path, bool pathIsAbsolute);

// Writes `text` (code page 932, no line break added) to the path resolved against the program's
// folder, replacing any file there. True on success.
bool SaveAnsiFile(const QString& path, const QString& text);

// The "ログ表示" button: shows the log text through `showText` (text, window title "") when log.txt
// exists, else the message "ログファイルを生成されていません！" through the message port.
void ShowRunLog(const std::function<void(const QString& text, const QString& title)>& showText);

} // namespace quarrix
