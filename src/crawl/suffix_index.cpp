/*
 * Stores texts case-folded and reversed in an ordered set, which turns a question about endings
 * into one prefix lookup. Adding and asking must fold and reverse in the same way, or lookups
 * would miss.
 */
#include "crawl/suffix_index.h"

#include <algorithm>
#include <new>

namespace quarrix {
namespace {

std::u16string_view viewOf(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}

} // namespace

SuffixIndex::SuffixIndex()
    : reversed_(new (arena_.allocate(sizeof(Texts), alignof(Texts))) Texts(&arena_)) {}

void SuffixIndex::add(const QString& text) {
    const QString folded = reversedFolded(text);
    const std::u16string_view key = viewOf(folded);
    if (reversed_->find(key) == reversed_->end())
        reversed_->emplace(key.begin(), key.end());
    // Counts calls, not distinct texts: adding the same text twice gives 2.
    ++size_;
}

bool SuffixIndex::anyEndsWith(const QString& ending) const {
    const QString folded = reversedFolded(ending);
    const std::u16string_view prefix = viewOf(folded);
    // Texts that begin with `prefix` sort right at or after it.
    const auto candidate = reversed_->lower_bound(prefix);
    // "site/a.JPG" is stored as "gpj.a/etis"; asking for "a.jpg" looks up "gpj.a" and lands on it.
    return candidate != reversed_->end() && std::u16string_view(*candidate).starts_with(prefix);
}

QString SuffixIndex::reversedFolded(const QString& text) {
    QString folded = text.toCaseFolded();
    std::reverse(folded.begin(), folded.end());
    return folded;
}

} // namespace quarrix
