#pragma once
// One URL list row: a TAB-separated text of 17 fields, a display number and 16 settings.
#include <QString>
#include <QStringList>
#include <array>

namespace quarrix {

// Positions of the fields in a row.
enum RowField : int {
    FieldNumber = 0,
    FieldDescription = 1,
    FieldRoot = 2,
    FieldSubPattern = 3,
    FieldFilePattern = 4,
    FieldSavePath = 5,
    FieldDate = 6,
    FieldFormat = 7,
    FieldBefore = 8,
    FieldOpt = 9,
    FieldSkip = 10,
    FieldOverWrite = 11,
    FieldOnlyUnderRoot = 12,
    FieldDispModify = 13,
    FieldDepth = 14,
    FieldTreeFolder = 15,
    FieldDispDate = 16,
};

constexpr int kRowFieldCount = 17;
// Rows are read padded to this many fields so a missing field reads as "".
constexpr int kPaddedRowFieldCount = 21;

// The fields of a row, padded with empty fields to kPaddedRowFieldCount (or more, as the row has).
QStringList SplitRow(const QString& row);
// Fields 0 to 16 joined with TABs; missing fields are empty.
QString JoinRow(const QStringList& fields);
// Whether the row is JoinRow of these 17 fields, none of which holds a TAB; builds no text.
bool RowHoldsFields(QStringView row, const QStringList& fields);

// A row with neither a root nor a URL format: nothing to crawl or expand, so no row to run.
bool RowHasNothingToRun(QStringView row);

// The display number of a row: right-aligned in 2 characters, longer numbers in full.
QString RowNumberText(int number);
// The row with its first field replaced by the number of position `index`, all else kept.
QString RenumberedRow(const QString& row, int index);

// A setting's key in the URL list file.
struct UrlListFileKey {
    const char* key;
    RowField field;
};
// The 16 keys in the order the file writes them.
const std::array<UrlListFileKey, 16>& UrlListFileKeys();
// The field a key names (case-sensitive), FieldNumber when it names none.
RowField FieldOfFileKey(QStringView key);

} // namespace quarrix
