#pragma once
// One file of a site download on its way, from its row to its outcome code. Several run at once;
// each goes as far as it can whenever it is advanced and waits where an earlier file could still
// change what it would do: folders are made in list order, a folder waits while an earlier file is
// to be saved at it or above it, and the file at a path waits while an earlier file is to be saved
// there. Paths are compared with their existing folders resolved, so a folder reached through a
// link is the folder it leads to. Its file takes its name in list order, on the file worker once
// every file before it has an outcome that lets the run go on (else when the run records it); a
// job abandoned before that leaves nothing behind, not the folders it made either.
#include "crawl/file_list_row.h"
#include "download/download_archive.h"
#include "download/save_folders.h"
#include "net/file_transfer.h"
#include "net/header_request.h"
#include "net/transfer_slots.h"
#include "sitelist/site_settings.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quarrix {

// What the jobs before this one in list order allow it, gathered as a round goes through them.
struct JobRound {
    TransferSlots& slots;
    // Commits go ahead on this chain (see earlierSettled); null: each waits for its record.
    std::shared_ptr<CommitChain> commits;
    bool head = true;               // no job comes before it
    bool earlierFoldersMade = true; // every job before it has made its folder, or never will
    bool earlierNamed = true;       // every job before it knows its save path
    // Every job before it has its outcome, none that ends the run: a finished file may take its
    // name now.
    bool earlierSettled = true;
    // The save paths of the jobs before it with their hashes: every waiting job asks at every step.
    std::vector<std::pair<size_t, const QString*>> earlierPaths;

    bool earlierPathIs(const QString& key, size_t hash) const;
    // An earlier file may be saved at the folder or above it, in the way of the folder.
    bool earlierPathHolds(const QString& folder) const;
};

// The archive a run records its files in and asks; no archive: nothing is recorded or asked.
struct JobArchive {
    DownloadArchive* archive = nullptr;
    bool skipArchived = false; // a file whose address it holds is passed over
};

class FileJob {
public:
    // `folders`: the run's folders checked and held, shared by its jobs; null: each job looks by
    // path.
    FileJob(qsizetype row, const FileListRow& fileRow, const SiteSettings& site,
            const QString& rootBase, JobArchive archive = {}, SaveFolders* folders = nullptr);
    ~FileJob();
    FileJob(const FileJob&) = delete;
    FileJob& operator=(const FileJob&) = delete;

    qsizetype row() const { return row_; }
    const QString& url() const { return url_; }
    const QString& folder() const { return folder_; }
    // The row, the modified time asked for the date prefix included.
    const FileListRow& fileRow() const { return fileRow_; }
    // For the record of its outcome, after which the job has no more use for it.
    FileListRow takeFileRow() { return std::move(fileRow_); }
    // A URL without "/" gives no outcome at all.
    bool hasUrl() const { return url_.contains(u'/'); }
    // Streams go to the outside capture tool, one at a time.
    bool isStream() const { return stream_; }

    // Goes as far as it can now, and adds itself to the round for the jobs after it.
    void advance(JobRound& round);
    bool done() const { return stage_ == Stage::Done; }
    // Its file is taking its name on the file worker: finish() would wait for that.
    bool committing() const { return commitAsked_ && transfer_ && transfer_->commitPending(); }
    // The outcome code once done, the complete file given its name and, like a file found
    // already there, recorded in the archive.
    int finish();
    // Nothing to fetch because the server did not give the file (an error status, no answer).
    bool serverGaveNothing() const { return serverGaveNothing_; }
    // The bytes of the file saved; 0 for any other outcome and for a capture.
    qint64 savedBytes() const { return savedBytes_; }

    void setProgress(TransferProgressPort* progress);

    // Ends the job unrecorded: its partial file goes, and the folders it made join `madeFolders`
    // for RemoveEmptyFolders.
    void abandon(QStringList& madeFolders);

private:
    enum class Stage { Start, Dating, Folder, Naming, Waiting, Transferring, Done };

    void step(JobRound& round);
    bool needsDate() const;
    bool wantsServerName() const;
    int folderOutcome() const;
    int makeFolder();
    int placeFolder();
    QString folderKeyNow() const;
    void namePath(const QString& fileName);
    bool fileIsThere() const;
    void commitAhead(JobRound& round);
    void complete(int code);
    TransferValidators validatorsOfExisting() const;
    void recordInArchive();

    const qsizetype row_;
    FileListRow fileRow_;
    const SiteSettings& site_;
    const JobArchive archive_;
    SaveFolders* const folders_;
    std::optional<HeldFolder> held_; // the folder, opened and checked
    QString leaf_; // the file's name in the held folder; "" when the path is taken as a whole
    bool leafIsFile_ = false;       // a file was under it when it was named
    bool waitedForEarlier_ = false; // an earlier file of the run was to be saved at the path
    QString url_;
    QString host_;
    QString folder_;
    QString saveFolder_; // the site's save folder, which the folder lies in
    QString folderKey_;  // the folder as two ways to it both give it
    QStringList madeFolders_;
    QString name_;
    QString askedDate_; // the modified time the server gave, for the row once the folder is made
    QString path_;
    QString pathKey_; // the path as two links to one file both give it
    size_t pathHash_ = 0;
    bool stream_ = false;
    bool folderMade_ = false;
    bool recorded_ = false;
    bool commitAsked_ = false;
    Stage stage_ = Stage::Start;
    int code_ = 0;
    bool serverGaveNothing_ = false;
    qint64 savedBytes_ = 0;
    std::optional<HeaderRequest> date_;
    std::optional<FileTransfer> transfer_;
    TransferProgressPort* progress_ = nullptr;
};

// Removes those of the folders that are empty, the innermost first.
void RemoveEmptyFolders(QStringList folders);

} // namespace quarrix
