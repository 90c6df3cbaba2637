#pragma once
// What earlier runs saved, by address, in one SQLite file of the program folder
// (archive.sqlite3): it outlives moved and deleted files, so a run can pass over what it fetched
// before and ask the server whether a file it would overwrite changed. An SQLite file, not a text
// file like the others, because it is written row by row during a run and must stay whole when the
// program is killed at any moment: the write-ahead log gives that, and other programs (sqlite3)
// can read it while a run goes on.
#include <QString>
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

// One connection for one run of a site. Writes go in batches, each one transaction, so a run of
// thousands of small files does not wait for the disk file by file; a kill loses at most the
// latest batch, never the file. A file that cannot be opened or is no archive leaves the run
// without one: nothing is skipped and nothing asked conditionally.
class DownloadArchive {
public:
    // The file is made on the first write, not before.
    explicit DownloadArchive(const QString& filePath);
    ~DownloadArchive(); // commits the open batch
    DownloadArchive(const DownloadArchive&) = delete;
    DownloadArchive& operator=(const DownloadArchive&) = delete;

    std::optional<ArchiveEntry> find(const QString& url);
    // A file saved now: its row replaces any earlier one of the address.
    void recordSaved(const ArchiveEntry& entry);
    // A file found already at its path: a row of the same path and size stays as it is (its
    // validators still describe the file); otherwise the address gets a row without them.
    void recordFound(const QString& url, const QString& path, qint64 size);
    // Ends the open batch.
    void flush();
    // Ends the open batch once it is old enough. The run calls it while it waits on transfers: a
    // batch left open holds the archive's write lock from other runs and is what a kill loses.
    void flushIfDue();

private:
    bool open(bool create);
    void close();
    bool prepare(sqlite3_stmt** statement, const char* sql);
    void write(sqlite3_stmt* statement);

    QString filePath_;
    sqlite3* db_ = nullptr;
    bool failed_ = false;
    sqlite3_stmt* find_ = nullptr;
    sqlite3_stmt* saved_ = nullptr;
    sqlite3_stmt* found_ = nullptr;
    int pending_ = 0;
    qint64 batchStartedMs_ = 0;
};

} // namespace quarrix
