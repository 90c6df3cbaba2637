/*
 * Splits, joins and compares rows of TAB-separated fields, and maps the keys of the list file to
 * field positions. SplitRow makes the RowField positions usable as indexes, and JoinRow turns such
 * a list back into a row. TABs are not escaped, so one inside a value would shift the fields after
 * it.
 */
#include "sitelist/url_list_entry.h"

#include "core/cell_text.h"

namespace quarrix {
namespace {

constexpr QChar kTab = u'\t';

} // namespace

QStringList SplitRow(const QString& row) {
    // An empty row splits into one empty field and is then padded to 21.
    QStringList fields = row.split(kTab);
    while (fields.size() < kPaddedRowFieldCount)
        fields.append(QString());
    return fields;
}

QString JoinRow(const QStringList& fields) {
    // Drops padding and surplus fields, so the result holds exactly 16 TABs.
    QStringList joined = fields.mid(0, kRowFieldCount);
    while (joined.size() < kRowFieldCount)
        joined.append(QString());
    return joined.join(kTab);
}

bool RowHoldsFields(QStringView row, const QStringList& fields) {
    if (fields.size() != kRowFieldCount)
        return false;
    qsizetype start = 0;
    for (int i = 0; i < kRowFieldCount; ++i) {
        const qsizetype tab = row.indexOf(kTab, start);
        const qsizetype end = tab < 0 ? row.size() : tab;
        if (row.sliced(start, end - start) != fields[i])
            return false;
        // The last field has no TAB after it, so a row that ends earlier fails even if its fields
        // matched so far.
        if (tab < 0)
            return i == kRowFieldCount - 1;
        start = tab + 1;
    }
    return false;
}

bool RowHasNothingToRun(QStringView row) {
    return TabField(row, FieldRoot).isEmpty() && TabField(row, FieldFormat).isEmpty();
}

QString RowNumberText(int number) {
    return QString::number(number).rightJustified(2, u' ');
}

QString RenumberedRow(const QString& row, int index) {
    const qsizetype tab = row.indexOf(kTab);
    const QString number = RowNumberText(index + 1);
    // The rest is kept from the first TAB on: index 4 turns "1", TAB, "a" into " 5", TAB, "a".
    return tab < 0 ? number : number + row.mid(tab);
}

const std::array<UrlListFileKey, 16>& UrlListFileKeys() {
    static const std::array<UrlListFileKey, 16> keys{{
        {"description", FieldDescription},
        {"skip", FieldSkip},
        {"over_write", FieldOverWrite},
        {"only_under_root", FieldOnlyUnderRoot},
        {"root", FieldRoot},
        {"sub_pattern", FieldSubPattern},
        {"depth", FieldDepth},
        {"file_pattern", FieldFilePattern},
        {"save_path", FieldSavePath},
        {"tree_folder", FieldTreeFolder},
        {"disp_date", FieldDispDate},
        {"disp_modify", FieldDispModify},
        {"date", FieldDate},
        {"format", FieldFormat},
        {"before", FieldBefore},
        {"opt", FieldOpt},
    }};
    return keys;
}

RowField FieldOfFileKey(QStringView key) {
    for (const UrlListFileKey& entry : UrlListFileKeys()) {
        if (key == QLatin1StringView(entry.key))
            return entry.field;
    }
    // FieldNumber can stand for "no match" because no key in the table maps to it.
    return FieldNumber;
}

} // namespace quarrix
