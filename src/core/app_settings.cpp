/*
 * Holds the process-wide settings and moves them between memory and Conf.txt. The table kKeys ties
 * each file key to a member and drives both directions: reading looks up a line's key in it,
 * writing walks it in order. Window values are checked strictly and reported, while other numbers
 * are taken leniently. The window rectangle passes through the placement port: reading hands it
 * over, and writing fetches it afresh, overwriting the four form members.
 */
#include "core/app_settings.h"

#include "core/numeric_value.h"
#include "core/program_folder.h"
#include "core/space_trim.h"
#include "core/text_file.h"
#include "core/window_placement_port.h"

#include <QFileInfo>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <limits>
#include <optional>

namespace quarrix {
namespace {

enum class Kind { Window, Number, Text };

// One row of the key table. Kind decides which member pointer is used: `text` for Text, `number`
// for the other two; the unused one is null. A row whose kind and pointer disagree would
// dereference null.
struct SettingKey {
    const char* key;
    Kind kind;
    int AppSettings::*number;
    QString AppSettings::*text;
};

// File order.
const SettingKey kKeys[] = {
    {"form left", Kind::Window, &AppSettings::formLeft, nullptr},
    {"form top", Kind::Window, &AppSettings::formTop, nullptr},
    {"form right", Kind::Window, &AppSettings::formRight, nullptr},
    {"form bottom", Kind::Window, &AppSettings::formBottom, nullptr},
    {"default save path", Kind::Text, nullptr, &AppSettings::defaultSavePath},
    {"open folder", Kind::Number, &AppSettings::openFolder, nullptr},
    {"vlc show", Kind::Number, &AppSettings::vlcShow, nullptr},
    {"GMT use", Kind::Number, &AppSettings::gmtUse, nullptr},
    {"GMT diff", Kind::Number, &AppSettings::gmtDiff, nullptr},
    {"vlc wma to mp3", Kind::Number, &AppSettings::vlcWmaToMp3, nullptr},
    {"streaming tool", Kind::Number, &AppSettings::streamingTool, nullptr},
    {"auto close", Kind::Number, &AppSettings::autoClose, nullptr},
    {"add date", Kind::Number, &AppSettings::addDate, nullptr},
    {"add date format", Kind::Text, nullptr, &AppSettings::addDateFormat},
};

const QString kSplit = QStringLiteral(" = ");
const QString kTypeMismatch = QStringLiteral("13 型が一致しません。");
const QString kOverflow = QStringLiteral("6 オーバーフローしました。");

// ASCII digits only; QChar::isDigit would also accept digits of other scripts.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A decimal number and nothing else but spaces around it: "12", "-3", "12.5", "1e3".
bool isPlainNumber(const QString& text) {
    const QString t = TrimSpaces(text);
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    // Counts digits on both sides of the point together, so "5." and ".5" pass while "." and "-"
    // fail.
    qsizetype digits = 0;
    for (; i < t.size() && isDigit(t[i]); ++i)
        ++digits;
    if (i < t.size() && t[i] == u'.')
        for (++i; i < t.size() && isDigit(t[i]); ++i)
            ++digits;
    if (digits == 0)
        return false;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        const qsizetype exponentStart = i;
        while (i < t.size() && isDigit(t[i]))
            ++i;
        // An exponent mark needs at least one digit after it: "1e3" passes, "1e" and "1e+" do not.
        if (i == exponentStart)
            return false;
    }
    return i == t.size();
}

// A window key: a whole 32-bit number (a fraction rounds half to even), else the start-up error
// text.
std::optional<int> windowNumber(const QString& value, QString* error) {
    bool ok = false;
    const double number = isPlainNumber(value) ? TrimSpaces(value).toDouble(&ok) : 0;
    if (!ok) {
        *error = kTypeMismatch;
        return std::nullopt;
    }
    // Ties go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. The range is tested
    // after rounding, so 2147483647.5 becomes 2147483648 and counts as an overflow.
    const qint64 whole = RoundHalfEven(number);
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) {
        *error = kOverflow;
        return std::nullopt;
    }
    return int(whole);
}

// Out-of-range values stick to the nearest limit: 3000000000 becomes 2147483647.
int clampToInt(qint64 value) {
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

// The other numbers: the leading number, held to the range of the setting's type.
int leadingNumber(const QString& value) {
    return clampToInt(WholeNumericValue(value));
}

// Applies one line; a bad window value is reported in `error` and leaves the setting as it was.
void readLine(AppSettings& settings, const QString& line, QString* error) {
    const QStringList parts = line.split(kSplit);
    // The separator includes its blanks, so "form left=130" stays in one part and is passed over
    // without an error, as is a blank line. "add date format = " has two parts and sets an empty
    // text.
    if (parts.size() != 2)
        return;
    const QString key = TrimSpaces(parts[0]).toLower();
    // Only leading spaces go; trailing ones may belong to a text value.
    const QString value = TrimLeadingSpaces(parts[1]);
    for (const SettingKey& entry : kKeys) {
        // Both sides are lowered, so the key's case in the file does not matter. When a key occurs
        // twice, the later line is applied over the earlier one.
        if (QString::fromLatin1(entry.key).toLower() != key)
            continue;
        switch (entry.kind) {
        case Kind::Window:
            if (auto number = windowNumber(value, error))
                settings.*entry.number = *number;
            break;
        case Kind::Number:
            settings.*entry.number = leadingNumber(value);
            break;
        case Kind::Text:
            settings.*entry.text = value;
            break;
        }
        return;
    }
}

} // namespace

AppSettings& appSettings() {
    static AppSettings settings;
    return settings;
}

QString SettingsFilePath() {
    return ProgramFolder() + QStringLiteral("/Conf.txt");
}

bool ReadSettings(QString* error) {
    AppSettings& settings = appSettings();
    // Starting from the defaults keeps values of an earlier read from surviving when their key is
    // absent from the file.
    settings = AppSettings();
    QString firstError;
    const QString path = SettingsFilePath();
    if (QFileInfo(path).isFile()) {
        // A file that cannot be read counts as empty: the defaults stay and no error is reported.
        const QStringList lines = ReadTextLines(path).value_or(QStringList());
        for (const QString& line : lines) {
            QString lineError;
            readLine(settings, line, &lineError);
            // Later errors are dropped, but their lines are still processed and the good ones
            // applied.
            if (firstError.isEmpty())
                firstError = lineError;
        }
    }
    // Corner to corner: any four values from the file make a rectangle without overflowing.
    windowPlacementPort().placeWindow(QRect(QPoint(settings.formLeft, settings.formTop),
                                            QPoint(clampToInt(qint64(settings.formRight) - 1),
                                                   clampToInt(qint64(settings.formBottom) - 1))));
    if (error)
        *error = firstError;
    return !firstError.isEmpty();
}

bool WriteSettings() {
    AppSettings& settings = appSettings();
    const QRect normal = windowPlacementPort().normalGeometry();
    settings.formLeft = normal.x();
    settings.formTop = normal.y();
    // QRect::right() is the last pixel inside, while the setting is the edge after it: 811 is
    // stored as 812, and ReadSettings subtracts the 1 again. The sum is made in 64 bits because
    // adding to the largest int would overflow.
    settings.formRight = clampToInt(qint64(normal.right()) + 1);
    settings.formBottom = clampToInt(qint64(normal.bottom()) + 1);
    QStringList lines;
    for (const SettingKey& entry : kKeys) {
        const QString value = entry.kind == Kind::Text ? settings.*entry.text
                                                       : QString::number(settings.*entry.number);
        lines.append(QString::fromLatin1(entry.key) + kSplit + value);
    }
    return !WriteTextLines(SettingsFilePath(), lines);
}

} // namespace quarrix
