#pragma once
// The numeric value of a text: its leading number, else 0.
#include <QString>
#include <QtGlobal>

namespace quarrix {

// Spaces and tabs are skipped, an optional sign and digits with at most one decimal point are read,
// reading stops at the first other character; no leading number gives 0.
double NumericValue(const QString& text);

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
qint64 RoundHalfEven(double value);

// The numeric value of a text as a whole number, rounded half to even.
qint64 WholeNumericValue(const QString& text);

// A number in its shortest decimal form: 2, 0.5, -1.25, 0.
QString NumberText(double value);

} // namespace quarrix
