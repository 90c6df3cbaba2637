#pragma once
// Everything the main window shows, as plain state: the URL list with the edit controls of its
// current row, the file list, the clock, the date-format previews, the completion box and the
// window title. The window mirrors it; the crawler and the download engine work on it.
#include "core/date_value.h"
#include "crawl/file_list.h"
#include "sitelist/clock_display.h"
#include "sitelist/url_list_model.h"

#include <array>
#include <functional>

namespace quarrix {

class MainWindowModel final : private UrlListObserver, private ControlEvents {
public:
    MainWindowModel();
    ~MainWindowModel() override;
    MainWindowModel(const MainWindowModel&) = delete;
    MainWindowModel& operator=(const MainWindowModel&) = delete;

    UrlListModel urlList;
    FileList fileList;
    ClockDisplay clock;

    // The window title is the caption of frmMain.
    Label frmMain{QStringLiteral("frmMain")};
    // The date-format mode's range as dates and the expanded URL of its nearest day.
    Label lblBeforeDate{QStringLiteral("lblBeforeDate")};
    Label lblFileFormat{QStringLiteral("lblFileFormat")};
    // The modified-date filter's threshold and the frame that shows it.
    Frame frDateEnable{QStringLiteral("frDateEnable")};
    Label lblDateEnable{QStringLiteral("lblDateEnable")};
    // The completion box of a bulk run: its caption is the action, checked performs it.
    CheckControl ChkStandby{QStringLiteral("ChkStandby")};
    Button cmdDebug{QStringLiteral("cmdDebug")};

    bool DebugMode = false;
    void setDebugMode(bool debug);

    // The controls above, for views.
    const std::array<Control*, 10>& controls() const { return own_; }

    // The title for the current list file.
    void showListCaption();

    // "Now" of every date computation: the clock's time, local or GMT as the settings say.
    DateValue clockNow() const;

    // The date-format rows of the current row's range, as the day-range boxes and the URL format
    // give them; the file list then holds exactly those rows, all selected.
    void BuildDateRows();
    // The modified-date filter's threshold after a change of its day count.
    void refreshDateFilter();
    // The count label: the number of file-list rows, "" for an empty list.
    void showFileCount();

    // Views hear every change of these controls' state (and of the edit controls' through the URL
    // list's observers).
    void setControlListener(std::function<void(const Control&)> listener) {
        listener_ = std::move(listener);
    }

private:
    void fileListClearRequested() override;
    void dateControlsChanged(const Control& control) override;
    void rowLoaded() override;
    void urlListPathChanged() override;
    void valueChanged(Control& control) override;
    void stateChanged(const Control& control) override;

    std::array<Control*, 10> own_;
    std::function<void(const Control&)> listener_;
};

} // namespace quarrix
