#pragma once
// How far the file being downloaded has come, as a person reads it: bytes so far against the size,
// the speed and the time left, in a compact line and in a fuller tip that names the file.
#include <QString>

namespace quarrix {

// "512 B", "12.3 KB", "4.5 MB", "1.2 GB" (1024 to the step).
QString ByteSizeText(qint64 bytes);

// "0:09", "12:34", "1:02:03".
QString DurationText(qint64 seconds);

struct TransferReading {
    QString compact; // "0.9 / 12.0 MB　1.2 MB/s　残り 0:07", both in the size's unit
    QString tip;     // the file name, the bytes with the share done, the speed and time left
};

// The reading of a transfer `elapsedMs` after it began, `received` bytes in, `expected` bytes in
// all (0 when the server did not say). Speed and time left need a moment to mean anything: before
// that they are left out.
TransferReading ReadTransfer(const QString& fileName, qint64 received, qint64 expected,
                             qint64 elapsedMs);

} // namespace quarrix
