/*
 * Draws two random seeds for each set, so a digest means something only within the set that made
 * it.
 */
#include "crawl/text_digest_set.h"

#include <QHashFunctions>
#include <QRandomGenerator>

namespace quarrix {

TextDigestSet::TextDigestSet() {
    QRandomGenerator* random = QRandomGenerator::system();
    for (size_t& seed : seeds_)
        seed = size_t(random->generate64());
}

TextDigestSet::Digest TextDigestSet::digestOf(QStringView text) const {
    return Digest{qHash(text, seeds_[0]), qHash(text, seeds_[1])};
}

} // namespace quarrix
