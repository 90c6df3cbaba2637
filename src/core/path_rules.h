#pragma once
// The few rules that tell what kind of path a text is. Every path rule of the program asks here, so
// the rules read the same whatever the system's separator is.
#include <QChar>
#include <QString>

namespace quarrix {

// The folder separator of local paths: "/".
QChar PathSeparator();

// A path from the root of the file system ("/save/x").
bool IsAbsolutePath(const QString& path);

// The length of a leading volume prefix, 0 when there is none: a name (no separator inside) and a
// colon, followed by a separator or the end ("MUSIC:/x" gives 6, "MUSIC:" gives 6). Such paths name
// a filesystem by its label; a colon later in a name ("a:b") is an ordinary character.
int VolumePrefixLength(const QString& path);

// The characters a file or folder name may not hold, as the date-format box names them: "/", ":",
// "*", "?", '"', "|", "<", ">" and "\".
const QString& NameUnsafeCharacters();

// The name with each character of NameUnsafeCharacters replaced by "_".
QString WithUnsafeCharactersReplaced(QString name);

} // namespace quarrix
