/*
 * Runs a page text through the link extraction steps and writes each stage as text: the tags, then
 * for both patterns the raw candidates and the cleaned links. The two passes share one tag list,
 * and each catches its own pattern error, so an invalid sub-URL pattern does not hide the file
 * results.
 */
#include "crawl/page_parsing_report.h"

#include "crawl/link_extraction.h"
#include "crawl/regex_operations.h"

#include <QStringList>

namespace quarrix {
namespace {

struct PatternPass {
    QString heading;
    QString pattern;
    std::optional<QString> (*clean)(const QString&);
};

QString passReport(const QStringList& tags, const PatternPass& pass) {
    // Both values go in with one arg call, so a "%1" inside the pattern itself is not replaced.
    QStringList lines{QStringLiteral("== %1: %2").arg(pass.heading, pass.pattern)};
    // An empty pattern would match at every position and list nothing but empty candidates.
    if (pass.pattern.isEmpty())
        return lines.first() + QStringLiteral("\n(no pattern)\n");
    QStringList cleaned;
    try {
        for (const QString& tag : tags) {
            for (const QString& candidate : TagCandidates(tag, pass.pattern)) {
                lines.append(QStringLiteral("  ") + candidate);
                // A rejected candidate stays listed above, so comparing the two lists shows what
                // cleaning removed.
                if (const std::optional<QString> link = pass.clean(candidate))
                    cleaned.append(*link);
            }
        }
    } catch (const RegexError& error) {
        lines.append(QStringLiteral("invalid pattern: ") + QString::fromUtf8(error.what()));
        return lines.join(u'\n') + u'\n';
    }
    lines.append(QStringLiteral("-- links (%1)").arg(cleaned.size()));
    for (const QString& link : cleaned)
        lines.append(QStringLiteral("  ") + link);
    return lines.join(u'\n') + u'\n';
}

} // namespace

QString PageParsingReport(const QString& pageText, const QString& subPattern,
                          const QString& filePattern) {
    const QStringList tags = PageTags(pageText);
    QString report = QStringLiteral("== tags (%1)\n").arg(tags.size());
    for (const QString& tag : tags)
        report += QStringLiteral("  ") + tag + u'\n';
    report += passReport(tags, {QStringLiteral("sub-URL pattern"), subPattern, CleanChildLink});
    // The heading shows the expanded pattern, not the shortcut that was typed.
    report += passReport(
        tags, {QStringLiteral("file pattern"), EffectiveFilePattern(filePattern), CleanFileLink});
    return report;
}

} // namespace quarrix
