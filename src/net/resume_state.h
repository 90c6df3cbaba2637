#pragma once
// What a broken transfer keeps so that it can be resumed, by the retry or by the next run: the
// partial file under a fixed hidden name beside its target, and a small file beside that with the
// address, the validators the server gave and the whole length. Written whole or not at all.
#include <QByteArray>
#include <QString>
#include <optional>

namespace quarrix {

class FolderDescriptor;

struct ResumeState {
    QString url;
    QByteArray etag;
    QByteArray lastModified;
    qint64 length = 0;

    // The validator a Range request names in If-Range: the ETag where there is one.
    QByteArray validator() const { return etag.isEmpty() ? lastModified : etag; }
    bool operator==(const ResumeState&) const = default;
};

// The partial file kept for `targetPath`: ".NAME.HASH.part" in the target's folder.
QString KeptPartPath(const QString& targetPath);
QString ResumeStatePath(const QString& partPath);

// With `in`, the part and its state are reached through that folder's descriptor by the last
// names of their paths, so a link put on the way to the folder leads nowhere else; else by path.

// The state as the file says, or none when it is missing or not one (then nothing is resumed).
std::optional<ResumeState> ReadResumeState(const QString& partPath,
                                           const FolderDescriptor* in = nullptr);
std::optional<ResumeState> ResumeStateFromText(const QByteArray& text);
QByteArray ResumeStateText(const ResumeState& state);
bool WriteResumeState(const QString& partPath, const ResumeState& state,
                      const FolderDescriptor* in = nullptr);
// The length of the kept part, a file and no link; -1 when there is none.
qint64 KeptPartBytes(const QString& partPath, const FolderDescriptor* in = nullptr);
// A Content-Range value, "bytes FIRST-LAST/TOTAL".
struct ContentRange {
    qint64 first = 0;
    qint64 last = 0;
    qint64 total = 0;
    bool operator==(const ContentRange&) const = default;
};
std::optional<ContentRange> ParseContentRange(const QByteArray& value);

// Removes the partial file and its state.
void ForgetKeptPart(const QString& partPath, const FolderDescriptor* in = nullptr);

} // namespace quarrix
