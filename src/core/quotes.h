#pragma once
// The two ways quotes come off a text: the nested rule of addresses (double quotes, then single
// ones), and one pair of double quotes around a whole path or program.
#include <QString>

namespace quarrix {

// Spaces at both ends are looked past. While the text is wrapped in double quotes with none between
// them, one pair comes off; then the same for single quotes (the inner test still looks for a
// double quote). `once` takes one pair of each kind at most.
QString StripQuotes(const QString& text, bool once);

// The text without one pair of double quotes around it, when the text between them holds no
// further double quote; else unchanged.
QString StripQuotePair(const QString& text);

} // namespace quarrix
