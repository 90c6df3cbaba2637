// Filling, sorting and duplicate-testing a file list of 100,000 rows, the size of a large site.
// Build in Release and run: build/bench/bench/file_list_bench
#include "core/yield_port.h"
#include "crawl/file_list.h"
#include "crawl/file_list_row.h"
#include "crawl/suffix_index.h"

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100'000;

QString link(int i) {
    return QStringLiteral("music/%1/track%2.mp3").arg(i % 97).arg(i);
}

const QList<quarrix::FileListRow>& crawlRows() {
    static const QList<quarrix::FileListRow> rows = [] {
        QList<quarrix::FileListRow> list;
        for (int i = 0; i < kRows; ++i) {
            list.append(quarrix::CrawlFileRow(
                QStringLiteral("2011/11/%1 10:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                quarrix::SizeFieldText(QString::number((i * 7919) % 5'000'000)), link(i),
                QStringLiteral("http://h.example/d"), QStringLiteral("http://h.example/d/p.html"),
                QStringLiteral("http://h.example/d/") + link(i)));
        }
        return list;
    }();
    return rows;
}

// Rows arrive one by one inside a batch, with a flush every 1,000 as progress would be shown.
void BM_AppendRowsInBatch(benchmark::State& state) {
    const QList<quarrix::FileListRow>& rows = crawlRows();
    int notices = 0;
    for (auto _ : state) {
        quarrix::FileListBox box;
        box.setChangeListener([&](const quarrix::FileListChange&) { ++notices; });
        quarrix::FileListBatch batch(box);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            box.appendRow(rows[i]);
            box.setListIndex(i);
            if (i % 1000 == 999)
                box.flushChanges();
        }
        benchmark::DoNotOptimize(box.count());
    }
    state.counters["notices_per_fill"] = double(notices) / double(state.iterations());
}
BENCHMARK(BM_AppendRowsInBatch)->Unit(benchmark::kMillisecond);

void BM_SortBySize(benchmark::State& state) {
    quarrix::FileList list;
    list.lstUrl_All.setRows(crawlRows());
    for (auto _ : state)
        list.SortFileList(quarrix::FileRowSize);
}
BENCHMARK(BM_SortBySize)->Unit(benchmark::kMillisecond);

// Every new link is tested against all earlier ones before it is added.
void BM_DuplicateTests(benchmark::State& state) {
    for (auto _ : state) {
        quarrix::SuffixIndex index;
        for (int i = 0; i < kRows; ++i) {
            const QString l = link(i);
            if (!index.anyEndsWith(l))
                index.add(l);
        }
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_DuplicateTests)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
