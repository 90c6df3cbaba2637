#include "crawl/date_controls.h"

#include "crawl/modified_date.h"
#include "sitelist/url_list_model.h"

namespace quarrix {

DateControls::DateControls(UrlListModel& urlList, FileList& fileList)
    : urlList_(urlList), fileList_(fileList) {
    lblBeforeDate.setToolTip(QStringLiteral("日本標準時"));
    lblDateEnable.setToolTip(QStringLiteral("協定世界時刻"));
    refreshDateFilter();
    urlList_.addObserver(this);
}

DateControls::~DateControls() {
    urlList_.removeObserver(this);
}

void DateControls::dateControlsChanged(const Control& control) {
    // The model has stored the row and shown or hidden the filter boxes already.
    const EditControls& c = urlList_.controls;
    if (&control == &c.cmbDate)
        refreshDateFilter();
    else if ((&control == &c.cmbBefore[0] || &control == &c.cmbBefore[1] ||
              &control == &c.txtFileFormat) &&
             !urlList_.fillingControls())
        BuildDateRows();
}

void DateControls::rowLoaded() {
    // A row in date-format mode has built its rows; another lists no dates, but the captions show
    // what its format gives.
    const EditControls& c = urlList_.controls;
    if (!c.dateFormatMode())
        showCaptions(DateRangeCaptions(c.cmbBefore[0].text(), c.cmbBefore[1].text(),
                                       c.txtFileFormat.text(), ClockTextNow(), LocalNow()));
}

void DateControls::showCaptions(const DateRows& built) {
    lblBeforeDate.setCaption(built.beforeDate);
    refreshDateFilter();
    lblFileFormat.setCaption(built.fileFormat);
}

void DateControls::refreshDateFilter() {
    const QString& days = urlList_.controls.cmbDate.text();
    frDateEnable.setVisible(DateFilterThresholdVisible(days));
    lblDateEnable.setCaption(DateFilterThresholdText(ClockTextNow(), days));
}

void DateControls::BuildDateRows() {
    // Filling the list is no edit of the row.
    const bool wasLoading = urlList_.LoadingRow();
    urlList_.setLoadingRow(true);
    const EditControls& c = urlList_.controls;
    const DateRows built =
        quarrix::BuildDateRows(c.cmbBefore[0].text(), c.cmbBefore[1].text(), c.txtFileFormat.text(),
                               ClockTextNow(), LocalNow());
    showCaptions(built);
    {
        FileListBox& box = fileList_.lstUrl_All;
        FileListBatch batch(box);
        box.setRows(built.rows);
        box.setAllSelected(true);
    }
    urlList_.setLoadingRow(wasLoading);
    urlList_.StoreEditsInRow();
}

} // namespace quarrix
