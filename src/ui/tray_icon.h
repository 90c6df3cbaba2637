#pragma once
// The notification-area icon of an unattended run: while it exists the main window is hidden; a
// double click on it brings the window back. Without a tray the window is hidden all the same.
#include <QObject>
#include <QString>

class QSystemTrayIcon;
class QWidget;

namespace quarrix {

// The tooltip as the tray takes it: at most 63 bytes in code page 932, cut at a character.
QString TrayTipText(const QString& text);

class TrayIcon final : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QWidget* window);

    bool exists() const { return exists_; }
    // AddTrayIcon: the icon with an empty tooltip; the window hides.
    void add();
    // RemoveTrayIcon: the icon goes; the window shows again in its normal state.
    void remove();
    // SetTrayTip.
    void setTip(const QString& text);
    const QString& tip() const { return tip_; }

private:
    QWidget* window_;
    QSystemTrayIcon* icon_ = nullptr;
    bool exists_ = false;
    QString tip_;
};

} // namespace quarrix
