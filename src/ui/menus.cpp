/*
 * Menus are built from lists of MenuEntry values, which FillMenu turns into actions in list order.
 * BuildMenuBar fills three menus directly and registers their top-level actions with NamedWidgets,
 * while UrlListMenuEntries only returns its list for a caller to use.
 */
#include "ui/menus.h"

#include "ui/named_widgets.h"

#include <QMenu>
#include <QMenuBar>

namespace quarrix {

// Existing actions stay, so filling the same menu twice doubles its entries. An entry without a
// function is left unconnected, as calling an empty std::function would throw. The menu is the
// connection's context, so the connection ends with it.
void FillMenu(QMenu* menu, const QList<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
        // The caption alone decides: an entry with an empty caption becomes a separator, even if
        // it has a function.
        QAction* action =
            entry.caption.isEmpty() ? menu->addSeparator() : menu->addAction(entry.caption);
        action->setObjectName(entry.name);
        action->setEnabled(entry.enabled);
        // The default empty sequence means no shortcut.
        action->setShortcut(entry.shortcut);
        if (entry.action)
            QObject::connect(action, &QAction::triggered, menu, entry.action);
    }
}

// The keys of the desktops' file menus, written out: the standard key names give no Save As or
// Quit under some key schemes.
void BuildMenuBar(QMenuBar* bar, NamedWidgets& names, const MenuBarCommands& commands) {
    QMenu* file = bar->addMenu(QStringLiteral("ファイル"));
    FillMenu(file, {{QStringLiteral("mnuNew"), QStringLiteral("新規"), commands.mnuNew, true,
                     QKeySequence(Qt::CTRL | Qt::Key_N)},
                    {QStringLiteral("mnuOpen"), QStringLiteral("開く"), commands.mnuOpen, true,
                     QKeySequence(Qt::CTRL | Qt::Key_O)},
                    {QStringLiteral("mnuSave"), QStringLiteral("上書き保存"), commands.mnuSave,
                     true, QKeySequence(Qt::CTRL | Qt::Key_S)},
                    {QStringLiteral("mnuSaveAs"), QStringLiteral("名前を付けて保存"),
                     commands.mnuSaveAs, true, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
                    {QStringLiteral("mnuSpc"), QString()},
                    // It closes the program, not a document: the key that quits.
                    {QStringLiteral("mnuClose"), QStringLiteral("閉じる"), commands.mnuClose, true,
                     QKeySequence(Qt::CTRL | Qt::Key_Q)}});
    // The menu's own action is registered, so disabling "mnuFile" by name reaches the whole menu
    // rather than one entry.
    names.addMenu(QStringLiteral("mnuFile"), file->menuAction());

    QMenu* tool = bar->addMenu(QStringLiteral("ツール"));
    FillMenu(tool, {{QStringLiteral("mnuSetting"), QStringLiteral("設定"), commands.mnuSetting}});
    names.addMenu(QStringLiteral("mnuTool"), tool->menuAction());

    QMenu* help = bar->addMenu(QStringLiteral("ヘルプ"));
    FillMenu(help,
             {{QStringLiteral("mnuHelp"), QStringLiteral("ヘルプ"), commands.mnuHelp, true,
               QKeySequence(Qt::Key_F1)},
              {QStringLiteral("mnuVersion"), QStringLiteral("バージョン"), commands.mnuVersion}});
    // The top-level menu needs a name of its own, because "mnuHelp" already names the entry inside
    // it.
    names.addMenu(QStringLiteral("mnuHelpTop"), help->menuAction());
}

// The commands are copied into the entries, so the argument may go away afterwards. All entries
// start enabled and without shortcuts.
QList<MenuEntry> UrlListMenuEntries(const UrlListMenuCommands& commands) {
    return {
        {QStringLiteral("mnuContext_TargetUrl_OpenSite"), QStringLiteral("サイトを開く"),
         commands.openSite},
        {QStringLiteral("mnuContext_TargetUrl_Source"), QStringLiteral("ソース"), commands.source},
        {QStringLiteral("mnuContext_TargetUrl_Spc1"), QString()},
        {QStringLiteral("mnuContext_TargetUrl_Copy"), QStringLiteral("コピー"), commands.copy},
        {QStringLiteral("mnuContext_TargetUrl_Paste"), QStringLiteral("貼り付け"), commands.paste},
        {QStringLiteral("mnuContext_TargetUrl_Spc2"), QString()},
        {QStringLiteral("mnuContext_TargetUrl_Add"), QStringLiteral("追加（下）"),
         commands.addBelow},
        {QStringLiteral("mnuContext_TargetUrl_Delete"), QStringLiteral("削除"), commands.remove}};
}

} // namespace quarrix
