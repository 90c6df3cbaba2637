#pragma once
// Copying the body of a URL into a local file, block by block, with progress and cancel.
#include "net/http_request.h"
#include "net/transfer_progress_port.h"

#include <QString>

namespace quarrix {

// Result codes: 0 the whole body was written; 1 cancelled; -1 the URL did not open or the server's
// status was not 200; 57 the body broke off or the server stalled past the time limits; another
// positive number is the file error number (61 disk full, 75 or 76 the path cannot be written). The
// file appears under its name only when complete, replacing any file there; otherwise the folder is
// left as it was. `progress` may be null; it hears the fraction received after each block when the
// server gave a length. `cancelled` is asked between blocks.
int DownloadToFile(const QString& url, const QString& filePath, TransferProgressPort* progress,
                   const CancelCheck& cancelled = {});

} // namespace quarrix
