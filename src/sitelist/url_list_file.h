#pragma once
// The URL list file (*.dat): for each row, lines of the row number, a space, a key, " = " and the
// value, then an empty line. Code page 932 text with CR LF line ends.
#include <QString>
#include <QStringList>

namespace quarrix {

enum class UrlListReadStatus {
    Loaded,
    NoFile,    // nothing at the path: the list is left alone
    ReadError, // the file is there but could not be read: the list is left alone
};

// Lines may address rows 1 to this number; others are ignored, so a crafted file cannot make the
// program build millions of rows.
constexpr int kMaxUrlListRowNumber = 100000;

// Replaces `rows` with the rows of the file when it was read.
UrlListReadStatus ReadUrlListFile(const QString& path, QStringList& rows);

// The rows the lines of a file's text describe. Each line sets one field of the row its number
// names; missing rows in between are created empty, malformed lines are skipped. A value may
// itself contain " = ": the line is split at the first one.
QStringList UrlListRowsFromText(QStringView text);

// The file lines for the rows, numbered by their position.
QStringList UrlListFileLines(const QStringList& rows);

// Writes the rows, replacing the file whole or not at all. True when the file could not be
// written; the old file is then as it was.
bool WriteUrlListFile(const QString& path, const QStringList& rows);

} // namespace quarrix
