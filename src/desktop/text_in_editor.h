#pragma once
// Showing a text (a log, a page's source) in the desktop's text editor.
#include <QString>

namespace quarrix {

// Every lone LF becomes CR LF; CR LF pairs stay as they are.
QString WithCrLfLineEnds(const QString& text);

// The file name a text with that title is shown under: the title made safe as a file name (at most
// 100 characters), "無題" when that leaves nothing, with ".txt".
QString TextFileNameFor(const QString& title);

// The folder the shown texts are written to: "quarrix/texts" in the XDG cache folder.
QString ShownTextFolder();

// Removes the texts an earlier run left for its editors; the program calls it at start-up.
void ClearShownTexts();

// Writes the text with CR LF line ends (UTF-8) to a new file named after the title below
// ShownTextFolder and opens it in the default application of plain text, inside a terminal when
// that application needs one. Without such an application (or a terminal for it), or when it
// cannot be started, the program's own text window shows the text. Nothing is reported. An
// address in the title loses its password.
void ShowTextInNotepad(const QString& text, const QString& title);

} // namespace quarrix
