/*
 * Joins the main window's widgets to a model that it refers to but does not own. The constructor
 * builds the three areas, connects their commands, registers for the model's notices and then
 * pulls the starting state once; the destructor takes the registrations back. Model changes arrive
 * through showControl(), and run progress through mirrorRunStatus(), which holds back repaints of
 * the status area while a run works. Long commands go through runLong(), so that a close asked for
 * meanwhile is completed only after the outermost one returns.
 */
#include "ui/main_window.h"

#include "core/run_state.h"
#include "core/run_status.h"
#include "crawl/date_format_help.h"
#include "crawl/page_parsing_report.h"
#include "download/run_log.h"
#include "net/page_fetch.h"
#include "sitelist/save_folder.h"
#include "sitelist/url_list_drop.h"
#include "sitelist/url_list_file_commands.h"
#include "ui/file_list_view.h"
#include "ui/menus.h"
#include "ui/mouse_actions.h"
#include "ui/repaint_pacer.h"
#include "ui/report_window.h"
#include "ui/site_editor_area.h"
#include "ui/status_area.h"
#include "ui/tray_icon.h"
#include "ui/unseen_platform.h"
#include "ui/url_list_area.h"
#include "ui/url_list_view.h"

#include <QComboBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace quarrix {
namespace {

// The one list of windows that the status observer walks. A window adds itself at the end of its
// construction work and erases itself first thing in its destructor, so the pointers in it stay
// valid. Being a function static, the list exists from its first use.
std::vector<MainWindow*>& liveWindows() {
    static std::vector<MainWindow*> windows;
    return windows;
}

} // namespace

MainWindow::MainWindow(MainWindowModel& model, QWidget* parent)
    : QMainWindow(parent), model_(model), commands_(DefaultWindowCommands()), bindings_(names_),
      tray_(new TrayIcon(this)) {
    setObjectName(QStringLiteral("frmMain"));
    // The tray shows the window's icon; the program ships none of its own.
    WhenSeen(this, [this] { setWindowIcon(style()->standardIcon(QStyle::SP_DriveNetIcon)); });
    setAcceptDrops(true);
    bindings_.setBusyLock([](const QString& name) { return runStatus().isEnabled(name); });
    // This creates the areas that connectCommands() dereferences, so the two calls cannot be
    // swapped. The listeners come later still, because their notices are shown on these widgets.
    buildWindow();
    connectCommands();
    new RepaintPacer(this, [] { return runStatus().cancelVisible; });

    model_.urlList.addObserver(this);
    model_.setControlListener([this](const Control& control) { showControl(control); });
    // A name with no widget behind it is ignored.
    model_.generator.focusRequested = [this](const QString& name) {
        if (QWidget* widget = control(name))
            widget->setFocus();
    };
    liveWindows().push_back(this);
    // The initialiser of a function static runs once, so only the first window registers the
    // observer, however many are built. The lambda captures nothing and looks the windows up at
    // each notice, so it does not depend on that first window staying alive.
    static const bool observing = [] {
        // The status model keeps its observers for good, so one forwards to the windows alive.
        runStatus().addObserver([] {
            for (MainWindow* window : liveWindows())
                window->mirrorRunStatus();
        });
        return true;
    }();
    Q_UNUSED(observing);

    statusLater_.setSingleShot(true);
    statusLater_.setInterval(FileListView::kFollowIntervalMs);
    // The status may have changed many times since the timer started; one repaint shows the
    // latest. If the window was hidden meanwhile, the flag stays set and showEvent() does the
    // repaint.
    connect(&statusLater_, &QTimer::timeout, this, [this] {
        if (statusBehind_ && isVisible()) {
            bottom_->mirrorRunStatus();
            statusBehind_ = false;
        }
    });
    clock_.setInterval(100);
    connect(&clock_, &QTimer::timeout, this, [this] { model_.clock.tick(); });
    autoStart_.setInterval(1000);
    connect(&autoStart_, &QTimer::timeout, this, &MainWindow::Timer_AutoStart_Timer);

    // The listeners report changes only, so the title, the bound controls and the run status are
    // fetched once here.
    setWindowTitle(model_.frmMain.caption());
    bindings_.mirrorAll();
    mirrorRunStatus();
}

MainWindow::~MainWindow() {
    // The status observer is never removed, so leaving the list is what keeps it from calling a
    // destroyed window.
    std::erase(liveWindows(), this);
    model_.urlList.removeObserver(this);
    // The model can outlive the window, and both of these callbacks capture `this`.
    model_.setControlListener({});
    model_.generator.focusRequested = nullptr;
    // The port is cleared only when it still points here; one that another object has set since
    // then stays.
    if (&windowPlacementPort() == this)
        setWindowPlacementPort(nullptr);
}

void MainWindow::buildWindow() {
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(10, 4, 10, 10);
    top_ = std::make_unique<UrlListArea>(BuildUrlListArea(model_, bindings_, names_));
    site_ = std::make_unique<SiteArea>(BuildSiteArea(model_, bindings_, names_));
    bottom_ = std::make_unique<StatusArea>(BuildStatusArea(model_, bindings_, names_));
    layout->addWidget(top_->top);
    // The stretch of 1 gives extra height to the site area, while the areas above and below keep
    // theirs.
    layout->addWidget(site_->frSite, 1);
    layout->addWidget(bottom_->bottom);
    setCentralWidget(central);
    // The layout's own minimum: below it the controls would overlap.

    BuildMenuBar(menuBar(), names_,
                 {.mnuNew = [this] { NewUrlList(model_.urlList); },
                  .mnuOpen = [this] { OpenUrlList(model_.urlList); },
                  .mnuSave = [this] { SaveUrlList(model_.urlList); },
                  .mnuSaveAs = [this] { SaveUrlListAs(model_.urlList); },
                  .mnuClose = [this] { CloseUrlListWindow(model_.urlList); },
                  .mnuSetting = [this] { commands_.ShowSettingDialog(this); },
                  .mnuHelp = [this] { commands_.ShowHelpPage(); },
                  .mnuVersion = [this] { commands_.ShowAboutBox(this); }});
}

void MainWindow::connectCommands() {
    // The lambdas below capture these references by reference, which binds them to the model's own
    // objects and not to the local names. They stay valid after this method returns, for as long
    // as the model does.
    UrlListModel& list = model_.urlList;
    EditControls& c = list.controls;
    connect(top_->cmdOrder[0], &QPushButton::clicked, this, [&list] { list.moveCurrentRowUp(); });
    connect(top_->cmdOrder[1], &QPushButton::clicked, this, [&list] { list.moveCurrentRowDown(); });
    connect(top_->lstTargetUrl, &UrlListView::contextMenuWanted, this,
            &MainWindow::showUrlListMenu);
    connect(top_->lstTargetUrl, &UrlListView::rowDoubleClicked, this,
            [this, &c] { commands_.OpenInBrowserWindow(c.txtUrl_Root.text()); });

    connect(site_->cmdSavePath, &QPushButton::clicked, this,
            [&c] { ChooseSaveFolder(c.txtSavePath); });
    onDoubleClick(site_->lblSavePath, [&c] { OpenSaveFolder(c.txtSavePath); });
    onClick(site_->lblRegHelp, [this] { commands_.ShowPatternExamples(); });
    onClick(site_->lblFormat, [] { ShowDateFormatHelp(); });
    // The line edit inside the combo box receives the mouse events over the text, so the double
    // click is watched there. lineEdit() is null for a combo box that is not editable, so both
    // have to be editable by now.
    onDoubleClick(site_->cmbUrl_SubPattern->lineEdit(),
                  [this, &c] { openPatternEditor(c.cmbUrl_SubPattern, site_->cmbUrl_SubPattern); });
    onDoubleClick(site_->cmbFilePattern->lineEdit(),
                  [this, &c] { openPatternEditor(c.cmbFilePattern, site_->cmbFilePattern); });
    // The order matches the buttons: cmdGo_All[0] lists files, cmdGo_All[1] lists child pages.
    const ListMode modes[2] = {ListMode::Files, ListMode::ChildPages};
    for (int i = 0; i < 2; ++i) {
        // The mode is copied into the lambda because the array and the loop variable end with this
        // method.
        connect(site_->cmdGo_All[i], &QPushButton::clicked, this, [this, mode = modes[i]] {
            runLong([this, mode] { commands_.GenerateList(model_, mode); });
        });
    }
    connect(site_->lstUrl_All, &FileListView::contextMenuWanted, this,
            &MainWindow::showFileListMenu);
    connect(site_->lstUrl_All, &FileListView::rowDoubleClicked, this,
            [this, &c] { model_.fileList.PlayFileRow(c.txtUrl_Root.text()); });

    for (int i = 0; i < 2; ++i) {
        connect(bottom_->cmdAllDownload[i], &QPushButton::clicked, this,
                [this, i] { runLong([this, i] { commands_.cmdAllDownload_Click(model_, i); }); });
    }
    connect(bottom_->cmdLog, &QPushButton::clicked, this, [this] {
        ShowRunLog([this](const QString& text, const QString& title) {
            commands_.ShowTextInNotepad(text, title);
        });
    });
    connect(bottom_->cmdCancel, &QPushButton::clicked, this, [] { cmdCancel_Click(); });
    connect(bottom_->cmdClose, &QPushButton::clicked, this, [&list] { CloseUrlListWindow(list); });
    connect(bottom_->cmdDebug, &QPushButton::clicked, this, &MainWindow::cmdDebug_Click);
}

void MainWindow::controlChanged(const Control& control) {
    showControl(control);
}

void MainWindow::showControl(const Control& control) {
    // The form's own control stands for the window itself, so its caption becomes the title; other
    // controls go to their bound widgets.
    if (&control == &model_.frmMain)
        setWindowTitle(control.caption());
    else
        bindings_.mirror(control);
}

// Works in two parts. The enabled states are passed on only when the lock table differs from the
// one last mirrored, while the status area is either repainted at once or marked as behind for the
// timer or showEvent() to settle.
void MainWindow::mirrorRunStatus() {
    // The status changes with every file, the busy lock only when a run starts or ends.
    const QHash<QString, bool>& lock = runStatus().enabledStates();
    // mirroredLock_ is empty before the first call, so the first call always sets the controls.
    if (!mirroredLock_ || *mirroredLock_ != lock) {
        bindings_.mirrorAll();
        for (const QString& name : BusyControlNames()) {
            // Bound controls also follow their own enabled state; mirrorAll has set them.
            if (!bindings_.isBound(name))
                names_.setEnabled(name, runStatus().isEnabled(name));
        }
    }
    // Also when only rewritten alike: sharing the table again makes the next look a pointer's.
    mirroredLock_ = lock;
    // The run is over: the file list shows where it ended.
    if (!runStatus().cancelVisible)
        site_->lstUrl_All->catchUp();
    // Nobody reads a hidden window's status line, which a run changes several times a file; a
    // shown one is read at the pace a person reads, but Cancel comes and goes at once.
    const RunStatus& status = runStatus();
    // Three cases: with no run working, a visible window repaints at once; during a run it does so
    // only if the area's controls do not match the status; otherwise the repaint waits. A notice
    // that only changes the text in mid-run thus takes the else branch. Stopping the timer drops a
    // repaint that this one has made needless.
    if (isVisible() && (!status.cancelVisible || !bottom_->showsControlsOf(status))) {
        bottom_->mirrorRunStatus();
        statusBehind_ = false;
        statusLater_.stop();
    } else {
        statusBehind_ = true;
        // A running timer is not restarted. With a change every 5 ms, restarting would push the 40
        // ms deadline back each time and the status would not be repainted until the changes
        // paused.
        if (isVisible() && !statusLater_.isActive())
            statusLater_.start();
    }
}

void MainWindow::catchUpViews() {
    site_->lstUrl_All->catchUp();
}

void MainWindow::showEvent(QShowEvent* event) {
    // Changes made while the window was hidden only set the flag, so they are shown now, before
    // the window appears with old text.
    if (statusBehind_) {
        bottom_->mirrorRunStatus();
        statusBehind_ = false;
    }
    QMainWindow::showEvent(event);
}

// The single rule for all the drag events: the data must hold URLs or text, and the run status
// must leave frTop enabled. Null data is refused.
bool MainWindow::takesDrop(const QMimeData* data) const {
    return data && (data->hasUrls() || data->hasText()) &&
           runStatus().isEnabled(QStringLiteral("frTop"));
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (takesDrop(event->mimeData()))
        event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (takesDrop(event->mimeData()))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    // Asked again at the drop, since a run may have started after the drag entered the window.
    if (!takesDrop(data))
        return;
    event->acceptProposedAction();
    DropOnUrlList(model_.urlList, data->urls(), data->text());
}

void MainWindow::closeRequested() {
    close();
}

void MainWindow::popUp(QMenu* menu, QPoint globalPoint) {
    // At most one context menu is open; asking for another closes the earlier one first.
    if (contextMenu_)
        contextMenu_->close();
    contextMenu_ = menu;
    // popup() returns at once, while the menu is still open, so the menu lives on the heap and is
    // deleted when it closes. Without this, each right press would leave a menu behind as a child
    // of the window.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPoint);
}

void MainWindow::showUrlListMenu(QPoint globalPoint) {
    UrlListModel& list = model_.urlList;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuContext_TargetUrl"));
    FillMenu(menu, UrlListMenuEntries(
                       {.openSite =
                            [this, &list] {
                                // The row is checked when the entry is chosen, not when the menu
                                // is built, as the current row may be gone by then.
                                if (list.currentIndex() >= 0)
                                    commands_.OpenInBrowserWindow(list.controls.txtUrl_Root.text());
                            },
                        .source =
                            [this, &list] {
                                if (list.currentIndex() >= 0)
                                    commands_.ShowPageSource(list.controls.txtUrl_Root.text());
                            },
                        .copy = [&list] { list.copyCurrentRow(); },
                        .paste = [&list] { list.pasteIntoCurrentRow(); },
                        .addBelow = [&list] { list.addRowBelow(); },
                        .remove = [&list] { list.deleteCurrentRow(); }}));
    popUp(menu, globalPoint);
}

void MainWindow::showFileListMenu(QPoint globalPoint) {
    FileList& files = model_.fileList;
    // The play action copies this text when it captures `root`, so it uses the address as it was
    // when the menu opened.
    const QString& root = model_.urlList.controls.txtUrl_Root.text();
    // Actions are found by entry name. The file list decides which entries appear, in what order
    // and whether they are enabled; this table only says what each one does.
    const QHash<QString, std::function<void()>> actions = {
        {QStringLiteral("mnuSelectAll"), [&files] { files.lstUrl_All.setAllSelected(true); }},
        {QStringLiteral("mnuContext_List_Download_Kobetu"),
         [this] { runLong([this] { commands_.cmdAllDownload_Click(model_, 0); }); }},
        {QStringLiteral("mnuContext_List_Download_All"),
         [this] { runLong([this] { commands_.cmdAllDownload_Click(model_, 1); }); }},
        {QStringLiteral("mnuContext_List_OpenSite"), [&files] { files.OpenFileRowSite(); }},
        {QStringLiteral("mnuContext_List_OpenSource"),
         [this, &files] { runLong([&files] { files.OpenFileRowSource(); }); }},
        {QStringLiteral("mnuContext_List_Play"), [&files, root] { files.PlayFileRow(root); }},
        {QStringLiteral("mnuContext_List_Copy"), [&files] { files.CopySelectedRows(); }},
        {QStringLiteral("mnuContext_List_Search"),
         [this, &files] { commands_.ShowFindDialog(this, files); }},
        {QStringLiteral("mnuContext_List_Delete"), [&files] { files.DeleteFileRows(); }},
    };
    QList<MenuEntry> entries;
    // An entry whose name is not in the table gets an empty function, so a new entry in the file
    // list needs a matching line above.
    for (const FileListMenuEntry& entry : files.contextMenuEntries())
        entries.append({entry.name, entry.caption, actions.value(entry.name), entry.enabled});
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuContext_List"));
    FillMenu(menu, entries);
    popUp(menu, globalPoint);
}

void MainWindow::openPatternEditor(ComboControl& combo, QWidget* widget) {
    // The editor is told the pointer's position and the height of the combo box that was
    // double-clicked.
    commands_.OpenPatternEditor(combo, QCursor::pos(), widget->height());
}

void MainWindow::cmdDebug_Click() {
    const EditControls& c = model_.urlList.controls;
    // Copied before the fetch, so the report names the address that was requested even if the text
    // box changes meanwhile.
    const QString root = c.txtUrl_Root.text();
    QString text;
    QString finalUrl;
    int result = 0;
    // Capturing the locals by reference is sound because runLong() calls the work before it
    // returns. The result is printed and not tested, so a failed fetch still produces a report.
    runLong([&] { result = FetchPage(root, text, finalUrl, CancelledFromNow()); });
    const QString report =
        QStringLiteral("%1\nresult %2\n\n").arg(root).arg(result) +
        PageParsingReport(text, c.cmbUrl_SubPattern.text(), c.cmbFilePattern.text());
    ShowReportWindow(this, QStringLiteral("Debug"), report);
}

void MainWindow::runLong(const std::function<void()>& work) {
    // The depth counts work started inside other work. If a second command starts during a first,
    // the depth goes 1, 2, 1, 0.
    ++runDepth_;
    work();
    --runDepth_;
    // Only the outermost call sees 0. Finishing the close at depth 1 would tear the window down
    // while the outer work was still using it.
    if (runDepth_ == 0 && closePending_)
        finishClosing();
}

} // namespace quarrix
