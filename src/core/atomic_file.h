#pragma once
// Whole-file writes: a temporary file in the same folder, flushed, then renamed over the target, so
// a crash or a full disk never leaves a half-written file behind.
#include <QByteArray>
#include <QString>

namespace quarrix {

// True when the file now holds exactly `bytes`; on failure the old file is untouched.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace quarrix
