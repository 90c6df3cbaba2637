#pragma once
// Answers "does some text added so far end with this one, ignoring case?" in logarithmic time: the
// duplicate tests of a crawl ask it for every link, over tens of thousands of earlier links.
#include <QString>
#include <memory_resource>
#include <set>
#include <string>
#include <string_view>

namespace quarrix {

class SuffixIndex {
public:
    SuffixIndex();
    SuffixIndex(const SuffixIndex&) = delete;
    SuffixIndex& operator=(const SuffixIndex&) = delete;

    void add(const QString& text);
    // True when some added text ends with `ending` (every text ends with "").
    bool anyEndsWith(const QString& ending) const;
    qsizetype size() const { return size_; }

private:
    using Texts = std::pmr::set<std::pmr::u16string, std::less<>>;

    static QString reversedFolded(const QString& text);

    // Everything lives in a few large blocks, the set itself too, and goes with them: a page of
    // 200,000 links would otherwise leave as many small blocks to free, or nodes to take apart,
    // in one long pause.
    std::pmr::monotonic_buffer_resource arena_;
    Texts* reversed_; // each text case-folded and reversed: a suffix becomes a prefix
    qsizetype size_ = 0;
};

} // namespace quarrix
