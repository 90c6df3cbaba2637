#include "download/file_job.h"

#include "capture/capture_port.h"
#include "capture/stream_address.h"
#include "core/app_settings.h"
#include "core/date_value.h"
#include "core/path_rules.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "crawl/file_list_row.h"
#include "crawl/modified_date.h"
#include "download/save_path.h"
#include "download/server_key.h"
#include "download/site_codes.h"
#include "files/file_operations.h"
#include "files/folder_descriptor.h"
#include "net/content_disposition.h"
#include "net/file_error_number.h"
#include "net/header_query.h"
#include "net/request_policy.h"
#include "net/web_page_sniff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quarrix {

static_assert(CodeWebPage == kWebPageInsteadOfFile);

namespace {

bool isStreamAddress(const QString& url) {
    const QString extension = ExtensionOf(url).toLower();
    return extension == u".php" || extension == u".asx" || extension == u".wmv";
}

bool keepExisting(const QString& path, bool overwrite) {
    return !overwrite && !FileExists(path).isEmpty();
}

// The path is the folder or lies below it.
bool atOrBelow(const QString& path, const QString& folder) {
    if (!path.startsWith(folder))
        return false;
    return path.size() == folder.size() || path[folder.size()] == PathSeparator() ||
           folder.endsWith(PathSeparator());
}

int captureStream(const QString& url, const QString& folder, const QString& saveFolder,
                  bool overwrite) {
    QString nameUrl = url;
    if (ExtensionOf(url).toLower() == u".asx") {
        nameUrl = ResolveStreamAddress(url);
        if (nameUrl.isEmpty()) {
            SetStatus(QStringLiteral("ＵＲＬ無効"), StatusRed);
            return CodeNothing;
        }
    }
    const QString name = SaveFileNameOf(nameUrl);
    if (name.isEmpty())
        return CodeNothing;
    QString path = folder + PathSeparator() + name;
    if (appSettings().vlcWmaToMp3 == 1 &&
        ExtensionOf(path).compare(u".wma", Qt::CaseInsensitive) == 0)
        path = path.chopped(4) + QStringLiteral(".mp3");
    if (!MaySaveFileAt(path, saveFolder))
        return CodeOutsideSaveFolder;
    if (keepExisting(path, overwrite))
        return CodeExists;
    // The tool is given the listed address; the name comes from the stream it names. A file there
    // before (overwriting on) stays unless a capture replaces it: the capture writes elsewhere
    // until its file plays.
    const bool existed = !FileExists(path).isEmpty();
    const int code = CaptureStream(url, path);
    // A capture ended at its limit by the stop is complete and kept.
    if (runState().CancelRequested && code != CaptureComplete && !existed)
        DeleteFileWithRetry(path);
    return code;
}

} // namespace

bool JobRound::earlierPathIs(const QString& key, size_t hash) const {
    for (const auto& [earlierHash, earlier] : earlierPaths)
        if (earlierHash == hash && *earlier == key)
            return true;
    return false;
}

bool JobRound::earlierPathHolds(const QString& folder) const {
    for (const auto& [hash, earlier] : earlierPaths)
        if (atOrBelow(folder, *earlier))
            return true;
    return false;
}

FileJob::FileJob(qsizetype row, const FileListRow& fileRow, const SiteSettings& site,
                 const QString& rootBase, JobArchive archive, SaveFolders* folders)
    : row_(row), fileRow_(fileRow), site_(site), archive_(archive), folders_(folders) {
    url_ = FileUrlOf(fileRow_, site.root);
    if (!hasUrl()) {
        stage_ = Stage::Done;
        return;
    }
    stream_ = isStreamAddress(url_);
    host_ = ServerKeyOf(url_);
    saveFolder_ = folders_ ? folders_->saveRootOf(site.savePath) : SaveRootOf(site.savePath);
    folder_ = SaveFolderIn(saveFolder_, url_, site.treeFolder, rootBase, site.root);
}

FileJob::~FileJob() {
    if (recorded_)
        return;
    QStringList made;
    abandon(made);
    RemoveEmptyFolders(made);
}

void FileJob::abandon(QStringList& madeFolders) {
    recorded_ = true;
    transfer_.reset();
    madeFolders += madeFolders_;
    madeFolders_.clear();
}

void FileJob::setProgress(TransferProgressPort* progress) {
    // Remembered for a transfer that starts later; one already running gets it directly.
    progress_ = progress;
    if (transfer_)
        transfer_->setProgress(progress);
}

bool FileJob::wantsServerName() const {
    return requestPolicy().contentDispositionNames && NamesScript(url_);
}

bool FileJob::needsDate() const {
    const AppSettings& settings = appSettings();
    // A time the crawl already gave is used as it is, without a zone shift. Without one ("", or
    // "-" from a crawl that did not ask) the server is asked.
    return !settings.addDateFormat.isEmpty() && settings.addDate == 1 &&
           !ParseDateText(fileRow_[FileRowModified]);
}

void FileJob::complete(int code) {
    code_ = code;
    stage_ = Stage::Done;
}

// Before any folder is made: a save folder that is no path on this system names no folder (nothing
// is made against the process's current folder), and a link inside the save folder may lead out.
int FileJob::folderOutcome() const {
    if (!IsAbsolutePath(saveFolder_))
        return CodeNoFolder;
    return LiesInSaveFolder(folder_, saveFolder_) ? 0 : CodeOutsideSaveFolder;
}

// A save folder that cannot be made stops the run. A folder below it that one address asks for,
// with a file in its way, fails that file alone, as the file system would any other.
int FileJob::makeFolder() {
    if (CreateFolderTree(folder_, &madeFolders_) == 0)
        return 0;
    if (folder_ == saveFolder_ || CreateFolderTree(saveFolder_, &madeFolders_) != 0)
        return CodeNoFolder;
    return PathFileAccessError;
}

// The folder is opened and checked as it is: one that exists needs no walk down its path, and one
// that does not is checked by path before anything is made, then opened as made.
int FileJob::placeFolder() {
    if (!IsAbsolutePath(saveFolder_))
        return CodeNoFolder;
    SaveFolders::Place place = SaveFolders::Place::Unknown;
    if (folders_ && (held_ = folders_->held(folder_, saveFolder_, place)))
        return 0;
    if (place == SaveFolders::Place::Outside || !LiesInSaveFolder(folder_, saveFolder_))
        return CodeOutsideSaveFolder;
    if (const int code = makeFolder(); code != 0)
        return code;
    // A link put in the way since the check leads elsewhere.
    if (folders_ && !(held_ = folders_->held(folder_, saveFolder_, place)) &&
        place == SaveFolders::Place::Outside)
        return CodeOutsideSaveFolder;
    return 0;
}

QString FileJob::folderKeyNow() const {
    const QString known = folders_ ? folders_->knownCanonical(folder_) : QString();
    return known.isEmpty() ? CanonicalPathAsFarAsItExists(folder_) : known;
}

// A single name in the held folder that is no link is where the folder is: its path needs no walk.
void FileJob::namePath(const QString& fileName) {
    path_ = folder_ + PathSeparator() + fileName;
    leaf_.clear();
    if (!held_ || !IsSingleName(fileName))
        return;
    // Most names are new: the folder's names, read once, answer for them without a look each.
    const FolderDescriptor& folder = *held_->descriptor;
    const EntryKind kind = folder.mayHold(QFile::encodeName(fileName))
                               ? EntryKindIn(folder, fileName)
                               : EntryKind::Missing;
    if (kind != EntryKind::Link) {
        leaf_ = fileName;
        leafIsFile_ = kind == EntryKind::File;
        const QString& canonical = held_->canonical;
        pathKey_ = canonical.endsWith(PathSeparator()) ? canonical + fileName
                                                       : canonical + PathSeparator() + fileName;
    }
}

// The look when the file was named still holds unless an earlier file of the run was saved there
// since: only they could have made it. A file another program makes meanwhile is found by the
// commit, which keeps it.
bool FileJob::fileIsThere() const {
    if (leaf_.isEmpty())
        return !FileExists(path_).isEmpty();
    return waitedForEarlier_ ? FileIsThereIn(*held_->descriptor, leaf_) : leafIsFile_;
}

void FileJob::advance(JobRound& round) {
    step(round);
    const bool named = stage_ == Stage::Waiting || stage_ == Stage::Transferring ||
                       (stage_ == Stage::Done && !path_.isEmpty());
    if (named)
        round.earlierPaths.emplace_back(pathHash_, &pathKey_);
    else if (stage_ != Stage::Done)
        round.earlierNamed = false;
    if (!folderMade_ && stage_ != Stage::Done)
        round.earlierFoldersMade = false;
    if (round.earlierSettled && stage_ == Stage::Done)
        commitAhead(round);
    round.earlierSettled = round.earlierSettled && stage_ == Stage::Done && !EndsTheRun(code_);
    round.head = false;
}

// Saved by path, the file takes its name with its record: the held folders' names are read again
// then.
void FileJob::commitAhead(JobRound& round) {
    if (commitAsked_ || code_ != CodeComplete || !transfer_ || leaf_.isEmpty() || !round.commits ||
        round.commits->broken)
        return;
    commitAsked_ = true;
    transfer_->commitSoon(site_.overwrite ? NameTaken::Replace : NameTaken::Keep, round.commits);
}

void FileJob::step(JobRound& round) {
    for (;;) {
        switch (stage_) {
        case Stage::Start:
            // Nothing is made for it, not even its folder.
            if (archive_.skipArchived && archive_.archive && archive_.archive->find(url_))
                return complete(CodeArchived);
            if (stream_) {
                // Streams run alone.
                if (!round.head)
                    return;
                if (const int code = folderOutcome(); code != 0)
                    return complete(code);
                if (const int code = makeFolder(); code != 0)
                    return complete(code);
                const int code = captureStream(url_, folder_, saveFolder_, site_.overwrite);
                // Saved by path: the held folders' names are read again.
                if (folders_)
                    folders_->forgetNames();
                return complete(code);
            }
            name_ = SaveFileNameOf(url_);
            // The date is asked while earlier files may still hold up the folder.
            if (!name_.isEmpty() && (needsDate() || wantsServerName())) {
                if (!round.slots.take(host_))
                    return;
                date_.emplace(url_, 0, fileRow_[FileRowPage], RunCancelled);
                stage_ = Stage::Dating;
            } else {
                stage_ = Stage::Folder;
            }
            break;
        case Stage::Dating:
            if (!date_->done())
                return;
            // A file the server gives no date has no prefix.
            if (needsDate())
                askedDate_ = HttpDateText(date_->value(HeaderLastModified));
            // The server's name for a script's file, decided before anything is written.
            if (wantsServerName()) {
                const QString named = SafeServerFileName(
                    ContentDispositionFileName(date_->value(HeaderContentDisposition).toLatin1()));
                if (!named.isEmpty())
                    name_ = named;
            }
            date_.reset();
            round.slots.release(host_);
            stage_ = Stage::Folder;
            break;
        case Stage::Folder:
            // Made in list order, a folder is made by the file that would make it one by one, and
            // a link to a folder an earlier file made leads there.
            if (!round.earlierFoldersMade)
                return;
            if (folderKey_.isEmpty())
                folderKey_ = folderKeyNow();
            if (round.earlierPathHolds(folderKey_))
                return;
            if (const int code = placeFolder(); code != 0)
                return complete(code);
            folderMade_ = true;
            if (name_.isEmpty())
                return complete(CodeNothing);
            if (!askedDate_.isEmpty())
                fileRow_.set(FileRowModified, askedDate_);
            stage_ = Stage::Naming;
            break;
        case Stage::Naming: {
            if (!round.earlierNamed)
                return;
            QString fileName;
            const AppSettings& settings = appSettings();
            const QString& modified = fileRow_[FileRowModified];
            if (!settings.addDateFormat.isEmpty() && settings.addDate == 1 &&
                ParseDateText(modified))
                fileName = DatePrefix(modified, settings.addDateFormat);
            namePath(fileName + name_);
            // A link's name can be one of the program's files.
            if (IsProgramFile(path_)) {
                path_.clear();
                return complete(CodeOutsideSaveFolder);
            }
            if (leaf_.isEmpty()) {
                // The date prefix, made of the settings and the server's time, can hold steps of
                // its own.
                if (!LiesInSaveFolder(path_, saveFolder_)) {
                    path_.clear();
                    return complete(CodeOutsideSaveFolder);
                }
                pathKey_ = CanonicalPathAsFarAsItExists(path_);
            }
            pathHash_ = qHash(pathKey_);
            stage_ = Stage::Waiting;
            break;
        }
        case Stage::Waiting:
            // The file an earlier link saves at the same path decides whether this one is kept.
            if (round.earlierPathIs(pathKey_, pathHash_)) {
                waitedForEarlier_ = true;
                return;
            }
            // The disk is asked only once the file could start: waiting jobs come round at every
            // step of the run.
            if (!round.slots.canTake(host_))
                return;
            if (!site_.overwrite && fileIsThere())
                return complete(CodeExists);
            if (!round.slots.take(host_))
                return;
            transfer_.emplace(url_, path_, RunCancelled, fileRow_[FileRowPage],
                              validatorsOfExisting(),
                              leaf_.isEmpty() ? nullptr : held_->descriptor);
            // A sign-in or error page is no file of the link's name.
            if (!NameIsWebPage(name_))
                transfer_->refuseWebPage();
            transfer_->setProgress(progress_);
            stage_ = Stage::Transferring;
            break;
        case Stage::Transferring: {
            const std::optional<int> code = transfer_->poll();
            if (!code)
                return;
            round.slots.release(host_);
            serverGaveNothing_ = *code == -1;
            if (*code == kTransferNotModified)
                return complete(CodeNotModified);
            return complete(*code == -1 ? CodeNothing : *code);
        }
        case Stage::Done:
            return;
        }
    }
}

int FileJob::finish() {
    recorded_ = true;
    if (code_ == CodeComplete && transfer_) {
        code_ = transfer_->commit(site_.overwrite ? NameTaken::Replace : NameTaken::Keep);
        if (code_ == kNameTaken)
            code_ = CodeExists;
        // Saved by path, perhaps in a held folder through a link or a prefix with folders.
        if (leaf_.isEmpty() && folders_)
            folders_->forgetNames();
        if (code_ == CodeComplete)
            savedBytes_ = transfer_->receivedBytes();
    }
    recordInArchive();
    transfer_.reset();
    return code_;
}

// An overwrite asks the server whether the file changed only when the archive's row describes the
// file at the path, as the archive saw it last.
TransferValidators FileJob::validatorsOfExisting() const {
    if (!archive_.archive || !site_.overwrite)
        return {};
    const std::optional<ArchiveEntry> entry = archive_.archive->find(url_);
    if (!entry || entry->path != path_)
        return {};
    const QFileInfo file(path_);
    if (!file.isFile() || file.size() != entry->size)
        return {};
    return {entry->etag, entry->lastModified};
}

void FileJob::recordInArchive() {
    if (!archive_.archive)
        return;
    if (code_ == CodeComplete && transfer_) {
        archive_.archive->recordSaved({url_,
                                       path_,
                                       transfer_->receivedBytes(),
                                       transfer_->etag(),
                                       transfer_->lastModified(),
                                       transfer_->sha256(),
                                       {}});
    } else if (code_ == CodeExists) {
        archive_.archive->recordFound(url_, path_, QFileInfo(path_).size());
    }
}

void RemoveEmptyFolders(QStringList folders) {
    // A folder is longer than every folder above it.
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : folders)
        QDir().rmdir(folder);
}

} // namespace quarrix
