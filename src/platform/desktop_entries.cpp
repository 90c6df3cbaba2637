/*
 * Turns the .desktop files of the XDG applications folders into DesktopEntry values and answers
 * questions about installed programs from them. readEntry parses one file; InstalledDesktopEntries
 * and FindDesktopEntry walk the folders in order of precedence and let the first file with an id
 * decide. A command line passes two stages: SplitExecValue cuts Exec into words while the file is
 * read, and ExecArgumentsFor fills in the field codes later, so a blank in a path cannot split an
 * argument. Nothing is cached, so each search reads the folders again.
 */
#include "platform/desktop_entries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace quarrix {
namespace {

// The escapes every string value of an entry may hold.
QString unescapeValue(const QString& value) {
    // One pass from left to right, so the result of one escape is not read as the start of
    // another: a\sb becomes "a b", while \\s becomes \s. An escape such as \" keeps its backslash,
    // which SplitExecValue needs to tell it from a closing quote. A lone backslash at the end
    // stays.
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            text += c;
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            text += QLatin1Char(' ');
            break;
        case 'n':
            text += QLatin1Char('\n');
            break;
        case 't':
            text += QLatin1Char('\t');
            break;
        case 'r':
            text += QLatin1Char('\r');
            break;
        default: // "\\" and escapes that belong to the Exec quoting stay for the next stage
            if (next != QLatin1Char('\\'))
                text += c;
            text += next;
        }
    }
    return text;
}

struct EntryFile {
    QString id;
    QString path;
};

// The .desktop files of one applications folder, by id.
QList<EntryFile> entryFilesIn(const QString& folder) {
    QList<EntryFile> files;
    const QDir root(folder);
    QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) {
        const QString path = it.next();
        QString id = root.relativeFilePath(path);
        // Subfolders become part of the id: kde/viewer.desktop gets the id kde-viewer.desktop.
        id.replace(QLatin1Char('/'), QLatin1Char('-'));
        files.append({id, path});
    }
    // QDirIterator promises no order. Sorting makes the result repeatable, which matters to
    // FindInstalledProgram because it takes the first entry that fits.
    std::sort(files.begin(), files.end(),
              [](const EntryFile& a, const EntryFile& b) { return a.id < b.id; });
    return files;
}

bool isApplication(const DesktopEntry& entry, const QString& type) {
    // A missing Type arrives here as an empty string and counts as an application.
    return !entry.hidden && (type.isEmpty() || type == QLatin1String("Application"));
}

std::optional<DesktopEntry> readEntry(const QString& file, QString* type) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    DesktopEntry entry;
    entry.file = file;
    bool inGroup = false;
    bool sawGroup = false;
    for (QString line : lines) {
        // Trimming also takes off the carriage return of files with CRLF line ends.
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header switches reading off, so the Name or Exec of a later action
            // group cannot replace the entry's own.
            inGroup = line == QLatin1String("[Desktop Entry]");
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Without "=" the index is -1, and with an empty key it is 0; neither line holds a
        // setting.
        if (equals <= 0)
            continue;
        // Keys must match in full, so a translated Name[de] is passed over. When a key comes twice
        // in the group, the later value wins.
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Name"))
            entry.name = unescapeValue(value);
        else if (key == QLatin1String("Icon"))
            entry.icon = unescapeValue(value);
        else if (key == QLatin1String("TryExec"))
            entry.tryExec = unescapeValue(value);
        else if (key == QLatin1String("Exec"))
            entry.exec = SplitExecValue(value);
        else if (key == QLatin1String("Hidden"))
            entry.hidden = value == QLatin1String("true");
        else if (key == QLatin1String("Terminal"))
            entry.terminal = value == QLatin1String("true");
        else if (key == QLatin1String("Type") && type)
            *type = value;
    }
    if (!sawGroup)
        return std::nullopt;
    return entry;
}

// Replaces the codes inside one word; tells whether one of them took the target.
QString expandWord(const QString& word, const DesktopEntry& entry, const QString& target,
                   bool* tookTarget) {
    // Inserted values are not scanned again, so a target called a%c.txt stays as it is. "100%%"
    // becomes "100%", and a single "%" at the end of the word is kept. tookTarget is set but not
    // cleared here, so the caller can collect the answer over several words.
    QString expanded;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i] != QLatin1Char('%') || i + 1 >= word.size()) {
            expanded += word[i];
            continue;
        }
        const QChar code = word[++i];
        switch (code.unicode()) {
        case 'f':
        case 'F':
        case 'u':
        case 'U':
        case '1':
            expanded += target;
            *tookTarget = true;
            break;
        case 'c':
            expanded += entry.name;
            break;
        case 'k':
            expanded += entry.file;
            break;
        case '%':
            expanded += QLatin1Char('%');
            break;
        default: // %d %D %n %N %v %m are no longer used; unknown codes are dropped too
            break;
        }
    }
    return expanded;
}

} // namespace

std::optional<DesktopEntry> ReadDesktopEntry(const QString& file) {
    return readEntry(file, nullptr);
}

QStringList SplitExecValue(const QString& value) {
    // The value's escapes are resolved before the quoting, so a backslash inside quotes is written
    // four times in the file: "a\\\\b" is "a\\b" after this line and ends as the word a\b.
    const QString text = unescapeValue(value);
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Only inside quotes does a backslash make the next character literal; outside them it
            // is an ordinary character.
            if (c == QLatin1Char('\\') && i + 1 < text.size()) {
                word += text[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            // The quote itself begins a word, so "" gives an empty argument instead of nothing.
            // Quotes may also open in mid-word: a"b c"d is the single word ab cd.
            inWord = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it to end it; text after an unclosed quote is also kept
    // here.
    if (inWord)
        words << word;
    return words;
}

QStringList ApplicationFolders() {
    QStringList folders;
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << QDir::cleanPath(data + QStringLiteral("/applications"));
    // The paths were cleaned first so that two spellings of one folder compare equal. The first
    // occurrence stays, which keeps the order of precedence.
    folders.removeDuplicates();
    return folders;
}

QList<DesktopEntry> InstalledDesktopEntries() {
    QList<DesktopEntry> entries;
    QSet<QString> seen;
    for (const QString& folder : ApplicationFolders()) {
        for (const EntryFile& file : entryFilesIn(folder)) {
            if (seen.contains(file.id))
                continue;
            // The id is marked before the file is read, so an entry that is hidden, unusable or
            // not an application still masks the same id in later folders.
            seen.insert(file.id);
            QString type;
            std::optional<DesktopEntry> entry = readEntry(file.path, &type);
            if (!entry || !isApplication(*entry, type))
                continue;
            entry->id = file.id;
            entries.append(*entry);
        }
    }
    return entries;
}

std::optional<DesktopEntry> FindDesktopEntry(const QString& id) {
    for (const QString& folder : ApplicationFolders()) {
        for (const EntryFile& file : entryFilesIn(folder)) {
            if (file.id != id)
                continue;
            QString type;
            // The first file with the id settles the search even when it is refused below; going
            // on to later folders would return entries that InstalledDesktopEntries leaves out.
            std::optional<DesktopEntry> entry = readEntry(file.path, &type);
            if (!entry || !isApplication(*entry, type))
                return std::nullopt;
            entry->id = file.id;
            return entry;
        }
    }
    return std::nullopt;
}

QString ResolveProgram(const QString& program) {
    if (program.isEmpty())
        return QString();
    const QFileInfo info(program);
    if (info.isAbsolute())
        return info.isFile() && info.isExecutable() ? program : QString();
    // Only bare names are looked up on PATH; a relative path such as bin/tool gives "".
    if (program.contains(QLatin1Char('/')))
        return QString();
    return QStandardPaths::findExecutable(program);
}

QString ProgramOfApplication(const DesktopEntry& application) {
    static const QStringList documentItself{QStringLiteral("%1"), QStringLiteral("%f"),
                                            QStringLiteral("%F"), QStringLiteral("%u"),
                                            QStringLiteral("%U")};
    // The default covers an entry without an Exec line, whose word list is empty.
    const QString word = application.exec.value(0, QString());
    if (word.isEmpty() || documentItself.contains(word))
        return QString();
    const QString resolved = ResolveProgram(word);
    return resolved.isEmpty() ? word : resolved;
}

QStringList ExecArgumentsFor(const DesktopEntry& entry, const QString& target) {
    QStringList arguments;
    bool tookTarget = false;
    // Word 0 is the program itself, which ProgramOfApplication deals with.
    for (qsizetype i = 1; i < entry.exec.size(); ++i) {
        const QString& word = entry.exec[i];
        // This code turns into two arguments, so it is handled here and only as a whole word;
        // inside a longer word expandWord drops it.
        if (word == QLatin1String("%i")) {
            if (!entry.icon.isEmpty())
                arguments << QStringLiteral("--icon") << entry.icon;
            continue;
        }
        // One word stays one argument whatever is put in: --open=%f with the target /tmp/a b gives
        // --open=/tmp/a b.
        const QString expanded = expandWord(word, entry, target, &tookTarget);
        // A word that was only a code for no value vanishes rather than leaving an empty argument.
        if (!expanded.isEmpty() || !word.startsWith(QLatin1Char('%')))
            arguments << expanded;
    }
    if (!tookTarget)
        arguments << target;
    return arguments;
}

std::optional<InstalledProgram> FindInstalledProgram(const QString& names) {
    QStringList beginnings = names.split(QLatin1Char(','));
    // Every display name begins with the empty string, so an empty piece, as in "Foo,,Bar", would
    // match the first entry. Blanks around a name are not removed and count in the comparison.
    beginnings.removeAll(QString());
    if (beginnings.isEmpty())
        return std::nullopt;
    for (const DesktopEntry& entry : InstalledDesktopEntries()) {
        const bool named = std::any_of(beginnings.begin(), beginnings.end(), [&](const QString& n) {
            return entry.name.startsWith(n, Qt::CaseInsensitive);
        });
        if (!named)
            continue;
        const QString declared =
            !entry.tryExec.isEmpty() ? entry.tryExec : entry.exec.value(0, QString());
        const QString program = ResolveProgram(declared);
        // A matching entry whose program is gone does not end the search; a later entry may still
        // fit.
        if (program.isEmpty())
            continue;
        return InstalledProgram{entry.name, program, QFileInfo(program).absolutePath()};
    }
    return std::nullopt;
}

QString FindUninstallString(const QString& names) {
    const std::optional<InstalledProgram> found = FindInstalledProgram(names);
    if (!found)
        return QString();
    // For example, /opt/My App/run is returned with quotes around it, and /usr/bin/run as it is.
    if (found->program.contains(QLatin1Char(' ')))
        return QLatin1Char('"') + found->program + QLatin1Char('"');
    return found->program;
}

} // namespace quarrix
