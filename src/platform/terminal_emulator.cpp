#include "platform/terminal_emulator.h"

#include "platform/desktop_entries.h"

#include <QList>

namespace quarrix {
namespace {

struct Terminal {
    const char* desktop; // XDG_CURRENT_DESKTOP's word for the desktop it comes with
    const char* program;
    const char* runOption; // what the command to run follows
};

// Each takes the command and its arguments as separate words after its option.
constexpr Terminal kTerminals[] = {
    {"", "x-terminal-emulator", "-e"}, {"GNOME", "gnome-terminal", "--"},
    {"KDE", "konsole", "-e"},          {"XFCE", "xfce4-terminal", "-x"},
    {"MATE", "mate-terminal", "-x"},   {"LXQt", "qterminal", "-e"},
    {"LXDE", "lxterminal", "-e"},      {"", "xterm", "-e"},
};

} // namespace

QStringList InTerminal(const QString& program, const QStringList& arguments) {
    const QStringList desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QList<const Terminal*> order;
    order.append(&kTerminals[0]);
    for (const Terminal& terminal : kTerminals) {
        if (*terminal.desktop && desktops.contains(QLatin1String(terminal.desktop)))
            order.append(&terminal);
    }
    for (const Terminal& terminal : kTerminals)
        order.append(&terminal);
    for (const Terminal* terminal : order) {
        const QString found = ResolveProgram(QLatin1String(terminal->program));
        if (!found.isEmpty())
            return QStringList{found, QLatin1String(terminal->runOption), program} + arguments;
    }
    return {};
}

} // namespace quarrix
