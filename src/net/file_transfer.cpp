#include "net/file_transfer.h"

#include "core/numeric_value.h"
#include "core/yield_port.h"
#include "download/run_state.h"
#include "net/http_request.h"
#include "net/partial_file.h"

#include <algorithm>

namespace quarrix {
namespace {

constexpr qsizetype kBlockBytes = 102400;
// Receiving pauses while this much waits to be written, should the writer fall behind.
constexpr qint64 kBufferLimitBytes = 8 * kBlockBytes;

bool cancelRequested() {
    return runState().CancelRequested;
}

// Steps the request until a full block (or the end of the body) is there; false on cancel.
bool awaitBlock(HttpRequest& request) {
    while (!request.finished() && request.bufferedBytes() < kBlockBytes) {
        if (cancelRequested())
            return false;
        request.step();
    }
    return true;
}

} // namespace

int DownloadToFile(const QString& url, const QString& filePath, TransferProgressPort* progress) {
    HttpRequestOptions options = rawReadOptions();
    options.bufferLimitBytes = kBufferLimitBytes;
    HttpRequest request(url, options);
    // Status and length come from the response that carries the body.
    while (!request.headersReceived() && !request.finished()) {
        if (cancelRequested())
            return 1;
        request.step();
    }
    if (!request.headersReceived() || request.status() != 200)
        return -1;
    const qint64 expected = std::max<qint64>(
        0, WholeNumericValue(QString::fromLatin1(request.header("Content-Length"))));

    PartialFile file;
    if (const int error = file.open(filePath))
        return error;
    qint64 remaining = expected;
    for (;;) {
        if (!awaitBlock(request))
            return 1;
        const QByteArray block = request.takeBody(kBlockBytes);
        yieldPort().yield(0);
        if (block.isEmpty())
            break;
        if (cancelRequested())
            return 1; // the block just read is not written
        if (const int error = file.write(block))
            return error;
        remaining -= kBlockBytes; // the full block, also for a shorter last one
        if (progress && expected > 0) {
            const double fraction =
                std::max(0.0, 1.0 - static_cast<double>(remaining) / static_cast<double>(expected));
            progress->setFileProgress(QString::number(fraction, 'f', 3));
            yieldPort().yield(0);
        }
    }
    // A body that broke off is not a complete file.
    if (request.failed())
        return -1;
    return file.commit();
}

} // namespace quarrix
