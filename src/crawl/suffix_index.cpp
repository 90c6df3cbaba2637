#include "crawl/suffix_index.h"

#include <algorithm>

namespace quarrix {

void SuffixIndex::add(const QString& text) {
    reversed_.insert(reversedFolded(text));
    ++size_;
}

bool SuffixIndex::anyEndsWith(const QString& ending) const {
    const QString prefix = reversedFolded(ending);
    // Texts that begin with `prefix` sort right at or after it.
    const auto candidate = reversed_.lower_bound(prefix);
    return candidate != reversed_.end() && candidate->startsWith(prefix);
}

QString SuffixIndex::reversedFolded(const QString& text) {
    QString folded = text.toCaseFolded();
    std::reverse(folded.begin(), folded.end());
    return folded;
}

} // namespace quarrix
