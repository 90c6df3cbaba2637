#pragma once
// Where a file transfer reports how far it has come; the download engine shows it in its progress
// label.
#include <QString>

namespace quarrix {

class TransferProgressPort {
public:
    virtual ~TransferProgressPort() = default;
    // The part of the file received so far, as text with three decimals ("0.683").
    virtual void setFileProgress(const QString& fraction) = 0;
    // The bytes received so far and the size the server gave (0 when it gave none), after each
    // block.
    virtual void setTransferredBytes(qint64 received, qint64 expected) {
        Q_UNUSED(received);
        Q_UNUSED(expected);
    }
};

} // namespace quarrix
