#include "program_options.h"

#include "core/program_settings.h"
#include "sitelist/window_caption.h"

#include <QDir>

namespace quarrix {

namespace {

// More would only queue at the servers.
constexpr int kMostParallelTransfers = 64;

// The transfer count of "--parallel N" or "--parallel=N"; 0 when it is not one.
int parallelCount(const QString& value) {
    // toInt clears ok for an empty text, for anything that is not a whole number and for a number
    // too big for an int. "64" gives 64 while "65", "0" and "abc" give 0, which can mark failure
    // because the least valid count is 1.
    bool ok = false;
    const int count = value.toInt(&ok);
    return ok && count >= 1 && count <= kMostParallelTransfers ? count : 0;
}

// Options that stand for a key of the settings file, for this run only.
struct SettingOption {
    const char* option;
    const char* key;
    const char* values = nullptr; // what a bad value is told it should be
};
const SettingOption kSettingOptions[] = {
    {"--capture-limit", "capture limit"},
    {"--proxy", "proxy"},
    {"--cookies", "cookies"},
    {"--user-agent", "user agent"},
    {"--wait", "server wait"},
    {"--limit-rate", "limit rate"},
    {"--limit-rate-hours", "limit rate hours"},
    {"--retries", "retries", "--retries takes a whole number from 0 to 100"},
};

const SettingOption* settingOptionOf(const QString& argument) {
    for (const SettingOption& entry : kSettingOptions) {
        const QLatin1String option(entry.option);
        if (argument == option || argument.startsWith(option + u'='))
            return &entry;
    }
    return nullptr;
}

} // namespace

ProgramOptions TakeProgramOptions(const QStringList& arguments) {
    ProgramOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--parallel" || argument.startsWith(u"--parallel=")) {
            const bool joined = argument.contains(u'=');
            const QString value = joined ? argument.section(u'=', 1)
                                         : (i + 1 < arguments.size() ? arguments[++i] : QString());
            if (const int count = parallelCount(value)) {
                options.parallelTransfers = count;
            } else if (options.badOption.isEmpty()) {
                options.badOption = joined ? argument : argument + u' ' + value;
                options.badOptionRange =
                    QStringLiteral("--parallel takes a whole number from 1 to %1")
                        .arg(kMostParallelTransfers);
            }
        } else if (const SettingOption* setting = settingOptionOf(argument)) {
            const bool joined = argument.contains(u'=');
            const QString value = joined ? argument.section(u'=', 1)
                                         : (i + 1 < arguments.size() ? arguments[++i] : QString());
            // The same key and check as the settings file's; for this run only.
            const bool taken = !value.trimmed().isEmpty() &&
                               OverrideProgramSetting(QLatin1String(setting->key), value).isEmpty();
            if (!taken && options.badOption.isEmpty()) {
                options.badOption = joined ? argument : argument + u' ' + value;
                if (setting->values)
                    options.badOptionRange = QString::fromLatin1(setting->values);
            }
        } else if (argument == u"--report" || argument.startsWith(u"--report=")) {
            const bool joined = argument.contains(u'=');
            const QString value = joined ? argument.section(u'=', 1)
                                         : (i + 1 < arguments.size() ? arguments[++i] : QString());
            // A path on the command line is the caller's, from the folder it runs in.
            const bool taken =
                !value.trimmed().isEmpty() &&
                OverrideProgramSetting(QStringLiteral("report"),
                                       QDir::current().absoluteFilePath(value.trimmed()))
                    .isEmpty();
            if (!taken && options.badOption.isEmpty())
                options.badOption = joined ? argument : argument + u' ' + value;
        } else if (argument == u"--skip-archived") {
            OverrideProgramSetting(QStringLiteral("skip archived"), QStringLiteral("1"));
        } else if (argument == u"--no-archive") {
            OverrideProgramSetting(QStringLiteral("archive"), QStringLiteral("0"));
        } else if (!argument.startsWith(u"--")) {
            options.arguments.append(argument);
        } else if (argument == u"--help") {
            options.help = true;
        } else if (argument == u"--version") {
            options.version = true;
        } else if (argument.startsWith(u"--net-time-scale=")) {
            bool ok = false;
            const double scale = argument.section(u'=', 1).toDouble(&ok);
            if (ok && scale > 0 && scale <= 1) {
                options.netTimeScale = scale;
            } else if (options.badOption.isEmpty()) {
                options.badOption = argument;
                options.badOptionRange =
                    QStringLiteral("--net-time-scale takes a number above 0, at most 1");
            }
        } else if (options.badOption.isEmpty()) {
            options.badOption = argument;
        }
    }
    return options;
}

QString BadOptionLine(const ProgramOptions& options) {
    if (options.badOptionRange.isEmpty())
        return QStringLiteral("quarrix: unknown option %1 (see quarrix --help)\n")
            .arg(options.badOption);
    return QStringLiteral("quarrix: bad value in %1: %2 (see quarrix --help)\n")
        .arg(options.badOption, options.badOptionRange);
}

QString BadOptionBoxText(const ProgramOptions& options) {
    if (options.badOptionRange.isEmpty())
        return QStringLiteral("不明なオプションです。\n\n") + options.badOption;
    return QStringLiteral("オプションの値が不正です。\n\n") + options.badOption +
           QStringLiteral("\n\n") + options.badOptionRange;
}

QString HelpText() {
    return QStringLiteral(
        "Usage: quarrix [-f LIST.dat] [-a [hh:mm]] [-q [word]] [-tasktray] [-debug]\n"
        "Finds files of chosen kinds on web sites and downloads them, row by row of a URL list.\n"
        "\n"
        "  -f, -file LIST.dat  load the URL list (relative paths: the program folder\n"
        "                      ~/.local/share/Quarrix first, then the working folder)\n"
        "  -a, -auto [hh:mm]   run every row of the list unattended, at once or at that time\n"
        "                      of day (a time already past today starts at once)\n"
        "  -q, -quit [word]    after the unattended run, close the program; the word first\n"
        "                      asks the system to: s shutdown, r reboot, l logoff, b standby,\n"
        "                      h hibernation\n"
        "  -tasktray           keep the window in the notification area during the run\n"
        "  -debug              show the debug button\n"
        "      --parallel N    keep up to N transfers going at once (default 8; to one server\n"
        "                      at most 4, or N/2 when that is more; 1: one file after the\n"
        "                      other)\n"
        "      --capture-limit MINUTES\n"
        "                      end each stream capture after MINUTES (fractions allowed:\n"
        "                      0.5 is 30 s) and keep it as complete; SIGTERM then ends a\n"
        "                      capture the same way (default: the \"capture limit\" of\n"
        "                      quarrix.conf, else no limit)\n"
        "      --proxy ADDRESS every request through this proxy (http://host:port,\n"
        "                      socks5h://host:port), or \"direct\" for none (default: the\n"
        "                      \"proxy\" of quarrix.conf, else http_proxy, https_proxy,\n"
        "                      all_proxy and no_proxy)\n"
        "      --cookies FILE  send the cookies of this cookies.txt (Netscape format; only\n"
        "                      read; default: cookies.txt in the program folder)\n"
        "      --user-agent TEXT\n"
        "                      the User-Agent of every request (default Quarrix/VERSION)\n"
        "      --wait MS       wait about MS milliseconds (give or take half) between two\n"
        "                      requests to one server\n"
        "      --limit-rate RATE\n"
        "                      at most RATE bytes a second for all transfers together\n"
        "                      (K and M suffixes: 500K, 2M)\n"
        "      --limit-rate-hours HH:MM-HH:MM\n"
        "                      the cap holds only between these times of day\n"
        "      --report FILE   at the end of an unattended run write its report to FILE as\n"
        "                      JSON: times, counts per row and in total, failed addresses\n"
        "                      and why, the exit status (default: the \"report\" of\n"
        "                      quarrix.conf, else none)\n"
        "      --retries N     ask a file, page or header query again up to N times when it\n"
        "                      failed in passing (no connection, time-out, a broken body,\n"
        "                      HTTP 408, 429, 500, 502, 503, 504), waiting 1, 2, 4 ... s or\n"
        "                      what the server's Retry-After asks, up to 120 s; 0: never\n"
        "                      (default: the \"retries\" of quarrix.conf, else 3)\n"
        "      --skip-archived pass over a file whose address the download archive\n"
        "                      (archive.sqlite3 in the program folder) holds, also when it\n"
        "                      was moved or deleted (default: the \"skip archived\" of\n"
        "                      quarrix.conf, else off)\n"
        "      --no-archive    keep no download archive this run: archive.sqlite3 is not\n"
        "                      made, read or written, so --skip-archived passes over\n"
        "                      nothing and an overwrite row fetches every file in full\n"
        "                      (default: the \"archive\" of quarrix.conf, else on)\n"
        "      --help          print this help and exit\n"
        "      --version       print the version and exit\n"
        "\n"
        "Without a display (cron, a systemd timer) the program runs headless: it needs -f and\n"
        "-a, writes its messages and status lines to stderr and ends when the run is done,\n"
        "after one line with the counts (saved, skipped, not modified, not found, failed,\n"
        "bytes, seconds).\n"
        "A user and password in a root URL (http://user:pass@host/) or in ~/.netrc sign in;\n"
        "the password is never shown or logged.\n"
        "\n"
        "Exit status:\n"
        "  0    the run finished: every row was listed and every listed file saved\n"
        "       or there already\n"
        "  1    the run finished but some files failed or were not found, a root page\n"
        "       could not be read or a pattern does not compile; or the power action\n"
        "       was refused\n"
        "  2    nothing could run, or the run stopped early (start-up error, bad argument,\n"
        "       a folder that cannot be made, a full disk, Cancel)\n"
        "  129  stopped by SIGHUP (the terminal closed), 130 by SIGINT (Ctrl+C), 143 by\n"
        "       SIGTERM: the run is cancelled and the settings are written as on a normal\n"
        "       close\n");
}

QString VersionLine() {
    return ProgramTitle() + QStringLiteral("\n");
}

} // namespace quarrix
