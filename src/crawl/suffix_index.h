#pragma once
// Answers "does some text added so far end with this one, ignoring case?" in logarithmic time: the
// duplicate tests of a crawl ask it for every link, over tens of thousands of earlier links.
#include <QString>
#include <set>

namespace quarrix {

class SuffixIndex {
public:
    void add(const QString& text);
    // True when some added text ends with `ending` (every text ends with "").
    bool anyEndsWith(const QString& ending) const;
    qsizetype size() const { return size_; }

private:
    static QString reversedFolded(const QString& text);

    std::set<QString> reversed_; // each text case-folded and reversed: a suffix becomes a prefix
    qsizetype size_ = 0;
};

} // namespace quarrix
