#pragma once
// Whole-file writes: a temporary file in the same folder, flushed, then renamed over the target, so
// a crash or a full disk never leaves a half-written file behind.
#include <QByteArray>
#include <QString>

namespace quarrix {

// True when the file now holds exactly `bytes`; on failure the old file is untouched.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);

// Removes the temporaries a killed write of `path` left beside it: files named as the write names
// them ("Conf.txt.Ab3xYz") that only their owner may read, as such a temporary is made, and that
// are a minute old. A copy the user keeps under a like name has the file's own permissions and
// stays. The number removed.
int RemoveLeftTemporaries(const QString& path);

} // namespace quarrix
