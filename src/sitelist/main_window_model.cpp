/*
 * Keeps the labels and the file list in step with the URL list. Its notices rebuild the date rows,
 * refresh the filter threshold, clear or count the file list and retitle the window. In the other
 * direction, changes in the state of the own_ controls pass through stateChanged to the single
 * listener.
 */
#include "sitelist/main_window_model.h"

#include "core/app_settings.h"
#include "crawl/date_format_urls.h"
#include "crawl/modified_date.h"
#include "sitelist/window_caption.h"

namespace quarrix {

MainWindowModel::MainWindowModel()
    : own_{&frmMain,       &lblBeforeDate,
           &lblFileFormat, &frDateEnable,
           &lblDateEnable, &ChkStandby,
           &cmdDebug,      &clock.lblTimeLbl,
           &clock.lblTime, &fileList.lblUrl_All_Cnt} {
    for (Control* control : own_)
        control->setEvents(this);
    frmMain.setCaption(ProgramTitle());
    lblBeforeDate.setToolTip(QStringLiteral("日本標準時"));
    lblDateEnable.setToolTip(QStringLiteral("協定世界時刻"));
    frDateEnable.setVisible(false);
    ChkStandby.setVisible(false);
    cmdDebug.setCaption(QStringLiteral("Debug"));
    cmdDebug.setVisible(false);
    urlList.addObserver(this);
}

MainWindowModel::~MainWindowModel() {
    // Both links are cut before the members are destroyed, as listener_ goes before the controls
    // that could still report.
    urlList.removeObserver(this);
    for (Control* control : own_)
        control->setEvents(nullptr);
}

void MainWindowModel::setDebugMode(bool debug) {
    DebugMode = debug;
    cmdDebug.setVisible(debug);
}

void MainWindowModel::showListCaption() {
    frmMain.setCaption(MainWindowCaption(urlList.UrlListPath()));
}

DateValue MainWindowModel::clockNow() const {
    const AppSettings& settings = appSettings();
    // Reading the displayed text back gives the computations the clock's own zone and precision;
    // if it does not parse, local time stands in.
    return ParseDateText(ClockText(settings.gmtUse != 0, settings.gmtDiff)).value_or(LocalNow());
}

void MainWindowModel::BuildDateRows() {
    // The earlier flag is restored rather than cleared, so a call made during a row load does not
    // end that load's flag early.
    const bool wasLoading = urlList.LoadingRow();
    urlList.setLoadingRow(true);
    EditControls& c = urlList.controls;
    // The qualified name is needed because the member of the same name hides the free function.
    const DateRows built = quarrix::BuildDateRows(c.cmbBefore[0].text(), c.cmbBefore[1].text(),
                                                  c.txtFileFormat.text(), clockNow(), LocalNow());
    lblBeforeDate.setCaption(built.beforeDate);
    refreshDateFilter();
    lblFileFormat.setCaption(built.fileFormat);
    FileListBox& box = fileList.lstUrl_All;
    {
        // The inner scope ends the batch while the loading flag is still set.
        FileListBatch batch(box);
        box.setRows(built.rows);
        // Follows setRows so that the selection covers the new rows.
        box.setAllSelected(true);
    }
    urlList.setLoadingRow(wasLoading);
    // Runs after the flag has its earlier value again, so the store sees whether a row load is
    // really under way.
    urlList.StoreEditsInRow();
}

void MainWindowModel::refreshDateFilter() {
    const QString days = urlList.controls.cmbDate.text();
    frDateEnable.setVisible(DateFilterThresholdVisible(days));
    lblDateEnable.setCaption(DateFilterThresholdText(clockNow(), days));
}

void MainWindowModel::showFileCount() {
    const qsizetype rows = fileList.lstUrl_All.count();
    fileList.lblUrl_All_Cnt.setCaption(rows > 0 ? QString::number(rows) : QString());
}

void MainWindowModel::fileListClearRequested() {
    fileList.lstUrl_All.clear();
}

void MainWindowModel::dateControlsChanged(const Control& control) {
    const EditControls& c = urlList.controls;
    // Changes of the range or the URL format rebuild the rows; a new day count touches just the
    // threshold.
    if (&control == &c.cmbBefore[0] || &control == &c.cmbBefore[1] || &control == &c.txtFileFormat)
        BuildDateRows();
    else if (&control == &c.cmbDate)
        refreshDateFilter();
}

void MainWindowModel::rowLoaded() {
    showFileCount();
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
