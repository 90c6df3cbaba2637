#include "sitelist/url_list_file.h"

#include "core/numeric_value.h"
#include "core/space_trim.h"
#include "core/text_file.h"
#include "sitelist/url_list_entry.h"

#include <QFileInfo>

#include <optional>
#include <vector>

namespace quarrix {
namespace {

const QString kAssign = QStringLiteral(" = ");

// The row a line addresses, 0 when it addresses none.
int rowNumberOf(QStringView word) {
    const double value = NumericValue(word.toString());
    // Checked before rounding so that no huge value reaches the whole-number conversion.
    if (!(value > 0) || value > kMaxUrlListRowNumber + 1)
        return 0;
    const qint64 number = RoundHalfEven(value);
    return number >= 1 && number <= kMaxUrlListRowNumber ? int(number) : 0;
}

} // namespace

QStringList UrlListRowsFromLines(const QStringList& lines) {
    // Rows are kept as fields until the end: rebuilding a row text for every line would make a
    // file of many lines for one long row quadratic. A row no line touched stays an empty text.
    std::vector<std::optional<QStringList>> rows;
    for (const QString& line : lines) {
        const qsizetype assign = line.indexOf(kAssign);
        if (assign < 0)
            continue;
        const QString head = TrimSpaces(line.left(assign));
        const QString value = TrimLeadingSpaces(line.mid(assign + kAssign.size()));
        const qsizetype space = head.indexOf(u' ');
        const QStringView word0 = space < 0 ? QStringView(head) : QStringView(head).left(space);
        QStringView key;
        if (space >= 0) {
            key = QStringView(head).mid(space + 1);
            const qsizetype nextSpace = key.indexOf(u' ');
            if (nextSpace >= 0)
                key = key.left(nextSpace);
        }
        const int number = rowNumberOf(word0);
        if (number == 0)
            continue;
        if (rows.size() < size_t(number))
            rows.resize(number);
        std::optional<QStringList>& fields = rows[number - 1];
        if (!fields)
            fields = SplitRow(QString());
        const RowField field = FieldOfFileKey(key);
        if (field != FieldNumber)
            (*fields)[field] = value;
    }
    QStringList result;
    result.reserve(qsizetype(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i]) {
            result.append(QString());
            continue;
        }
        (*rows[i])[FieldNumber] = RowNumberText(int(i) + 1);
        result.append(JoinRow(*rows[i]));
    }
    return result;
}

UrlListReadStatus ReadUrlListFile(const QString& path, QStringList& rows) {
    if (!QFileInfo(path).isFile())
        return UrlListReadStatus::NoFile;
    const std::optional<QStringList> lines = ReadTextLines(path);
    if (!lines)
        return UrlListReadStatus::ReadError;
    rows = UrlListRowsFromLines(*lines);
    return UrlListReadStatus::Loaded;
}

QStringList UrlListFileLines(const QStringList& rows) {
    QStringList lines;
    lines.reserve(rows.size() * 17);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList fields = SplitRow(rows[i]);
        const QString number = QString::number(i + 1);
        for (const UrlListFileKey& key : UrlListFileKeys())
            lines.append(number + u' ' + QLatin1StringView(key.key) + kAssign + fields[key.field]);
        lines.append(QString());
    }
    return lines;
}

bool WriteUrlListFile(const QString& path, const QStringList& rows) {
    return !WriteTextLines(path, UrlListFileLines(rows));
}

} // namespace quarrix
