#include "download/download_archive.h"

#include "core/address_password.h"
#include "core/program_folder.h"

#include <QDateTime>
#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace quarrix {
namespace {

// A batch ends after this many rows or this long, whichever comes first: a kill loses at most a
// quarter second of rows, and the commits (no flush to the disk in WAL with synchronous=NORMAL)
// stay a small part of a run of small files.
constexpr int kBatchRows = 500;
constexpr qint64 kBatchMs = 250;
// Another run writing the same archive holds it at most for one batch.
constexpr int kBusyWaitMs = 5000;
// Rows recorded and not yet written, at most: beyond, a disk that does not keep up holds the run.
constexpr quint64 kMostQueued = 20000;
// Rows kept for find() beyond those still to be written.
constexpr qsizetype kRecentRows = 2000;

const char* const kSchema = "CREATE TABLE IF NOT EXISTS files("
                            "url TEXT PRIMARY KEY NOT NULL, path TEXT NOT NULL, "
                            "size INTEGER NOT NULL, etag TEXT, last_modified TEXT, sha256 TEXT, "
                            "time TEXT NOT NULL)";

// An address is kept, and so looked up, without its password: the file is no place for one.
QString addressKey(const QString& url) {
    return TextWithoutPasswords(url);
}

// Written when the row is, not when it is recorded: formatting a time costs the window's thread
// more than queueing the row.
QString timeText(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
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

// A connection in WAL mode with the table; `create` makes the file when it is not there. In WAL
// mode a commit appends to the log and a kill at any moment leaves the last whole commit;
// synchronous=NORMAL leaves out the flush per commit, so a power cut may lose the latest batches
// but never corrupts the file.
sqlite3* openArchive(const QString& filePath, bool create) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const bool opened =
        sqlite3_open_v2(filePath.toUtf8().constData(), &db, flags, nullptr) == SQLITE_OK &&
        sqlite3_busy_timeout(db, kBusyWaitMs) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!opened) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

bool prepare(sqlite3* db, sqlite3_stmt** statement, const char* sql) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) ==
           SQLITE_OK;
}

struct Row {
    ArchiveEntry entry; // its address without a password; no time: `ms`
    bool found = false;
    quint64 number = 0;
    qint64 ms = 0; // when recorded
};

} // namespace

// Writes the rows it is given in order, on a thread of its own with a connection of its own. It
// wakes once a batch is due, not per row: a wake per file cost the window's thread as much as the
// writing.
class DownloadArchive::Writer {
public:
    explicit Writer(const QString& filePath) : filePath_(filePath), thread_([this] { run(); }) {}
    ~Writer() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void add(Row row) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return added_ - written_ < kMostQueued || failed_; });
        if (failed_)
            return;
        added_ = row.number;
        if (queue_.empty())
            due_ = Clock::now() + std::chrono::milliseconds(kBatchMs);
        queue_.push_back(std::move(row));
        // The thread sleeps until the batch is due; a first row sets when, a full batch is due.
        const bool wake = queue_.size() == 1 || queue_.size() == size_t(kBatchRows);
        lock.unlock();
        if (wake)
            wake_.notify_one();
    }

    void flush() {
        std::unique_lock lock(mutex_);
        flushTo_ = added_;
        wake_.notify_one();
        done_.wait(lock, [&] { return written_ >= flushTo_ || failed_; });
    }

    // Every row up to this number is in the file.
    quint64 written() const { return written_; }
    bool opened() const { return opened_; }
    bool failed() const { return failed_; }

private:
    using Clock = std::chrono::steady_clock;

    void run() {
        db_ = openArchive(filePath_, true);
        if (db_ &&
            prepare(db_, &saved_,
                    "INSERT OR REPLACE INTO files VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)") &&
            prepare(db_, &found_,
                    "INSERT INTO files VALUES(?1, ?2, ?3, NULL, NULL, NULL, ?4) "
                    "ON CONFLICT(url) DO UPDATE SET path = excluded.path, "
                    "size = excluded.size, etag = NULL, last_modified = NULL, "
                    "sha256 = NULL, time = excluded.time "
                    "WHERE files.path IS NOT excluded.path OR files.size IS NOT "
                    "excluded.size"))
            opened_ = true;
        std::unique_lock lock(mutex_);
        if (!opened_) {
            // No archive this run: rows are no longer taken, and nobody waits for them.
            failed_ = true;
            done_.notify_all();
            lock.unlock();
            close();
            return;
        }
        for (;;) {
            const auto due = [&] {
                return stopping_ || flushTo_ > written_ || queue_.size() >= size_t(kBatchRows) ||
                       (!queue_.empty() && Clock::now() >= due_);
            };
            if (queue_.empty())
                wake_.wait(lock,
                           [&] { return !queue_.empty() || stopping_ || flushTo_ > written_; });
            if (!queue_.empty())
                wake_.wait_until(lock, due_, due);
            std::vector<Row> rows;
            rows.swap(queue_);
            const bool stop = stopping_;
            lock.unlock();
            write(rows);
            lock.lock();
            done_.notify_all();
            if (stop && queue_.empty())
                break;
        }
        lock.unlock();
        close();
    }

    // One transaction a batch; the write lock is held only while it is written.
    void write(const std::vector<Row>& rows) {
        for (size_t first = 0; first < rows.size(); first += size_t(kBatchRows)) {
            const size_t end = std::min(rows.size(), first + size_t(kBatchRows));
            sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (size_t i = first; i < end; ++i)
                write(rows[i]);
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            written_ = rows[end - 1].number;
        }
    }

    void write(const Row& row) {
        const ArchiveEntry& entry = row.entry;
        sqlite3_stmt* statement = row.found ? found_ : saved_;
        bindText(statement, 1, entry.url);
        bindText(statement, 2, entry.path);
        sqlite3_bind_int64(statement, 3, entry.size);
        const QString time = entry.time.isEmpty() ? timeText(row.ms) : entry.time;
        if (row.found) {
            bindText(statement, 4, time);
        } else {
            bindText(statement, 4, entry.etag);
            bindText(statement, 5, entry.lastModified);
            bindText(statement, 6, entry.sha256);
            bindText(statement, 7, time);
        }
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }

    void close() {
        for (sqlite3_stmt* statement : {saved_, found_})
            sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    const QString filePath_;
    std::mutex mutex_;
    std::condition_variable wake_; // a due batch, a flush or the end, for the thread
    std::condition_variable done_; // rows written, for flush() and a full queue
    std::vector<Row> queue_;
    Clock::time_point due_; // when the queue's first row must be written
    quint64 added_ = 0;
    quint64 flushTo_ = 0;
    bool stopping_ = false;
    std::atomic<quint64> written_{0};
    std::atomic<bool> opened_{false};
    std::atomic<bool> failed_{false};
    // The thread's own.
    sqlite3* db_ = nullptr;
    sqlite3_stmt* saved_ = nullptr;
    sqlite3_stmt* found_ = nullptr;
    std::thread thread_; // last: it starts once the rest is made
};

QString DownloadArchivePath() {
    return ProgramFolder() + u'/' + kDownloadArchiveName;
}

DownloadArchive::DownloadArchive(const QString& filePath, bool lookups)
    : filePath_(filePath), lookups_(lookups) {
    if (!QFileInfo::exists(filePath_))
        return;
    reader_ = openArchive(filePath_, false);
    if (!reader_ || !prepare(reader_, &find_,
                             "SELECT path, size, etag, last_modified, sha256, time FROM files "
                             "WHERE url = ?1"))
        failed_ = true;
}

DownloadArchive::~DownloadArchive() {
    writer_.reset();
    sqlite3_finalize(find_);
    sqlite3_close(reader_);
}

// The row the file holds, written by earlier runs or by this one.
std::optional<ArchiveEntry> DownloadArchive::stored(const QString& key) {
    if (!reader_ && !failed_ && writer_ && writer_->opened()) {
        reader_ = openArchive(filePath_, false);
        if (!reader_ || !prepare(reader_, &find_,
                                 "SELECT path, size, etag, last_modified, sha256, time FROM "
                                 "files WHERE url = ?1")) {
            sqlite3_close(reader_);
            reader_ = nullptr;
        }
    }
    if (!find_)
        return std::nullopt;
    std::optional<ArchiveEntry> entry;
    bindText(find_, 1, key);
    if (sqlite3_step(find_) == SQLITE_ROW) {
        entry = ArchiveEntry{key,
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

std::optional<ArchiveEntry> DownloadArchive::find(const QString& url) {
    if (failed_)
        return std::nullopt;
    const QString key = addressKey(url);
    if (!lookups_)
        flush();
    std::optional<ArchiveEntry> entry;
    const auto recent = recent_.constFind(key);
    if (recent == recent_.cend()) {
        entry = stored(key);
    } else if (!recent->foundOnly) {
        entry = recent->entry;
    } else {
        entry = stored(key);
        if (!entry || entry->path != recent->entry.path || entry->size != recent->entry.size)
            entry = recent->entry;
    }
    if (entry) {
        entry->url = url;
        if (entry->time.isEmpty() && recent != recent_.cend())
            entry->time = timeText(recent->ms);
    }
    return entry;
}

void DownloadArchive::remember(const QString& key, Recent recent, bool found) {
    if (!writer_)
        writer_ = std::make_unique<Writer>(filePath_);
    if (writer_->failed())
        return;
    recent.number = ++recorded_;
    // A found row goes as found: the file, not this view, holds what it updates.
    ArchiveEntry row = recent.entry;
    if (found)
        row = {key, row.path, row.size, {}, {}, {}, row.time};
    writer_->add({std::move(row), found, recent.number, recent.ms});
    if (!lookups_)
        return;
    recentOrder_.emplace_back(recent.number, key);
    recent_.insert(key, std::move(recent));
    // Oldest first, so a long run does not go through all of them after each file.
    if (recentOrder_.size() > size_t(kRecentRows)) {
        const quint64 written = writer_->written();
        while (!recentOrder_.empty() && recentOrder_.front().first <= written) {
            const auto& [number, oldKey] = recentOrder_.front();
            // A later row of the address replaced this one and stays until it is written.
            if (const auto it = recent_.find(oldKey); it != recent_.end() && it->number == number)
                recent_.erase(it);
            recentOrder_.pop_front();
        }
    }
}

void DownloadArchive::recordSaved(const ArchiveEntry& entry) {
    if (failed_)
        return;
    Recent recent{entry};
    recent.entry.url = addressKey(entry.url);
    recent.ms = QDateTime::currentMSecsSinceEpoch();
    const QString key = recent.entry.url;
    remember(key, std::move(recent), false);
}

void DownloadArchive::recordFound(const QString& url, const QString& path, qint64 size) {
    if (failed_)
        return;
    const QString key = addressKey(url);
    Recent recent{{key, path, size, {}, {}, {}, {}}};
    recent.ms = QDateTime::currentMSecsSinceEpoch();
    const auto earlier = recent_.constFind(key);
    if (earlier == recent_.cend())
        recent.foundOnly = true;
    else if (earlier->entry.path == path && earlier->entry.size == size)
        recent = *earlier;
    remember(key, std::move(recent), true);
}

void DownloadArchive::flush() {
    if (writer_)
        writer_->flush();
}

} // namespace quarrix
