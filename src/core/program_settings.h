#pragma once
// The program's own settings, kept apart from Conf.txt so that file keeps its 14 lines byte for
// byte and old program folders mean what they meant: quarrix.conf beside it, UTF-8, one
// "key = value" a line ('#' starts a comment line). A folder without the file means the defaults.
// Keys this program does not know are kept when it writes the file, so the settings of a newer
// program survive an older one.
#include <QList>
#include <QString>
#include <QStringList>

namespace quarrix {

// One member each, with its default; its key, kind and range are one row of the table in
// program_settings.cpp.
struct ProgramSettings {
    // How long one stream capture may run, in minutes (fractions allowed); at the limit the capture
    // ends as a complete one. 0: no limit.
    double captureLimitMinutes = 0;
    // How requests go out. The proxy: "" the environment's variables, "direct" none, else an
    // address with its scheme.
    QString proxy;
    QString cookieFile; // a Netscape cookies.txt, only read; "" cookies.txt of the program folder
    bool netrc = true;
    bool referer = true;
    QString userAgent;      // "" the program's name and version
    int serverWaitMs = 0;   // between two requests to one server, give or take half
    QString rateLimit;      // all transfers together: "500K", "2M", bytes; "" no cap
    QString rateLimitHours; // "08:00-23:00": the cap holds only then; "" all day
    bool contentDispositionNames = false;
    // Where an unattended run writes its report as JSON; relative to the program folder; "" none.
    QString reportFile;
    // How many times a request that failed in passing (a dropped connection, a busy server) is
    // asked again before its outcome is decided. 0: never.
    int retries = 3;
    // Each file saved or found there is recorded in the download archive; off, no archive is
    // made, read or written.
    bool archive = true;
    // A file whose address the download archive holds is passed over, also when it is gone from
    // its save path.
    bool skipArchived = false;

    bool operator==(const ProgramSettings&) const = default;
};

// One row of the table, for a view that lists every setting.
enum class ProgramSettingKind { Number, WholeNumber, Switch, Text };
struct ProgramSettingField {
    QString key;
    ProgramSettingKind kind;
    double low; // numbers only: the range allowed, both ends included
    double high;
    QString meaning; // as the comment above the key says it
};
// Every setting in the file's order.
QList<ProgramSettingField> ProgramSettingFields();
// A setting's value as the file writes it; "" for a key that names none.
QString ProgramSettingText(const ProgramSettings& settings, const QString& key);
// Puts a value as the file would give it into `settings`: "" when taken, else why not (the file's
// reading of a line, the same checks).
QString SetProgramSetting(ProgramSettings& settings, const QString& key, const QString& text);

inline const QString kProgramSettingsName = QStringLiteral("quarrix.conf");
QString ProgramSettingsFilePath();

// What the program uses: the file's values with this run's overrides on top.
ProgramSettings programSettings();
// The file's values: what the writer writes.
ProgramSettings& savedProgramSettings();

// A value for this run only (from the command line): it outranks the file's and is never
// written. "" when taken, else why not (an unknown key, or a value not of the key's kind).
QString OverrideProgramSetting(const QString& key, const QString& value);
void ClearProgramSettingOverrides();

// Sets the defaults and reads the file when there is one. Each line that could not be used is
// described in `problems` ("quarrix.conf line 3: ..."); its setting keeps its default.
void ReadProgramSettings(QStringList* problems = nullptr);

// Writes the saved values, whole or not at all: every key in table order after a comment saying
// what it means, then the lines of unknown keys as they were read. True when the file holds them.
bool WriteProgramSettings();
// Writes only when the saved values changed since reading: a folder without the file keeps
// without it.
bool WriteProgramSettingsIfChanged();

} // namespace quarrix
