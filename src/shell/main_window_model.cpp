/*
 * Connects the window's parts: heard_ controls report to stateChanged, which passes them to the
 * one listener, and a new list path reported by the URL list retitles frmMain. The constructor
 * attaches and the destructor detaches through the same heard_ list, so a control added to it is
 * covered by both.
 */
#include "shell/main_window_model.h"

#include "shell/file_row_actions.h"

#include "core/debug_mode.h"
#include "sitelist/window_caption.h"

namespace quarrix {

MainWindowModel::MainWindowModel()
    : heard_{&frmMain,
             &ChkStandby,
             &cmdDebug,
             &clock.lblTimeLbl,
             &clock.lblTime,
             &fileList.lblUrl_All_Cnt,
             &dates.lblBeforeDate,
             &dates.lblFileFormat,
             &dates.frDateEnable,
             &dates.lblDateEnable} {
    fileList.setActions(DefaultFileRowActions());
    for (Control* control : heard_)
        control->setEvents(this);
    frmMain.setCaption(ProgramTitle());
    ChkStandby.setVisible(false);
    cmdDebug.setCaption(QStringLiteral("Debug"));
    cmdDebug.setVisible(false);
    urlList.addObserver(this);
}

MainWindowModel::~MainWindowModel() {
    urlList.removeObserver(this);
    // Members die in reverse order of declaration, listener_ before the controls, so a control
    // must be detached before it could report to a half-destroyed model.
    for (Control* control : heard_)
        control->setEvents(nullptr);
}

void MainWindowModel::setDebugMode(bool debug) {
    SetDebugMode(debug);
    cmdDebug.setVisible(debug);
}

void MainWindowModel::showListCaption() {
    frmMain.setCaption(MainWindowCaption(urlList.UrlListPath()));
}

void MainWindowModel::urlListPathChanged() {
    showListCaption();
}

void MainWindowModel::valueChanged(Control&) {}

void MainWindowModel::stateChanged(const Control& control) {
    if (listener_)
        listener_(control);
}

} // namespace quarrix
