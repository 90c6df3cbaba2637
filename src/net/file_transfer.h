#pragma once
// Copying the body of a URL into a local file, block by block, with progress and cancel.
#include "net/http_request.h"
#include "net/partial_file.h"
#include "net/resume_state.h"
#include "net/retry_rule.h"
#include "net/transfer_progress_port.h"

#include <QString>
#include <memory>
#include <optional>

namespace quarrix {

inline constexpr int kWebPageInsteadOfFile = -7;
// A transfer given validators asks the server to send the body only when the file changed; this
// is its code when the server says it did not.
constexpr int kTransferNotModified = 304;

// What an earlier answer for the address said about its body; "" for what it did not give.
struct TransferValidators {
    QString etag;
    QString lastModified;
};

// Result codes: 0 the whole body was written; 1 cancelled; -1 the URL did not open or the server's
// status was not 200; kWebPageInsteadOfFile (-7) a web page came where a file was asked for;
// kTransferNotModified (304) the server said a file asked with validators is unchanged; 57 the
// body broke off or the server stalled past the time limits; another positive number is the file
// error number (61 disk full, 75 or 76 the path cannot be written). The file appears under its name
// only when complete, replacing any file there; otherwise the folder is left as it was. A failure
// in passing is asked again as the retry rule says (net/retry_rule.h); the code is that of the last
// attempt. `progress` may be null; it hears the fraction received after each block when the server
// gave a length. `cancelled` is asked between blocks.
int DownloadToFile(const QString& url, const QString& filePath, TransferProgressPort* progress,
                   const CancelCheck& cancelled = {});

// One transfer that runs beside others on the shared session. Whoever drives the session polls
// it; once it has its code, a complete body waits unnamed until it is committed, so transfers that
// end out of turn can still take their names in turn. Destroyed uncommitted, it leaves nothing.
class FileTransfer {
public:
    // `foundOn`: the page the link is on, "" none. `ifChanged`: the validators to ask with. `in`:
    // the file, its kept part and the part's state are made in this folder through its
    // descriptor (see PartialFile::makeIn); null, by path.
    FileTransfer(const QString& url, const QString& filePath, const CancelCheck& cancelled,
                 const QString& foundOn = {}, const TransferValidators& ifChanged = {},
                 std::shared_ptr<const FolderDescriptor> in = {});
    FileTransfer(const FileTransfer&) = delete;
    FileTransfer& operator=(const FileTransfer&) = delete;

    // Takes what has arrived: the code once the transfer is over (0: complete, to be committed),
    // nothing while it goes on.
    std::optional<int> poll();
    // Drives the shared session one step and lets window events run.
    void step();
    // Gives the complete body its name: 0, kNameTaken (see PartialFile::commit), or the file
    // error.
    int commit(NameTaken taken = NameTaken::Replace) { return file_.commit(taken); }
    // The commit asked ahead, its outcome given by commit() (see PartialFile::commitSoon).
    void commitSoon(NameTaken taken, std::shared_ptr<CommitChain> chain) {
        file_.commitSoon(taken, std::move(chain));
    }
    bool commitPending() const { return file_.commitPending(); }

    // What describes the body once it started: its SHA-256 once complete (hex; "" for a resumed
    // body), the answer's validators.
    QString sha256() { return hashWhole_ ? file_.sha256() : QString(); }
    const QString& etag() const { return etag_; }
    const QString& lastModified() const { return lastModified_; }

    // Where the progress goes from now on; null for none. It hears at once how far the transfer
    // came without it.
    void setProgress(TransferProgressPort* progress);

    // An answer of text/html whose body starts as a web page is not saved: nothing is made and the
    // code is kWebPageInsteadOfFile. Asked before the first poll.
    void refuseWebPage() { refuseWebPage_ = true; }

    // The body bytes written so far.
    qint64 receivedBytes() const { return received_; }

private:
    bool cancelRequested() const { return cancelled_ && cancelled_(); }
    std::optional<int> end();
    void startRequest();
    // Starts the wait for another attempt when the rule allows one.
    bool retryLater();
    // The answer is the rest of the kept part, as asked.
    bool rangeAnswered() const;
    // What a resume of this answer's body needs; none when it has no validator or length.
    std::optional<ResumeState> resumableState() const;
    // resume_, a small whole body's worked out only now: most end whole and never need it.
    const std::optional<ResumeState>& resumeState();
    bool openFile();
    void keepWhatCame();
    int failedBeforeBody();
    bool store(const char* data, qsizetype size);
    bool sniff(const char* data, qsizetype size);
    bool flushSniffed();
    bool takeBlock(qint64 size);

    QString url_;
    QString filePath_;
    QString foundOn_;
    TransferValidators ifChanged_;
    QString partPath_; // where a body that can be resumed is kept
    std::shared_ptr<const FolderDescriptor> in_;
    std::optional<ResumeState> resume_;
    bool resumeLater_ = false; // resume_ is resumableState(), not worked out yet
    bool staleKept_ = false;   // a state was there when the attempt started
    qint64 resumeFrom_ = 0;    // the bytes of the kept part this attempt asks to go on from
    TransferProgressPort* progress_ = nullptr;
    PartialFile file_;
    std::optional<HttpRequest> request_;
    RetryWait retry_;
    CancelCheck cancelled_;
    std::optional<int> code_;
    bool conditional_ = false;
    bool hashWhole_ = true; // the hash took every byte of the file
    QString etag_;
    QString lastModified_;
    QString fraction_; // the latest progress, "" before the first block of a known length
    bool bodyStarted_ = false;
    bool refuseWebPage_ = false;
    bool sniffDone_ = false; // the first bytes told what the body is
    bool webPage_ = false;
    QByteArray sniffed_; // the first bytes, held until they tell
    int fileError_ = 0;
    qint64 expected_ = 0;
    qint64 remaining_ = 0;
    qint64 received_ = 0;
    qint64 taken_ = 0;
};

} // namespace quarrix
