#include "net/file_transfer.h"

#include "core/numeric_value.h"
#include "net/event_pacing.h"
#include "net/failure_notice.h"
#include "net/file_error_number.h"
#include "net/http_session.h"
#include "net/web_page_sniff.h"

#include <algorithm>
#include <utility>

namespace quarrix {
namespace {

constexpr qint64 kBlockBytes = 102400;
// A body up to this long is written unnamed and kept for a resume only when it breaks off: a kill
// loses no more than this, and small files are spared the part and its state.
constexpr qint64 kKeptFromBytes = 256 * 1024;

// A validator goes back to the server only as a header value it could have sent.
bool headerValueFits(const QString& value) {
    return !value.isEmpty() && value.size() <= 1024 &&
           std::all_of(value.begin(), value.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

} // namespace

// The body goes straight from the network into the partial file; polling then works in blocks of
// kBlockBytes as they complete: yield, look at the cancel request, report progress. A cancelled
// file is discarded whole, so a block that arrived before the cancel was noticed leaves no trace
// either.
FileTransfer::FileTransfer(const QString& url, const QString& filePath,
                           const CancelCheck& cancelled, const QString& foundOn,
                           const TransferValidators& ifChanged,
                           std::shared_ptr<const FolderDescriptor> in)
    : url_(url), filePath_(filePath), foundOn_(foundOn), ifChanged_(ifChanged),
      partPath_(KeptPartPath(filePath)), in_(std::move(in)), cancelled_(cancelled) {
    file_.makeIn(in_);
    startRequest();
}

// An attempt goes on from the kept part of an earlier one (of this run or one before) when its
// state names this address; else it starts from nothing.
void FileTransfer::startRequest() {
    request_.reset();
    file_.discard();
    // The part an earlier attempt kept is read as it is on the disk.
    file_.settle();
    bodyStarted_ = false;
    fileError_ = 0;
    expected_ = remaining_ = received_ = taken_ = 0;
    resumeFrom_ = 0;
    resume_ = ReadResumeState(partPath_, in_.get());
    resumeLater_ = false;
    sniffed_.clear();
    sniffDone_ = webPage_ = false;
    hashWhole_ = true;
    etag_.clear();
    lastModified_.clear();
    HttpRequestOptions options = rawReadOptions();
    options.foundOn = foundOn_;
    conditional_ = false;
    if (headerValueFits(ifChanged_.etag)) {
        options.extraHeaders.append("If-None-Match: " + ifChanged_.etag.toLatin1());
        conditional_ = true;
    }
    if (headerValueFits(ifChanged_.lastModified)) {
        options.extraHeaders.append("If-Modified-Since: " + ifChanged_.lastModified.toLatin1());
        conditional_ = true;
    }
    staleKept_ = resume_.has_value();
    if (resume_ && resume_->url == url_) {
        const qint64 kept = KeptPartBytes(partPath_, in_.get());
        if (kept > 0 && kept < resume_->length) {
            resumeFrom_ = received_ = taken_ = kept;
            options.extraHeaders.append("Range: bytes=" + QByteArray::number(resumeFrom_) + '-');
            options.extraHeaders.append("If-Range: " + resume_->validator());
        }
    }
    options.bodySink = [this](const char* data, qsizetype size) { return store(data, size); };
    // A transfer that would start after Cancel (in the round that hears it) never goes out.
    if (!cancelRequested())
        request_.emplace(url_, options);
}

bool FileTransfer::rangeAnswered() const {
    if (resumeFrom_ == 0 || !resume_ || request_->status() != 206)
        return false;
    const std::optional<ContentRange> range = ParseContentRange(request_->header("Content-Range"));
    const QByteArray etag = request_->header("ETag");
    return range && range->first == resumeFrom_ && range->last == resume_->length - 1 &&
           range->total == resume_->length &&
           (etag.isEmpty() || resume_->etag.isEmpty() || etag == resume_->etag);
}

std::optional<ResumeState> FileTransfer::resumableState() const {
    ResumeState state{url_, request_->header("ETag"), request_->header("Last-Modified"),
                      WholeNumericValue(QString::fromLatin1(request_->header("Content-Length")))};
    if (state.length <= 0 || state.validator().isEmpty() ||
        !ResumeStateFromText(ResumeStateText(state)))
        return std::nullopt;
    return state;
}

const std::optional<ResumeState>& FileTransfer::resumeState() {
    if (std::exchange(resumeLater_, false))
        resume_ = resumableState();
    return resume_;
}

// The first body bytes have come: the rest of the kept part goes after it; a whole body that
// can be resumed goes to a new kept part, with its state written first; any other to a file
// nobody sees until it is complete.
bool FileTransfer::openFile() {
    if (rangeAnswered()) {
        fileError_ = file_.openKept(filePath_, partPath_, resumeFrom_);
        return fileError_ == 0;
    }
    if (request_->status() != 200)
        return false;
    received_ = taken_ = resumeFrom_ = 0;
    const qint64 length =
        WholeNumericValue(QString::fromLatin1(request_->header("Content-Length")));
    const bool large = length > kKeptFromBytes;
    resume_.reset();
    resumeLater_ = !large;
    if (large)
        resume_ = resumableState();
    if (resume_ && WriteResumeState(partPath_, *resume_, in_.get())) {
        fileError_ = file_.openKept(filePath_, partPath_, 0);
    } else {
        if (large)
            resume_.reset();
        // What an earlier run kept of another body goes; with no state there was nothing.
        if (staleKept_)
            ForgetKeptPart(partPath_, in_.get());
        staleKept_ = false;
        fileError_ = file_.open(filePath_);
        if (length > 0 && !large)
            file_.hashWithWrites();
    }
    return fileError_ == 0;
}

bool FileTransfer::retryLater() {
    if (!retry_.start(url_, RetryReason(*request_), request_->header("Retry-After")))
        return false;
    request_.reset();
    file_.discard();
    return true;
}

void FileTransfer::step() {
    if (request_) {
        request_->step();
        return;
    }
    // Waiting to ask again: the other transfers go on meanwhile.
    sharedHttpSession().drive(10);
    yieldBetweenSteps();
}

std::optional<int> FileTransfer::poll() {
    if (code_)
        return code_;
    if (retry_.waiting()) {
        if (!cancelRequested() && !retry_.over())
            return std::nullopt;
        if (!cancelRequested())
            startRequest();
    }
    if (!request_ && !retry_.waiting() && !cancelRequested())
        startRequest();
    code_ = cancelRequested() && !request_ ? 1 : end();
    // A cancelled file goes whole, what earlier attempts kept of it too.
    if (code_ == 1) {
        file_.discard();
        ForgetKeptPart(partPath_, in_.get());
    }
    if (code_ || request_)
        return code_;
    return std::nullopt; // a retry waits
}

std::optional<int> FileTransfer::end() {
    HttpRequest& request = *request_;
    if (!bodyStarted_) {
        // Status and length come from the response that carries the body.
        if (!request.headersReceived()) {
            if (request.finished())
                return retryLater() ? std::nullopt : std::optional<int>(failedBeforeBody());
            if (cancelRequested())
                return 1;
            return std::nullopt;
        }
        if (request.status() == 304 && conditional_)
            return kTransferNotModified;
        const bool resumed = rangeAnswered();
        if (!resumed && request.status() != 200) {
            // The kept part no longer fits the file: it starts over.
            if (resumeFrom_ > 0 && (request.status() == 416 || request.status() == 206)) {
                ForgetKeptPart(partPath_, in_.get());
                startRequest();
                return std::nullopt;
            }
            return retryLater() ? std::nullopt : std::optional<int>(-1);
        }
        bodyStarted_ = true;
        // The hash of a resumed file would need the kept part read again: it stays unknown.
        hashWhole_ = !resumed;
        etag_ = QString::fromLatin1(request.header("ETag"));
        lastModified_ = QString::fromLatin1(request.header("Last-Modified"));
        if (!resumed && !file_.isOpen())
            received_ = taken_ = resumeFrom_ = 0;
        expected_ = resumed ? resume_->length
                            : std::max<qint64>(0, WholeNumericValue(QString::fromLatin1(
                                                      request.header("Content-Length"))));
        remaining_ = expected_ - taken_;
    }
    while (received_ - taken_ >= kBlockBytes) {
        if (!takeBlock(kBlockBytes))
            return 1;
    }
    if (!request.finished())
        return cancelRequested() ? std::optional<int>(1) : std::nullopt;
    // The page was refused by the sink, which ended the request.
    if (webPage_)
        return kWebPageInsteadOfFile;
    if (!fileError_)
        fileError_ = file_.error();
    if (fileError_)
        return fileError_;
    // A body that broke off is no complete file, and no "nothing there" either: it is reported
    // as an error of the transfer, so the run counts it and the log says so.
    if (request.failed()) {
        // A disk that failed is no failure in passing.
        file_.settle();
        if ((fileError_ = file_.error()))
            return fileError_;
        // What came of a body that can be resumed is kept for the retry or the next run.
        keepWhatCame();
        if (retryLater())
            return std::nullopt;
        file_.discard();
        ReportRequestFailure(request.failure(), url_);
        return DeviceIoError;
    }
    // A short body whose start told nothing is an ordinary file.
    if (!sniffed_.isEmpty() && !flushSniffed())
        return fileError_;
    if (received_ > taken_ && !takeBlock(received_ - taken_))
        return 1;
    yieldBetweenSteps(); // the read that finds the end
    if (!file_.isOpen())
        return file_.open(filePath_);
    // Only a whole file takes its name.
    // A lazy state's length would be the expected one.
    if (received_ != (resume_ ? resume_->length : expected_) && resumeState()) {
        file_.discard();
        return DeviceIoError;
    }
    return 0;
}

// A small body that can be resumed is kept only now that it broke off, under the part's name and
// with its state, as a larger one was from its start.
void FileTransfer::keepWhatCame() {
    if (!file_.isKept() && file_.isOpen() && received_ > 0 && resumeState() &&
        (!WriteResumeState(partPath_, *resume_, in_.get()) || file_.keepAs(partPath_) != 0)) {
        ForgetKeptPart(partPath_, in_.get());
        return;
    }
    if (file_.isKept())
        file_.keepOnDiscard();
}

// A server that let its time run out before sending the file holds no less than one that broke
// off, and one whose certificate cannot be verified may not be the server asked for: all are a
// failed transfer. An address that does not open is nothing to fetch.
int FileTransfer::failedBeforeBody() {
    const HttpFailure failure = request_->failure();
    ReportRequestFailure(failure, url_);
    return failure == HttpFailure::TimedOut || failure == HttpFailure::Untrusted ? DeviceIoError
                                                                                 : -1;
}

bool FileTransfer::store(const char* data, qsizetype size) {
    if (refuseWebPage_ && !sniffDone_) {
        if (request_->status() == 200 && IsHtmlContentType(request_->header("Content-Type")))
            return sniff(data, size);
        sniffDone_ = true;
    }
    // The body of an answer other than 200 or the rest asked for is not wanted, and no file is
    // made for it.
    if (!file_.isOpen() && !openFile())
        return false;
    if ((fileError_ = file_.write(data, size)))
        return false;
    received_ += size;
    return true;
}

// Holds the first bytes until they tell a web page (refused: the request ends, no file is made)
// from a file (written on).
bool FileTransfer::sniff(const char* data, qsizetype size) {
    sniffed_.append(data, size);
    switch (SniffBodyStart(sniffed_, false)) {
    case BodyStart::Undecided:
        return true;
    case BodyStart::WebPage:
        webPage_ = true;
        sniffDone_ = true;
        sniffed_.clear();
        return false;
    case BodyStart::NotWebPage:
        break;
    }
    return flushSniffed();
}

bool FileTransfer::flushSniffed() {
    sniffDone_ = true;
    const QByteArray held = std::exchange(sniffed_, QByteArray());
    return held.isEmpty() || store(held.constData(), held.size());
}

// One block read: false on cancel.
bool FileTransfer::takeBlock(qint64 size) {
    taken_ += size;
    yieldBetweenSteps();
    if (cancelRequested())
        return false;
    remaining_ -= kBlockBytes; // the full block, also for a shorter last one
    if (progress_)
        progress_->setTransferredBytes(taken_, expected_);
    if (expected_ > 0) {
        const double fraction =
            std::max(0.0, 1.0 - static_cast<double>(remaining_) / static_cast<double>(expected_));
        fraction_ = QString::number(fraction, 'f', 3);
        if (progress_) {
            progress_->setFileProgress(fraction_);
            yieldBetweenSteps();
        }
    }
    return true;
}

void FileTransfer::setProgress(TransferProgressPort* progress) {
    progress_ = progress;
    if (progress_ && taken_ > 0)
        progress_->setTransferredBytes(taken_, expected_);
    if (progress_ && !fraction_.isEmpty())
        progress_->setFileProgress(fraction_);
}

int DownloadToFile(const QString& url, const QString& filePath, TransferProgressPort* progress,
                   const CancelCheck& cancelled) {
    FileTransfer transfer(url, filePath, cancelled);
    transfer.setProgress(progress);
    for (;;) {
        if (const std::optional<int> code = transfer.poll())
            return *code == 0 ? transfer.commit() : *code;
        transfer.step();
    }
}

} // namespace quarrix
