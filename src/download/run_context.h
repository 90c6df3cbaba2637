#pragma once
// The parts of the main window a download run works on, and what it asks of the rest of the
// program. The window (or a test) owns the URL list and the file list and fills in the hooks; a
// hook left empty does nothing (BuildFileList then lists nothing).
#include "core/controls.h"
#include "crawl/file_list.h"
#include "sitelist/url_list_model.h"

#include <QString>
#include <functional>

namespace quarrix {

struct RunContext {
    RunContext(UrlListModel& urlList, FileList& fileList, CheckControl& ChkStandby)
        : urlList(urlList), fileList(fileList), ChkStandby(ChkStandby) {}
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    UrlListModel& urlList; // lstTargetUrl and the edit controls of its current row
    FileList& fileList;    // lstUrl_All and its count label

    // The completion check box of a bulk run; its caption names the action.
    CheckControl& ChkStandby;

    // txtUrl_RootBase: the root base address the latest file-list generation found.
    std::function<QString()> rootBase;
    // Generates the current row's file list (a GenerationResult); a bulk run counts a row that
    // could not be listed, or only in part, as failed.
    std::function<int(ListMode mode)> BuildFileList;
    // Moves the keyboard focus to a control, by its name ("lstTargetUrl", "lstUrl_All").
    std::function<void(const QString& control)> setFocus;
    // Shows a text in the text editor; the desktop's editor when empty.
    std::function<void(const QString& text, const QString& title)> showText;
    // Closes the program through its closing sequence; the URL list's close request when empty.
    std::function<void()> closeProgram;
};

// Runs the window's closing sequence.
inline void CloseProgram(RunContext& run) {
    if (run.closeProgram)
        run.closeProgram();
    else
        run.urlList.requestClose();
}

} // namespace quarrix
