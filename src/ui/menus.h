#pragma once
// The menu bar and the context menus of the main window, as tables of entries in their order.
#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class QMenu;
class QMenuBar;

namespace quarrix {

class NamedWidgets;

struct MenuEntry {
    QString name;
    QString caption; // "" for a separator
    std::function<void()> action = {};
    bool enabled = true;
    QKeySequence shortcut = {}; // shown beside the caption, which stays as it is
};

// Appends the entries to a menu; each action carries the entry's name.
void FillMenu(QMenu* menu, const QList<MenuEntry>& entries);

struct MenuBarCommands {
    std::function<void()> mnuNew, mnuOpen, mnuSave, mnuSaveAs, mnuClose;
    std::function<void()> mnuSetting;
    std::function<void()> mnuHelp, mnuVersion;
};

// "ファイル", "ツール" and "ヘルプ", registered as mnuFile, mnuTool and mnuHelpTop; the File
// commands and the help page answer the desktop's standard keys.
void BuildMenuBar(QMenuBar* bar, NamedWidgets& names, const MenuBarCommands& commands);

struct UrlListMenuCommands {
    std::function<void()> openSite, source, copy, paste, addBelow, remove;
};

// mnuContext_TargetUrl.
QList<MenuEntry> UrlListMenuEntries(const UrlListMenuCommands& commands);

} // namespace quarrix
