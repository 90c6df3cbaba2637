/*
 * Turns quarrix.conf into a ProgramSettings value and back, driven by the table kEntries, where a
 * member pointer gives each key its type. Reading resets the saved values, then sends each key
 * line through entryOf and take, which parses and checks before it stores. Writing walks the same
 * table through textOf. Overrides are kept apart as checked texts and laid over a copy in
 * programSettings, so they never reach the file. Saved values, file state and overrides are shared
 * by the whole process; ReadProgramSettings replaces the first two and leaves the overrides alone.
 */
#include "core/program_settings.h"

#include "core/atomic_file.h"
#include "core/program_folder.h"
#include "core/rate_text.h"
#include "core/text_file.h"

#include <QFile>
#include <QLocale>
#include <cmath>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace quarrix {
namespace {

using Member = std::variant<double ProgramSettings::*, int ProgramSettings::*,
                            bool ProgramSettings::*, QString ProgramSettings::*>;

struct Entry {
    const char* key;
    // The type behind this pointer selects the parser, the written form and the kind shown in a
    // view, so a row names no kind of its own.
    Member member;
    double low; // numbers only: the range allowed, both ends included
    double high;
    const char* meaning; // the comment above the key in the written file
    // Texts only: why a value cannot be used, "" when it can; none takes any text.
    QString (*check)(const QString& text) = nullptr;
};

QString proxyProblem(const QString& text) {
    static const QStringList schemes{QStringLiteral("http"),   QStringLiteral("https"),
                                     QStringLiteral("socks4"), QStringLiteral("socks4a"),
                                     QStringLiteral("socks5"), QStringLiteral("socks5h")};
    if (text.isEmpty() || text.compare(u"direct", Qt::CaseInsensitive) == 0)
        return {};
    const qsizetype colon = text.indexOf(QStringLiteral("://"));
    if (colon > 0 && schemes.contains(text.left(colon).toLower()) && text.size() > colon + 3)
        return {};
    return QStringLiteral("\"%1\" is neither \"direct\" nor an address with its scheme "
                          "(http://, socks5h://)")
        .arg(text);
}

QString rateProblem(const QString& text) {
    if (ParseByteRate(text))
        return {};
    return QStringLiteral("\"%1\" is no rate such as 500K or 2M").arg(text);
}

QString hoursProblem(const QString& text) {
    if (ParseDayWindow(text))
        return {};
    return QStringLiteral("\"%1\" is no time range such as 08:00-23:00").arg(text);
}

// File order. A new setting is one row here and one member of ProgramSettings.
const Entry kEntries[] = {
    {"capture limit", &ProgramSettings::captureLimitMinutes, 0, 1e6,
     "minutes one stream capture may run before it ends and is kept; fractions allowed "
     "(0.5 is 30 seconds); 0: no limit"},
    {"proxy", &ProgramSettings::proxy, 0, 0,
     "the proxy of every request (http://host:port, socks5h://host:port); empty: the "
     "environment's http_proxy, https_proxy, all_proxy and no_proxy; direct: none",
     proxyProblem},
    {"cookies", &ProgramSettings::cookieFile, 0, 0,
     "a cookies.txt (Netscape format, as browsers export it) whose cookies go with every "
     "request; it is only read; empty: cookies.txt in the program folder when it is there"},
    {"netrc", &ProgramSettings::netrc, 0, 1,
     "1: sign in with the user and password ~/.netrc names for a host; 0: never"},
    {"referer", &ProgramSettings::referer, 0, 1,
     "1: a file or child page names the page it was found on as Referer (never from https to "
     "http); 0: no Referer"},
    {"user agent", &ProgramSettings::userAgent, 0, 0,
     "the User-Agent of every request; empty: Quarrix/VERSION"},
    {"server wait", &ProgramSettings::serverWaitMs, 0, 600000,
     "milliseconds between two requests to one server, give or take half; 0: no wait"},
    {"limit rate", &ProgramSettings::rateLimit, 0, 0,
     "the speed of all transfers together, bytes a second with K or M (500K, 2M); empty: no "
     "cap",
     rateProblem},
    {"limit rate hours", &ProgramSettings::rateLimitHours, 0, 0,
     "the hours the speed cap holds (08:00-23:00; past midnight too: 22:00-06:00); empty: all "
     "day",
     hoursProblem},
    {"content disposition names", &ProgramSettings::contentDispositionNames, 0, 1,
     "1: a file whose link names a script (download.php?id=3) is saved under the name its "
     "server gives; 0: the link's name"},
    {"report", &ProgramSettings::reportFile, 0, 0,
     "a file each unattended run replaces with its report in JSON (counts per row and in "
     "total, failed addresses, times, exit status); relative: in the program folder; empty: none"},
    {"retries", &ProgramSettings::retries, 0, 100,
     "how many times a file, page or header query that failed in passing (no connection, "
     "time-out, a broken body, HTTP 408, 429, 500, 502, 503, 504) is asked again; 0: never"},
    {"archive", &ProgramSettings::archive, 0, 1,
     "1: keep archive.sqlite3, a row for each file saved or found there, which skip archived and "
     "an overwrite row's not-modified question use; 0: no archive is made, read or written, so "
     "nothing is skipped as archived and an overwrite fetches in full"},
    {"skip archived", &ProgramSettings::skipArchived, 0, 1,
     "1: pass over a file whose address archive.sqlite3 holds, also when it was moved or "
     "deleted; 0: the row alone decides"},
};

struct FileState {
    // The baseline WriteProgramSettingsIfChanged compares the saved values with.
    ProgramSettings read;     // as read or last written
    QStringList unknownLines; // kept for the writer
};

ProgramSettings& saved() {
    static ProgramSettings settings;
    return settings;
}

FileState& fileState() {
    static FileState state;
    return state;
}

// In the order given, which matters: programSettings applies them one after another, so the last
// value for a key wins. The pointers stay valid because they refer to rows of the static table.
std::vector<std::pair<const Entry*, QString>>& overrides() {
    static std::vector<std::pair<const Entry*, QString>> values;
    return values;
}

const Entry* entryOf(const QString& key) {
    for (const Entry& entry : kEntries) {
        if (key.compare(QLatin1String(entry.key), Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

QString numberText(double value) {
    // Fifteen significant digits keep the table's limits out of exponent form: 1e6 becomes
    // "1000000", where the default six digits would give "1e+06".
    return QString::number(value, 'g', 15);
}

std::optional<double> numberOf(const QString& text, const Entry& entry, QString& why) {
    bool ok = false;
    // The C locale keeps "0.5" readable whatever the user's language settings are.
    const double value = QLocale::c().toDouble(text, &ok);
    if (ok && std::isfinite(value) && value >= entry.low && value <= entry.high)
        return value;
    why = QStringLiteral("\"%1\" is not a number from %2 to %3")
              .arg(text, numberText(entry.low), numberText(entry.high));
    return std::nullopt;
}

// Parses and checks one text as type T without touching any setting. On failure it returns nothing
// and puts the reason in `why`.
template <typename T>
std::optional<T> valueOf(const QString& text, const Entry& entry, QString& why) {
    if constexpr (std::is_same_v<T, QString>) {
        if (entry.check) {
            why = entry.check(text);
            if (!why.isEmpty())
                return std::nullopt;
        }
        return text;
    } else if constexpr (std::is_same_v<T, bool>) {
        const QString word = text.toLower();
        if (word == u"1" || word == u"yes" || word == u"true" || word == u"on")
            return true;
        if (word == u"0" || word == u"no" || word == u"false" || word == u"off")
            return false;
        why = QStringLiteral("\"%1\" is neither 1 (yes) nor 0 (no)").arg(text);
        return std::nullopt;
    } else {
        const std::optional<double> number = numberOf(text, entry, why);
        if (!number)
            return std::nullopt;
        if constexpr (std::is_same_v<T, int>) {
            // Comes after the range test: for retries "500" is refused as out of range, "3.5" as
            // not whole, while "2.0" passes as 2.
            if (*number != std::floor(*number)) {
                why = QStringLiteral("\"%1\" is not a whole number").arg(text);
                return std::nullopt;
            }
            // The cast relies on the row's range fitting an int; a new whole-number row needs
            // bounds that do.
            return int(*number);
        } else {
            return *number;
        }
    }
}

// Puts the value into the setting; why it could not, else "". An empty number or switch is the
// default.
QString take(const Entry& entry, const QString& text, ProgramSettings& settings) {
    return std::visit(
        [&](auto member) -> QString {
            using T = std::remove_reference_t<decltype(settings.*member)>;
            // Text settings go on to their check instead, since an empty text is a value of its
            // own there. "retries =" therefore gives the default 3, while "proxy =" stores "".
            if (text.isEmpty() && !std::is_same_v<T, QString>) {
                settings.*member = ProgramSettings().*member;
                return {};
            }
            QString why;
            const std::optional<T> value = valueOf<T>(text, entry, why);
            // Returning before the assignment leaves the setting as it was, which the reader
            // relies on when a later line for the same key is bad.
            if (!value)
                return why;
            settings.*member = *value;
            return {};
        },
        entry.member);
}

// The counterpart of take: switches become "1" or "0", forms that take reads back.
QString textOf(const Entry& entry, const ProgramSettings& settings) {
    return std::visit(
        [&](auto member) -> QString {
            const auto& value = settings.*member;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, QString>)
                return value;
            else if constexpr (std::is_same_v<T, bool>)
                return value ? QStringLiteral("1") : QStringLiteral("0");
            else
                return numberText(double(value));
        },
        entry.member);
}

} // namespace

QList<ProgramSettingField> ProgramSettingFields() {
    QList<ProgramSettingField> fields;
    for (const Entry& entry : kEntries) {
        const ProgramSettingKind kind = std::visit(
            [](auto member) {
                using T = std::remove_reference_t<decltype(ProgramSettings().*member)>;
                // Only the member's type is examined here; no setting is read.
                if constexpr (std::is_same_v<T, QString>)
                    return ProgramSettingKind::Text;
                else if constexpr (std::is_same_v<T, bool>)
                    return ProgramSettingKind::Switch;
                else if constexpr (std::is_same_v<T, int>)
                    return ProgramSettingKind::WholeNumber;
                else
                    return ProgramSettingKind::Number;
            },
            entry.member);
        fields.append({QString::fromLatin1(entry.key), kind, entry.low, entry.high,
                       QString::fromUtf8(entry.meaning)});
    }
    return fields;
}

QString ProgramSettingText(const ProgramSettings& settings, const QString& key) {
    const Entry* entry = entryOf(key);
    // An unknown key and an empty text setting both give "", so the result does not tell them
    // apart.
    return entry ? textOf(*entry, settings) : QString();
}

QString SetProgramSetting(ProgramSettings& settings, const QString& key, const QString& text) {
    const Entry* entry = entryOf(key);
    if (!entry)
        return QStringLiteral("no setting is called \"%1\"").arg(key);
    // On failure `settings` is unchanged, so a caller can show the reason and keep the old value.
    return take(*entry, text.trimmed(), settings);
}

QString ProgramSettingsFilePath() {
    return ProgramFolder() + u'/' + kProgramSettingsName;
}

// Builds a fresh copy on each call, so changing the result alters neither the saved values nor the
// overrides.
ProgramSettings programSettings() {
    ProgramSettings settings = saved();
    for (const auto& [entry, text] : overrides())
        take(*entry, text, settings);
    return settings;
}

// Hands out the live object: a change shows in the next programSettings call, unless an override
// covers it, but reaches the disk only through a write.
ProgramSettings& savedProgramSettings() {
    return saved();
}

QString OverrideProgramSetting(const QString& key, const QString& value) {
    const Entry* entry = entryOf(key.trimmed());
    if (!entry)
        return QStringLiteral("no setting is called \"%1\"").arg(key);
    // A throwaway target for the check, so a refused value reaches neither the overrides nor the
    // saved settings.
    ProgramSettings trial;
    const QString text = value.trimmed();
    const QString why = take(*entry, text, trial);
    if (why.isEmpty())
        overrides().emplace_back(entry, text);
    return why;
}

void ClearProgramSettingOverrides() {
    overrides().clear();
}

void ReadProgramSettings(QStringList* problems) {
    FileState& state = fileState();
    state = FileState();
    // Reset before the file is opened, so without a file both the saved values and the baseline
    // are the defaults and WriteProgramSettingsIfChanged has nothing to write.
    saved() = ProgramSettings();
    QFile file(ProgramSettingsFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    // An editor may have put a byte order mark in front.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const auto problem = [&](int number, const QString& text) {
        if (problems)
            problems->append(
                QStringLiteral("%1 line %2: %3").arg(kProgramSettingsName).arg(number).arg(text));
    };
    int number = 0;
    for (const QString& line : SplitLines(QString::fromUtf8(bytes))) {
        // Counted before blank and comment lines are skipped, so the reported number is the line's
        // place in the whole file.
        ++number;
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // The first "=" divides the line, so a value may contain more of them: "user agent = a=b"
        // gives "a=b".
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            problem(number, QStringLiteral("not a \"key = value\" line, not used"));
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const Entry* entry = entryOf(key);
        if (!entry) {
            // Stored untrimmed, so the writer can put it back as it was read.
            state.unknownLines.append(line);
            problem(
                number,
                QStringLiteral("no setting is called \"%1\"; the line is kept, not used").arg(key));
            continue;
        }
        // With a repeated key the last usable line wins: "retries = 5" followed by "retries = 500"
        // reports the second and keeps 5.
        const QString why = take(*entry, line.mid(equals + 1).trimmed(), saved());
        if (!why.isEmpty())
            problem(number, QStringLiteral("%1: %2, not used").arg(key, why));
    }
    // Taken once all lines are in, so the values just read do not count as a change.
    state.read = saved();
}

bool WriteProgramSettings() {
    QStringList lines{
        QStringLiteral("# Quarrix settings (UTF-8): one \"key = value\" a line; a key "
                       "left out keeps its default.")};
    for (const Entry& entry : kEntries) {
        lines.append(QStringLiteral("# ") + QString::fromUtf8(entry.meaning));
        // Uses the saved values, not programSettings, which would write this run's overrides into
        // the file.
        lines.append(QString::fromLatin1(entry.key) + QStringLiteral(" = ") +
                     textOf(entry, saved()));
    }
    FileState& state = fileState();
    // Unknown lines go last, after every known key, wherever they stood before.
    lines += state.unknownLines;
    if (!WriteFileAtomically(ProgramSettingsFilePath(), (lines.join(u'\n') + u'\n').toUtf8()))
        return false;
    // Moved forward only after a successful write; after a failed one the difference remains and
    // WriteProgramSettingsIfChanged tries again.
    state.read = saved();
    return true;
}

bool WriteProgramSettingsIfChanged() {
    // True here means nothing needed writing, not that a file exists. Overrides play no part in
    // the comparison.
    if (fileState().read == saved())
        return true;
    return WriteProgramSettings();
}

} // namespace quarrix
