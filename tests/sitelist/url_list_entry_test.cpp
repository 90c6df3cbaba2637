/*
 * Checks that RowHoldsFields() agrees with joining the fields and comparing texts, for rows and
 * lists that differ by a character, a tab or a field.
 */
#include "sitelist/url_list_entry.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

QStringList fieldsWith(int position, const QString& value) {
    QStringList fields(kRowFieldCount);
    fields[FieldNumber] = RowNumberText(1);
    fields[position] = value;
    return fields;
}

TEST(RowHoldsFieldsTest, AnswersAsComparingWithTheJoinedRowWould) {
    const QStringList fields = fieldsWith(FieldDescription, "説明");
    const QString row = JoinRow(fields);
    const struct {
        QString row;
        QStringList fields;
    } cases[] = {
        {row, fields},
        {row, fieldsWith(FieldDescription, "説")},
        {row, fieldsWith(FieldRoot, "説明")},
        {row + "\t", fields},
        {row.chopped(1), fields},
        {"", fields},
        {"", QStringList(kRowFieldCount)},
        {JoinRow(QStringList(kRowFieldCount)), QStringList(kRowFieldCount)},
        {row, fields.mid(0, kRowFieldCount - 1)},
        {row, fields + QStringList{""}},
    };
    // The size is part of the expected answer because a list that lacks its empty last field can
    // join to the very same row; such a list must still be refused.
    for (const auto& c : cases)
        EXPECT_EQ(RowHoldsFields(c.row, c.fields),
                  c.row == JoinRow(c.fields) && c.fields.size() == kRowFieldCount)
            << c.row.toStdString();
}

} // namespace
} // namespace quarrix
