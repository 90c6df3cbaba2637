#include "download/download_archive.h"

#include "core/address_password.h"
#include "core/program_folder.h"

#include <QDateTime>
#include <QFileInfo>
#include <sqlite3.h>

namespace quarrix {
namespace {

// A batch ends after this many rows or this long, whichever comes first: a kill loses at most a
// quarter second of rows, and the commits (no flush to the disk in WAL with synchronous=NORMAL)
// stay a small part of a run of small files.
constexpr int kBatchRows = 500;
constexpr qint64 kBatchMs = 250;
// Another run writing the same archive holds it at most for one batch.
constexpr int kBusyWaitMs = 5000;

const char* const kSchema = "CREATE TABLE IF NOT EXISTS files("
                            "url TEXT PRIMARY KEY NOT NULL, path TEXT NOT NULL, "
                            "size INTEGER NOT NULL, etag TEXT, last_modified TEXT, sha256 TEXT, "
                            "time TEXT NOT NULL)";

// An address is kept, and so looked up, without its password: the file is no place for one.
QString addressKey(const QString& url) {
    return TextWithoutPasswords(url);
}

QString nowText() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

void bindText(sqlite3_stmt* statement, int index, const QString& text) {
    if (text.isEmpty()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

QString DownloadArchivePath() {
    return ProgramFolder() + u'/' + kDownloadArchiveName;
}

DownloadArchive::DownloadArchive(const QString& filePath) : filePath_(filePath) {
    if (QFileInfo::exists(filePath_))
        open(false);
}

DownloadArchive::~DownloadArchive() {
    close();
}

bool DownloadArchive::open(bool create) {
    if (db_)
        return true;
    if (failed_)
        return false;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const QByteArray name = filePath_.toUtf8();
    // In WAL mode a commit appends to the log and a kill at any moment leaves the last whole
    // commit; synchronous=NORMAL leaves out the flush per commit, so a power cut may lose the
    // latest batches but never corrupts the file.
    const bool opened =
        sqlite3_open_v2(name.constData(), &db_, flags, nullptr) == SQLITE_OK &&
        sqlite3_busy_timeout(db_, kBusyWaitMs) == SQLITE_OK &&
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK &&
        prepare(&find_, "SELECT path, size, etag, last_modified, sha256, time FROM files "
                        "WHERE url = ?1") &&
        prepare(&saved_, "INSERT OR REPLACE INTO files VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)") &&
        prepare(&found_, "INSERT INTO files VALUES(?1, ?2, ?3, NULL, NULL, NULL, ?4) "
                         "ON CONFLICT(url) DO UPDATE SET path = excluded.path, "
                         "size = excluded.size, etag = NULL, last_modified = NULL, "
                         "sha256 = NULL, time = excluded.time "
                         "WHERE files.path IS NOT excluded.path OR files.size IS NOT "
                         "excluded.size");
    if (!opened) {
        close();
        failed_ = true;
    }
    return opened;
}

bool DownloadArchive::prepare(sqlite3_stmt** statement, const char* sql) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) ==
           SQLITE_OK;
}

void DownloadArchive::close() {
    if (!db_)
        return;
    flush();
    for (sqlite3_stmt* statement : {find_, saved_, found_})
        sqlite3_finalize(statement);
    find_ = saved_ = found_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

std::optional<ArchiveEntry> DownloadArchive::find(const QString& url) {
    if (!db_)
        return std::nullopt;
    std::optional<ArchiveEntry> entry;
    bindText(find_, 1, addressKey(url));
    if (sqlite3_step(find_) == SQLITE_ROW) {
        entry = ArchiveEntry{url,
                             columnText(find_, 0),
                             sqlite3_column_int64(find_, 1),
                             columnText(find_, 2),
                             columnText(find_, 3),
                             columnText(find_, 4),
                             columnText(find_, 5)};
    }
    sqlite3_reset(find_);
    return entry;
}

void DownloadArchive::recordSaved(const ArchiveEntry& entry) {
    if (!open(true))
        return;
    bindText(saved_, 1, addressKey(entry.url));
    bindText(saved_, 2, entry.path);
    sqlite3_bind_int64(saved_, 3, entry.size);
    bindText(saved_, 4, entry.etag);
    bindText(saved_, 5, entry.lastModified);
    bindText(saved_, 6, entry.sha256);
    bindText(saved_, 7, entry.time.isEmpty() ? nowText() : entry.time);
    write(saved_);
}

void DownloadArchive::recordFound(const QString& url, const QString& path, qint64 size) {
    if (!open(true))
        return;
    bindText(found_, 1, addressKey(url));
    bindText(found_, 2, path);
    sqlite3_bind_int64(found_, 3, size);
    bindText(found_, 4, nowText());
    write(found_);
}

// Runs the bound statement inside the open batch, which it starts when there is none.
void DownloadArchive::write(sqlite3_stmt* statement) {
    if (pending_ == 0) {
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        batchStartedMs_ = nowMs();
    }
    sqlite3_step(statement);
    sqlite3_reset(statement);
    ++pending_;
    if (pending_ >= kBatchRows)
        flush();
    else
        flushIfDue();
}

void DownloadArchive::flushIfDue() {
    if (pending_ > 0 && nowMs() - batchStartedMs_ >= kBatchMs)
        flush();
}

void DownloadArchive::flush() {
    if (!db_ || pending_ == 0)
        return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    pending_ = 0;
}

} // namespace quarrix
