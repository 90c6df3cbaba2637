#include "sitelist/url_list_file.h"

#include "core/numeric_value.h"
#include "core/space_trim.h"
#include "core/text_file.h"
#include "sitelist/url_list_entry.h"

#include <QFileInfo>

#include <array>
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

QStringList UrlListRowsFromText(QStringView text) {
    // Fields stay views into the text until the end, and each row is joined once: a file of many
    // lines for one long row stays linear, and a field of megabytes is copied only into its row.
    // A row no line touched stays an empty text.
    using FieldViews = std::array<QStringView, kRowFieldCount>;
    std::vector<int> slots; // per row number, its place in `touched`, or -1
    std::vector<FieldViews> touched;
    ForEachLine(text, [&](QStringView line) {
        const qsizetype assign = line.indexOf(kAssign);
        if (assign < 0)
            return;
        const QStringView head = TrimSpaces(line.left(assign));
        const QStringView value = TrimLeadingSpaces(line.sliced(assign + kAssign.size()));
        const qsizetype space = head.indexOf(u' ');
        const QStringView word0 = space < 0 ? head : head.left(space);
        QStringView key;
        if (space >= 0) {
            key = head.sliced(space + 1);
            const qsizetype nextSpace = key.indexOf(u' ');
            if (nextSpace >= 0)
                key = key.left(nextSpace);
        }
        const int number = rowNumberOf(word0);
        if (number == 0)
            return;
        if (slots.size() < size_t(number))
            slots.resize(number, -1);
        int& slot = slots[number - 1];
        if (slot < 0) {
            slot = int(touched.size());
            touched.emplace_back();
        }
        const RowField field = FieldOfFileKey(key);
        if (field != FieldNumber)
            touched[slot][field] = value;
    });
    QStringList result;
    result.reserve(qsizetype(slots.size()));
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] < 0) {
            result.append(QString());
            continue;
        }
        FieldViews& fields = touched[slots[i]];
        const QString number = RowNumberText(int(i) + 1);
        fields[FieldNumber] = number;
        qsizetype length = kRowFieldCount - 1;
        for (const QStringView field : fields)
            length += field.size();
        QString row;
        row.reserve(length);
        for (int f = 0; f < kRowFieldCount; ++f) {
            if (f > 0)
                row += u'\t';
            row += fields[f];
        }
        result.append(row);
    }
    return result;
}

UrlListReadStatus ReadUrlListFile(const QString& path, QStringList& rows) {
    if (!QFileInfo(path).isFile())
        return UrlListReadStatus::NoFile;
    const std::optional<QString> text = ReadWholeText(path);
    if (!text)
        return UrlListReadStatus::ReadError;
    rows = UrlListRowsFromText(*text);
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
