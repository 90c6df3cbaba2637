#pragma once
// What earlier runs saved, by address, in one SQLite file of the program folder
// (archive.sqlite3): it outlives moved and deleted files, so a run can pass over what it fetched
// before and ask the server whether a file it would overwrite changed. An SQLite file, not a text
// file like the others, because it is written row by row during a run and must stay whole when the
// program is killed at any moment: the write-ahead log gives that, and other programs (sqlite3)
// can read it while a run goes on.
#include <QHash>
#include <QString>
#include <deque>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace quarrix {

struct ArchiveEntry {
    QString url;  // the absolute address, kept without a password
    QString path; // where it was saved
    qint64 size = 0;
    QString etag;         // the server's validators, "" when it gave none
    QString lastModified; // as the server wrote it
    QString sha256;       // hex, "" when not known (a file found already there)
    QString time;         // when recorded, UTC, ISO 8601
};

inline const QString kDownloadArchiveName = QStringLiteral("archive.sqlite3");
QString DownloadArchivePath();

// The archive of one run of a site. Rows are written on a thread of their own, in batches, each
// one transaction, so a run of thousands of small files waits neither for SQLite nor for the disk;
// a batch ends after 500 rows or a quarter second, also while no file ends, so a kill loses
// normally no more than that, never the file. What is recorded is found at once, written or not. A
// file that cannot be opened or is no archive leaves the run without one: nothing is skipped and
// nothing asked conditionally.
class DownloadArchive {
public:
    // The file is made on the first write, not before. Without `lookups` (a run that neither
    // passes over archived files nor overwrites) the rows recorded are not kept for find(): it
    // then waits until they are written.
    explicit DownloadArchive(const QString& filePath, bool lookups = true);
    ~DownloadArchive(); // writes everything recorded
    DownloadArchive(const DownloadArchive&) = delete;
    DownloadArchive& operator=(const DownloadArchive&) = delete;

    std::optional<ArchiveEntry> find(const QString& url);
    // A file saved now: its row replaces any earlier one of the address.
    void recordSaved(const ArchiveEntry& entry);
    // A file found already at its path: a row of the same path and size stays as it is (its
    // validators still describe the file); otherwise the address gets a row without them.
    void recordFound(const QString& url, const QString& path, qint64 size);
    // Returns once everything recorded is in the file.
    void flush();

    class Writer;

private:
    // A row recorded but perhaps not yet written, as find() should see it.
    struct Recent {
        ArchiveEntry entry;
        quint64 number = 0; // in recording order, from 1
        // Found there with no row recorded before it in this run: what the file held decides.
        bool foundOnly = false;
        qint64 ms = 0; // when recorded, for an entry without its time
    };
    std::optional<ArchiveEntry> stored(const QString& key);
    void remember(const QString& key, Recent recent, bool found);

    QString filePath_;
    const bool lookups_;
    sqlite3* reader_ = nullptr;
    sqlite3_stmt* find_ = nullptr;
    bool failed_ = false;
    std::unique_ptr<Writer> writer_;
    QHash<QString, Recent> recent_;
    std::deque<std::pair<quint64, QString>> recentOrder_; // numbers and keys, as recorded
    quint64 recorded_ = 0;
};

} // namespace quarrix
