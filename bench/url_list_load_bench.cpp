// Loading a URL list with one field of 10 MB: the program as a process (headless, an unattended
// run over the one row, which is skipped, so the figure is the load and the window's share of it)
// and the list file alone. Reports seconds and peak resident memory.
// Build in Release with -DQUARRIX_BENCH=ON and run: build/bench/bench/url_list_load_bench
#include "core/text_file.h"
#include "sitelist/url_list_model.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr qsizetype kFieldBytes = 10 << 20;

QTemporaryDir& workDir() {
    static QTemporaryDir dir;
    return dir;
}

// A one-row list whose description is `unit` repeated to about 10 MB of code page 932, skipped by a
// run. Written in pieces, so that this process stays small: the program is started from it, and
// a child's peak memory counts from the size of its parent at the start.
QString writeList(const char* name, const QString& unit, qsizetype bytes) {
    const QString path = workDir().filePath(QString::fromLatin1(name));
    QFile file(path);
    if (QFile::exists(path) || !file.open(QIODevice::WriteOnly))
        return path;
    file.write("1 description = ");
    const QByteArray encoded = quarrix::EncodeFileText(unit);
    const QByteArray piece = encoded.repeated(qsizetype(1 << 16) / encoded.size());
    for (qsizetype written = 0; written + piece.size() <= bytes; written += piece.size())
        file.write(piece);
    file.write("\r\n1 skip = 1\r\n\r\n");
    return path;
}

QString asciiList() {
    return writeList("ascii.dat", QStringLiteral("a"), kFieldBytes);
}

QString japaneseList() {
    // Two bytes a character.
    return writeList("japanese.dat", QStringLiteral("あいう"), kFieldBytes);
}

QString smallList() {
    return writeList("small.dat", QStringLiteral("x"), 1 << 16);
}

// A line of /proc/self/status in kilobytes ("VmHWM:" the peak since the last reset, "VmRSS:" now).
long statusKilobytes(const QByteArray& key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

#ifdef QUARRIX_PROGRAM
// The program started headless with its own folders: -f LIST -a -q. Seconds and the peak resident
// memory of the process (wait4), or nothing when it did not start or end well.
struct ProgramRun {
    double seconds = -1;
    double peakMb = -1;
};

ProgramRun runProgram(const QString& list) {
    const QString home = workDir().filePath(QStringLiteral("home"));
    QDir(home).removeRecursively();
    QDir().mkpath(home);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const bool dropped = entry.rfind("DISPLAY=", 0) == 0 ||
                             entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                             entry.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
                             entry.rfind("HOME=", 0) == 0 || entry.rfind("XDG_", 0) == 0;
        if (!dropped)
            env.push_back(entry);
    }
    const std::string h = home.toStdString();
    env.push_back("HOME=" + h);
    env.push_back("XDG_DATA_HOME=" + h + "/data");
    env.push_back("XDG_CONFIG_HOME=" + h + "/config");
    env.push_back("XDG_CACHE_HOME=" + h + "/cache");
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::string program = QUARRIX_PROGRAM;
    std::string listArg = list.toStdString();
    std::string f = "-f", a = "-a", q = "-q";
    char* argv[] = {program.data(), f.data(), listArg.data(), a.data(), q.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return {};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status))
        return {};
    return {double(timer.nsecsElapsed()) / 1e9, double(usage.ru_maxrss) / 1024.0};
}

void programLoads(benchmark::State& state, const QString& list) {
    ProgramRun worst;
    for (auto _ : state) {
        const ProgramRun run = runProgram(list);
        if (run.seconds < 0) {
            state.SkipWithError("the program did not run");
            return;
        }
        worst.seconds = std::max(worst.seconds, run.seconds);
        worst.peakMb = std::max(worst.peakMb, run.peakMb);
    }
    state.counters["worst_s"] = worst.seconds;
    state.counters["peak_rss_MB"] = worst.peakMb;
}

// The same program with a list of a few bytes: what the start and the countdown cost alone.
void BM_Program_SmallList(benchmark::State& state) {
    programLoads(state, smallList());
}
BENCHMARK(BM_Program_SmallList)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_Program_Ascii10MB(benchmark::State& state) {
    programLoads(state, asciiList());
}
BENCHMARK(BM_Program_Ascii10MB)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_Program_Japanese10MB(benchmark::State& state) {
    programLoads(state, japaneseList());
}
BENCHMARK(BM_Program_Japanese10MB)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
#endif

// After the program runs, which start from a process that has held no 10 MB list yet.
// The list read and its row selected, as a run makes each row current.
void loadAndSelect(benchmark::State& state, const QString& path) {
    double peakGrowthMb = 0;
    for (auto _ : state) {
        const long before = statusKilobytes("VmRSS:");
        resetPeak();
        {
            quarrix::UrlListModel list;
            if (list.ReadUrlListFile(path) != quarrix::UrlListReadStatus::Loaded) {
                state.SkipWithError("the list did not load");
                return;
            }
            list.setCurrentIndex(0);
            benchmark::DoNotOptimize(list.rows());
        }
        peakGrowthMb = std::max(peakGrowthMb, double(statusKilobytes("VmHWM:") - before) / 1024.0);
    }
    state.counters["peak_growth_MB"] = peakGrowthMb;
}

void BM_LoadList_Ascii10MB(benchmark::State& state) {
    loadAndSelect(state, asciiList());
}
BENCHMARK(BM_LoadList_Ascii10MB)->Unit(benchmark::kMillisecond);

void BM_LoadList_Japanese10MB(benchmark::State& state) {
    loadAndSelect(state, japaneseList());
}
BENCHMARK(BM_LoadList_Japanese10MB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
