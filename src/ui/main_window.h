#pragma once
// The main window frmMain: it shows the main window model and hands every input to it. Loading it
// starts the program (Form_Load), closing it ends the program.
#include "core/window_placement_port.h"
#include "shell/main_window_model.h"
#include "ui/main_window_bindings.h"
#include "ui/named_widgets.h"
#include "ui/window_commands.h"

#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace quarrix {

class TrayIcon;
struct SiteArea;
struct StatusArea;
struct UrlListArea;

class MainWindow final : public QMainWindow, public WindowPlacementPort, private UrlListObserver {
    Q_OBJECT
public:
    explicit MainWindow(MainWindowModel& model, QWidget* parent = nullptr);
    ~MainWindow() override;

    MainWindowModel& model() { return model_; }
    WindowCommands& commands() { return commands_; }
    // Widgets and menus by their control names.
    const NamedWidgets& names() const { return names_; }
    QWidget* control(const QString& name) const { return names_.widget(name); }

    // Start-up, from the program's command line (the arguments joined into one line).
    void Form_Load(const QString& commandLine);

    // The unattended countdown: one tick of Timer_AutoStart.
    void Timer_AutoStart_Timer();
    bool countdownRunning() const { return autoStart_.isActive(); }

    TrayIcon& trayIcon() { return *tray_; }

    // The open context menu, if any (menus pop up without blocking).
    QMenu* openContextMenu() const { return contextMenu_; }

    // True once closing has run to its end.
    bool closed() const { return closed_; }

    // Without a display: an unattended run closes the program when it ends, also without "quit".
    void setEndAfterUnattendedRun(bool end) { endAfterUnattendedRun_ = end; }

    // Closing when nobody may be there to answer (the program is being stopped): unsaved URL list
    // changes are not asked about, a run in progress is cancelled and unwinds first.
    void closeWithoutQuestions();

    // Shows the run status model again (the status model tells every window).
    void mirrorRunStatus();
    // Brings the views that follow a run at their own pace up to their models (for a picture).
    void catchUpViews();

    // WindowPlacementPort
    void placeWindow(QRect normal) override;
    QRect normalGeometry() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Links and URL list files dropped anywhere that takes no drop of its own.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildWindow();
    void connectCommands();
    void showControl(const Control& control);
    void popUp(QMenu* menu, QPoint globalPoint);
    void showUrlListMenu(QPoint globalPoint);
    void showFileListMenu(QPoint globalPoint);
    void openPatternEditor(ComboControl& combo, QWidget* widget);
    void cmdDebug_Click();
    // Drops change the list, so they wait while a run has it locked.
    bool takesDrop(const QMimeData* data) const;
    // Long work (a run, a generation) runs through here, so closing can wait for it to unwind.
    void runLong(const std::function<void()>& work);
    void startUnattendedRun();
    bool askToSaveBeforeClosing();
    void finishClosing();

    // UrlListObserver
    void controlChanged(const Control& control) override;
    void closeRequested() override;

    MainWindowModel& model_;
    WindowCommands commands_;
    NamedWidgets names_;
    MainWindowBindings bindings_;
    std::unique_ptr<UrlListArea> top_;
    std::unique_ptr<SiteArea> site_;
    std::unique_ptr<StatusArea> bottom_;
    TrayIcon* tray_;
    QTimer clock_;
    QTimer autoStart_;
    QPointer<QMenu> contextMenu_;
    int runDepth_ = 0;
    bool closePending_ = false;
    bool askBeforeClosing_ = true;
    bool closed_ = false;
    bool endAfterUnattendedRun_ = false;
    // The busy lock as the widgets show it.
    std::optional<QHash<QString, bool>> mirroredLock_;
    // The status area of a hidden window is brought up to date when the window is shown.
    bool statusBehind_ = false;
    // During a run the texts and bars of the status area follow at most this often.
    QTimer statusLater_;
    bool countdownEchoed_ = false;
};

} // namespace quarrix
