#pragma once
// Everything the main window shows, as plain state: the URL list with the edit controls of its
// current row, the file list that belongs to that row with its date-format rows and generation,
// the clock, the completion box and the window title. The window mirrors it; the crawler
// and the download engine work on it.
#include "crawl/current_row_file_list.h"
#include "crawl/date_controls.h"
#include "crawl/file_list.h"
#include "crawl/file_list_generator.h"
#include "sitelist/clock_display.h"
#include "sitelist/url_list_model.h"

#include <functional>
#include <vector>

namespace quarrix {

class MainWindowModel final : private UrlListObserver, private ControlEvents {
public:
    MainWindowModel();
    ~MainWindowModel() override;
    MainWindowModel(const MainWindowModel&) = delete;
    MainWindowModel& operator=(const MainWindowModel&) = delete;

    UrlListModel urlList;
    FileList fileList;
    CurrentRowFileList currentRowFiles{urlList, fileList};
    DateControls dates{urlList, fileList};
    FileListGenerator generator{urlList, fileList};
    ClockDisplay clock;

    // The window title is the caption of frmMain.
    Label frmMain{QStringLiteral("frmMain")};
    // The completion box of a bulk run: its caption is the action, checked performs it.
    CheckControl ChkStandby{QStringLiteral("ChkStandby")};
    Button cmdDebug{QStringLiteral("cmdDebug")};

    // The developer's switch also shows the debug button.
    void setDebugMode(bool debug);

    // The title for the current list file.
    void showListCaption();

    // Views hear every change of the controls above and of the labels of the parts held here
    // (the edit controls report through the URL list's observers).
    void setControlListener(std::function<void(const Control&)> listener) {
        listener_ = std::move(listener);
    }

private:
    void urlListPathChanged() override;
    void valueChanged(Control& control) override;
    void stateChanged(const Control& control) override;

    std::vector<Control*> heard_;
    std::function<void(const Control&)> listener_;
};

} // namespace quarrix
