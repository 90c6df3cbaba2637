#pragma once
// Answers "does some text added so far end with this one, ignoring case?" in logarithmic time: the
// duplicate tests of a crawl ask it for every link, over tens of thousands of earlier links.
#include <QString>
#include <cstdint>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

namespace quarrix {

class SuffixIndex {
public:
    SuffixIndex();
    ~SuffixIndex();
    SuffixIndex(const SuffixIndex&) = delete;
    SuffixIndex& operator=(const SuffixIndex&) = delete;

    void add(const QString& text);
    // True when some added text ends with `ending` (every text ends with "").
    bool anyEndsWith(const QString& ending) const;
    qsizetype size() const { return size_; }

private:
    // A kept text, with its first characters packed in one number: most comparisons end there,
    // without reading the characters from wherever they lie.
    struct Key {
        std::uint64_t head = 0;
        const char16_t* data = nullptr;
        std::uint32_t size = 0;
        bool headComplete = false; // the head tells the first characters apart
        std::u16string_view text() const { return {data, size}; }
        friend bool operator<(const Key& a, const Key& b) {
            if (a.headComplete && b.headComplete && a.head != b.head)
                return a.head < b.head;
            return a.text() < b.text();
        }
    };
    static Key keyOf(std::u16string_view text);

    static QString reversedFolded(const QString& text);
    bool search(const QString& ending) const;
    std::u16string_view keep(std::u16string_view text);
    void mergeRecent();

    // Each text case-folded and reversed, so a suffix becomes a prefix. A page of a million links
    // keeps them as a sorted array of views into large blocks of characters, with the latest few
    // in a small set merged in now and then: a set of them all would take twice the memory, and
    // its million nodes would take a long pause to free.
    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    char16_t* blockNext_ = nullptr;
    size_t blockLeft_ = 0;
    std::vector<Key> sorted_;
    std::set<Key> recent_;
    qsizetype size_ = 0;
    // A link is asked about twice in a row, before and after its server answers.
    mutable QString lastEnding_;
    mutable qsizetype lastSize_ = -1;
    mutable bool lastAnswer_ = false;
};

} // namespace quarrix
