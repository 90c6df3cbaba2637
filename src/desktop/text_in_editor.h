#pragma once
// Showing a text (a log, a page's source) in the desktop's text editor.
#include <QString>

namespace quarrix {

// Every lone LF becomes CR LF; CR LF pairs stay as they are.
QString WithCrLfLineEnds(const QString& text);

// The file name a text with that title is shown under: the title made safe as a file name (at most
// 100 characters), "無題" when that leaves nothing, with ".txt".
QString TextFileNameFor(const QString& title);

// Writes the text with CR LF line ends (UTF-8) to a new temporary file named after the title and
// opens it in the default text editor (the default application of plain text; the desktop's choice
// for the file when there is none). The file stays for the editor; nothing is reported.
void ShowTextInNotepad(const QString& text, const QString& title);

} // namespace quarrix
