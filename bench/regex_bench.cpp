// Cutting a large page into tags and testing a file pattern against every tag, as the crawl does.
// Build in Release and run: build/bench/bench/regex_bench
#include "crawl/regex_operations.h"

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

// At least one character must stand between the brackets, since the last class takes one: "<p>"
// matches with an empty group. Negated classes also take line breaks, so the img tag split over
// two lines is still one match.
const QString kTagPattern = QStringLiteral("\\<([^<>]*?)[^\\\\]\\>");
// Of the page's tags only the anchors have href or url; img has src.
const QString kFilePattern = QStringLiteral("<.+?(?:href|url)=[\"']?(.+?\\.mp3)[\"' >]");

// About 5 MB of UTF-16 text holding 100,000 tags: anchors, images and paragraphs with text.
const QString& syntheticPage() {
    static const QString page = [] {
        QString text;
        // Counted in QChars of two bytes, so 5.2 MB.
        text.reserve(2'600'000);
        for (int i = 0; i < 20'000; ++i) {
            // Five tags a round (a, /a, img, p, /p), 100,000 in all; one arg(i) fills every %1.
            text += QStringLiteral("<a href=\"/music/track%1.mp3\">曲 %1</a>\r\n"
                                   "<img src=\"img/p%1.jpg\"\r\n alt=\"写真\">"
                                   "<p class=\"body\">本文のテキストが少し続きます。ここにも"
                                   "文字が並びます。</p>\r\n")
                        .arg(i);
        }
        return text;
    }();
    return page;
}

// The page is built before the loop and so is not timed.
void BM_TagScan(benchmark::State& state) {
    const QString& page = syntheticPage();
    QStringList tags;
    for (auto _ : state) {
        benchmark::DoNotOptimize(quarrix::RegexAll(page, kTagPattern, tags));
    }
    state.counters["tags"] = static_cast<double>(tags.size());
    state.counters["page_MB"] = page.size() * double(sizeof(QChar)) / 1e6;
    state.SetBytesProcessed(state.iterations() * page.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_TagScan)->Unit(benchmark::kMillisecond);

// Tags are cut before the loop, so the time covers only the pattern work.
void BM_FilePatternPerTag(benchmark::State& state) {
    const QString& page = syntheticPage();
    QStringList tags;
    quarrix::RegexAll(page, kTagPattern, tags);
    qsizetype tagBytes = 0;
    for (const QString& tag : tags) {
        tagBytes += tag.size() * qsizetype(sizeof(QChar));
    }
    quarrix::RegexEngine& engine = quarrix::SharedPatternObject();
    qsizetype found = 0;
    for (auto _ : state) {
        // Reset so that the counter reports one pass, not the sum of all iterations.
        found = 0;
        for (const QString& tag : tags) {
            // Set again for each tag, so this cost is part of the figure.
            engine.setPattern(kFilePattern);
            engine.setGlobal(true);
            engine.setIgnoreCase(true);
            if (engine.test(tag)) {
                found += engine.execute(tag).size();
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["files"] = static_cast<double>(found);
    state.SetBytesProcessed(state.iterations() * tagBytes);
}
BENCHMARK(BM_FilePatternPerTag)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
