#pragma once
// The notification-area icon of an unattended run: while it exists the main window is hidden; a
// double click on it, or its menu's first entry, brings the window back. Its menu also cancels the
// run and closes the program. Where the desktop has no notification area the window stays
// minimised instead, so that the run can still be found.
#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace quarrix {

// The tooltip as the tray takes it: at most 63 bytes in code page 932, cut at a character.
QString TrayTipText(const QString& text);

class TrayIcon final : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QWidget* window);

    // What becomes of the window when the desktop has no notification area: hidden where nobody
    // could see it anyway (the offscreen platform), else minimised.
    enum class WithoutTray { Hide, Minimise };
    void setWithoutTray(WithoutTray choice) { withoutTray_ = choice; }

    bool exists() const { return exists_; }
    // AddTrayIcon: the icon with an empty tooltip; the window hides.
    void add();
    // RemoveTrayIcon: the icon goes; the window shows again in its normal state.
    void remove();
    // SetTrayTip.
    void setTip(const QString& text);
    const QString& tip() const { return tip_; }

    // The icon's menu: "ウィンドウを表示", "キャンセル" (while a run can be cancelled), "閉じる".
    QMenu* menu() const { return menu_; }

private:
    void buildMenu();

    QWidget* window_;
    QSystemTrayIcon* icon_ = nullptr;
    QMenu* menu_ = nullptr;
    WithoutTray withoutTray_;
    bool exists_ = false;
    QString tip_;
};

} // namespace quarrix
