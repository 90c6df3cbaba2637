#include "desktop/text_in_editor.h"

#include "core/address_password.h"
#include "core/atomic_file.h"
#include "core/desktop_port.h"
#include "core/text_window_port.h"
#include "platform/desktop_entries.h"
#include "platform/file_associations.h"
#include "platform/terminal_emulator.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace quarrix {

QString WithCrLfLineEnds(const QString& text) {
    QString converted;
    converted.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r')))
            converted += QLatin1Char('\r');
        converted += text[i];
    }
    return converted;
}

QString TextFileNameFor(const QString& title) {
    QString name;
    for (QChar c : title)
        name += (c == QLatin1Char('/') || c.unicode() < 0x20 || c.unicode() == 0x7f)
                    ? QLatin1Char('_')
                    : c;
    name = name.trimmed().left(100);
    if (name.isEmpty())
        name = QStringLiteral("無題");
    return name + QStringLiteral(".txt");
}

QString ShownTextFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/quarrix/texts");
}

void ClearShownTexts() {
    QDir(ShownTextFolder()).removeRecursively();
}

namespace {

// The file the editor opens, "" when it cannot be written.
QString writeTextFile(const QString& text, const QString& title) {
    // A folder of its own each time: two texts with one title never meet, and the editor keeps its
    // file after we return.
    QDir().mkpath(ShownTextFolder());
    QTemporaryDir folder(ShownTextFolder() + QStringLiteral("/XXXXXX"));
    folder.setAutoRemove(false);
    const QString path = folder.filePath(TextFileNameFor(title));
    if (!folder.isValid() || !WriteFileAtomically(path, WithCrLfLineEnds(text).toUtf8())) {
        std::fprintf(stderr, "cannot write the text to show: %s\n", path.toLocal8Bit().constData());
        return QString();
    }
    return path;
}

// The editor's command line for the file; empty when there is no editor that can show it.
QStringList editorCommand(const QString& path) {
    // The text editor itself: opening the file by its content could pick the browser for a page.
    const std::optional<DesktopEntry> editor =
        DefaultApplicationForType(QStringLiteral("text/plain"));
    const QString program = editor ? ResolveProgram(ProgramOfApplication(*editor)) : QString();
    if (program.isEmpty())
        return {};
    const QStringList arguments = ExecArgumentsFor(*editor, path);
    // Started without a terminal, a terminal program shows nothing.
    if (editor->terminal)
        return InTerminal(program, arguments);
    return QStringList{program} + arguments;
}

} // namespace

void ShowTextInNotepad(const QString& text, const QString& title) {
    // The title names the file and the window; a page's address in it shows without its password.
    const QString shownTitle = TextWithoutPasswords(title);
    const QString path = writeTextFile(text, shownTitle);
    const QStringList command = path.isEmpty() ? QStringList() : editorCommand(path);
    if (command.isEmpty() || desktopPort().startProgram(command.first(), command.mid(1)) == 0) {
        if (!path.isEmpty())
            QFile::remove(path);
        textWindowPort().showText(text, shownTitle);
    }
}

} // namespace quarrix
