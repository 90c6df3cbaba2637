#include "desktop/text_in_editor.h"

#include "core/atomic_file.h"
#include "core/desktop_port.h"
#include "platform/desktop_entries.h"
#include "platform/file_associations.h"

#include <QDir>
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

void ShowTextInNotepad(const QString& text, const QString& title) {
    // A folder of its own each time: two texts with one title never meet, and the editor keeps its
    // file after we return.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quarrix-text-XXXXXX"));
    folder.setAutoRemove(false);
    const QString path = folder.filePath(TextFileNameFor(title));
    if (!folder.isValid() || !WriteFileAtomically(path, WithCrLfLineEnds(text).toUtf8())) {
        std::fprintf(stderr, "cannot write the text to show: %s\n", path.toLocal8Bit().constData());
        return;
    }
    // The text editor itself: opening the file by its content could pick the browser for a page.
    const std::optional<DesktopEntry> editor =
        DefaultApplicationForType(QStringLiteral("text/plain"));
    const QString program = editor ? ProgramOfApplication(*editor) : QString();
    if (program.isEmpty() ||
        desktopPort().startProgram(program, ExecArgumentsFor(*editor, path)) == 0)
        desktopPort().openUrl(path);
}

} // namespace quarrix
