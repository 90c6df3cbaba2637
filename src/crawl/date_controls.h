#pragma once
// The date controls of the current URL list row at work: the day range fills the file list with
// date-format URLs, and the date filter shows its threshold time.
#include "core/controls.h"
#include "crawl/date_format_urls.h"
#include "crawl/file_list.h"
#include "sitelist/url_list_observer.h"

namespace quarrix {

class UrlListModel;

class DateControls final : public UrlListObserver {
public:
    DateControls(UrlListModel& urlList, FileList& fileList);
    ~DateControls() override;
    DateControls(const DateControls&) = delete;
    DateControls& operator=(const DateControls&) = delete;

    // The day range as calendar dates, and the URL of its nearest day.
    Label lblBeforeDate{QStringLiteral("lblBeforeDate")};
    Label lblFileFormat{QStringLiteral("lblFileFormat")};
    // The filter's threshold time, shown while a day count is given.
    Frame frDateEnable{QStringLiteral("frDateEnable")};
    Label lblDateEnable{QStringLiteral("lblDateEnable")};

    // Replaces the file list with one selected row per day of the range, oldest first, and stores
    // the controls into the row.
    void BuildDateRows();
    // Shows the threshold of the date filter for the cmbDate text.
    void refreshDateFilter();

private:
    void dateControlsChanged(const Control& control) override;
    void rowLoaded() override;
    void showCaptions(const DateRows& built);

    UrlListModel& urlList_;
    FileList& fileList_;
};

} // namespace quarrix
