#pragma once
// A developer's look at how a page is parsed: its tags, what the sub-URL and file patterns take
// from each tag, and the links that remain after cleaning.
#include <QString>

namespace quarrix {

// The report for a page's text; a pattern that is not a valid regular expression is named in the
// report instead of its candidates.
QString PageParsingReport(const QString& pageText, const QString& subPattern,
                          const QString& filePattern);

} // namespace quarrix
