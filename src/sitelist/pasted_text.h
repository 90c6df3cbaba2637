#pragma once
// What a text pasted into or dropped on the URL list holds: a whole row as Copy puts it on the
// clipboard, web addresses one a line (an address copied from a browser, dropped links), or
// neither.
#include <QString>
#include <QStringList>

namespace quarrix {

struct PastedText {
    enum class Kind { Row, Addresses, Other };
    Kind kind = Kind::Other;
    QString row;           // a row: its text without the line break
    QStringList addresses; // web addresses, in order, as written
};

PastedText ReadPastedText(const QString& text);

// The status line when a paste or a drop held nothing the list can take.
inline const QString kNothingToPaste =
    QStringLiteral("ＵＲＬリストの行でもＵＲＬでもないため、変更しませんでした。");

} // namespace quarrix
