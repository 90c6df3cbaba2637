#include "crawl/suffix_index.h"

#include <algorithm>

namespace quarrix {
namespace {

constexpr size_t kBlockCharacters = 64 * 1024;
// The set of the latest texts is merged into the array when it holds this many, or a 32nd of
// the array: each merge moves the array once, so they grow rare as it grows.
constexpr size_t kLeastRecent = 4096;

std::u16string_view viewOf(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}

// Characters in the head: one byte each, so the head orders as the characters do.
constexpr size_t kHeadCharacters = 8;

} // namespace

SuffixIndex::Key SuffixIndex::keyOf(std::u16string_view text) {
    Key key{0, text.data(), std::uint32_t(text.size()), true};
    for (size_t i = 0; i < kHeadCharacters; ++i) {
        // 0 stands for the end of a shorter text, which sorts first.
        std::uint64_t byte = 0;
        if (i < text.size()) {
            if (text[i] >= 0xfe) {
                key.headComplete = false;
                return key;
            }
            byte = text[i] + 1;
        }
        key.head = (key.head << 8) | byte;
    }
    return key;
}

SuffixIndex::SuffixIndex() = default;
SuffixIndex::~SuffixIndex() = default;

void SuffixIndex::add(const QString& text) {
    ++size_;
    const QString folded = reversedFolded(text);
    const Key key = keyOf(viewOf(folded));
    // A text added again changes no answer; the crawl adds only texts it did not find, so the
    // searches that would keep one copy are spared.
    if (recent_.contains(key))
        return;
    recent_.insert(keyOf(keep(key.text())));
    if (recent_.size() >= std::max(kLeastRecent, sorted_.size() / 32))
        mergeRecent();
}

bool SuffixIndex::anyEndsWith(const QString& ending) const {
    if (lastSize_ == size_ && lastEnding_ == ending)
        return lastAnswer_;
    lastEnding_ = ending;
    lastSize_ = size_;
    lastAnswer_ = search(ending);
    return lastAnswer_;
}

bool SuffixIndex::search(const QString& ending) const {
    const QString folded = reversedFolded(ending);
    const std::u16string_view prefix = viewOf(folded);
    const Key key = keyOf(prefix);
    // Texts that begin with `prefix` sort right at or after it.
    const auto inSorted = std::lower_bound(sorted_.begin(), sorted_.end(), key);
    if (inSorted != sorted_.end() && inSorted->text().starts_with(prefix))
        return true;
    const auto inRecent = recent_.lower_bound(key);
    return inRecent != recent_.end() && inRecent->text().starts_with(prefix);
}

std::u16string_view SuffixIndex::keep(std::u16string_view text) {
    if (text.size() > blockLeft_) {
        const size_t size = std::max(kBlockCharacters, text.size());
        blocks_.push_back(std::make_unique<char16_t[]>(size));
        blockNext_ = blocks_.back().get();
        blockLeft_ = size;
    }
    char16_t* kept = blockNext_;
    std::copy(text.begin(), text.end(), kept);
    blockNext_ += text.size();
    blockLeft_ -= text.size();
    return {kept, text.size()};
}

void SuffixIndex::mergeRecent() {
    const size_t before = sorted_.size();
    const size_t after = before + recent_.size();
    if (sorted_.capacity() < after)
        sorted_.reserve(after + after / 4);
    sorted_.resize(after);
    // From the back, so the array is its own room: nothing is moved twice. Each text finds its
    // place by a search and the texts after it move as one block, without reading their
    // characters again.
    auto from = sorted_.begin() + qsizetype(before);
    auto to = sorted_.end();
    for (auto text = recent_.rbegin(); text != recent_.rend(); ++text) {
        const auto place = std::upper_bound(sorted_.begin(), from, *text);
        to = std::move_backward(place, from, to);
        from = place;
        *--to = *text;
    }
    recent_.clear();
}

QString SuffixIndex::reversedFolded(const QString& text) {
    QString folded = text.toCaseFolded();
    std::reverse(folded.begin(), folded.end());
    return folded;
}

} // namespace quarrix
