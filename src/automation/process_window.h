#pragma once
// Finding the one new main window of a started program.
#include "automation/window_search.h"

#include <QString>

namespace quarrix {

// What the caller shows when a started program's window could not be found.
inline const QString kWindowNotFoundText =
    QStringLiteral("ウィンドウハンドルの特定に失敗\r\n再度、行って見て下さい。");

// The one visible, titled window of the process whose title and class contain the parts (ignoring
// case, "" for any). With an excluded list, windows in it and input-method windows are passed
// over. 0 when there is none or more than one.
WindowHandle FindProcessWindow(qint64 processId, const WindowList& excluded,
                               const QString& classPart, const QString& titlePart);

// Up to ten tries a second apart, letting events run between them; no further try once the
// process has ended. After the last failure `errorText` becomes kWindowNotFoundText. A cancelled
// run stops the tries early with 0 and leaves `errorText` alone.
WindowHandle FindProcessWindowRetry(qint64 processId, QString& errorText,
                                    const WindowList& excluded, const QString& classPart,
                                    const QString& titlePart);

} // namespace quarrix
