#pragma once
// The program's own text files: code page 932 with CR LF line ends, as the stored formats are.
// A text that code page 932 cannot hold is written as UTF-8 with a byte order mark instead of
// losing characters; every reader accepts both. The look-alikes 〜 − ‖ ¢ £ ¬ — are written as the
// bytes Windows gives their full-width twins ～ － ∥ ￠ ￡ ￢ ―, and those bytes read as the
// look-alikes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quarrix {

// Called between the slices of a long encoding, to let pending events run; none: no break.
using SliceBreak = std::function<void()>;

// Decodes file bytes: UTF-8 when they begin with its byte order mark, else code page 932.
QString DecodeFileText(const QByteArray& bytes);
// Encodes for a file: code page 932 when every character fits, else UTF-8 with a byte order mark.
QByteArray EncodeFileText(const QString& text, const SliceBreak& betweenSlices = {});
// Code page 932 only, for readers that know no other: nothing when a character would be lost.
std::optional<QByteArray> EncodeCodePage932(const QString& text);

// Splits at CR LF, a lone CR or a lone LF; a final line end does not start another line.
QStringList SplitLines(const QString& text);
// The same lines as views into the text, without copying them.
void ForEachLine(QStringView text, const std::function<void(QStringView)>& line);

// The lines of a file; empty when it cannot be read.
std::optional<QStringList> ReadTextLines(const QString& path);
// The whole text of a file; empty when it cannot be read.
std::optional<QString> ReadWholeText(const QString& path);

// Writes the lines, each followed by CR LF, replacing the file whole or not at all.
bool WriteTextLines(const QString& path, const QStringList& lines);
// Writes the text as it is (line ends are the caller's), whole or not at all.
bool WriteWholeText(const QString& path, const QString& text, const SliceBreak& betweenSlices = {});
// Appends text to a file, keeping the encoding the file already has: only the new bytes are
// written, and a failed append leaves the file as it was. After a failure errno says why.
bool AppendText(const QString& path, const QString& text, const SliceBreak& betweenSlices = {});

} // namespace quarrix
