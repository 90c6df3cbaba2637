#pragma once
// A set of texts kept as digests: a crawl remembers every address it listed, and a page of a
// million links would otherwise keep a million addresses a second time. Each text is 128 bits
// from two hashes seeded at random for this process, so no page can be made to collide two of
// its addresses, and chance would need far more texts than memory holds.
#include <QSet>
#include <QString>
#include <QtGlobal>

namespace quarrix {

class TextDigestSet {
public:
    TextDigestSet();

    void insert(QStringView text) { digests_.insert(digestOf(text)); }
    void remove(QStringView text) { digests_.remove(digestOf(text)); }
    bool contains(QStringView text) const { return digests_.contains(digestOf(text)); }
    qsizetype size() const { return digests_.size(); }

private:
    struct Digest {
        size_t first = 0;
        size_t second = 0;
        friend bool operator==(const Digest&, const Digest&) = default;
        friend size_t qHash(const Digest& digest, size_t seed) { return digest.first ^ seed; }
    };
    Digest digestOf(QStringView text) const;

    size_t seeds_[2];
    QSet<Digest> digests_;
};

} // namespace quarrix
