#pragma once
// The file name a server gives in Content-Disposition: "filename*=" (RFC 5987: charset, language,
// percent-encoded bytes) before "filename=" (a quoted string or a token). As the server sent it:
// not yet safe to save under.
#include <QByteArray>
#include <QString>

namespace quarrix {

// The name, decoded; "" when the header gives none.
QString ContentDispositionFileName(const QByteArray& header);

} // namespace quarrix
