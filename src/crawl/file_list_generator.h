#pragma once
// File-list generation for the current URL list row: the buttons "ファイルリスト生成" and
// "子URLリスト", and the list the bulk run builds before it downloads a row.
#include "core/controls.h"
#include "crawl/file_list.h"

#include <QString>
#include <functional>

namespace quarrix {

class UrlListModel;

// Results of a generation.
enum GenerationResult : int {
    GenerationDone = 0,    // also with an empty list, and after a cancel
    GenerationFailed = -1, // the list was emptied: the root page could not be read, or the file
                           // pattern failed on it
    // Listed, but not all that was asked: the sub-URL pattern failed on a page, or the URL format
    // gave a day no URL.
    GenerationIncomplete = 1,
    GenerationNothing = 2, // no current row, or no root URL
};

class FileListGenerator {
public:
    FileListGenerator(UrlListModel& urlList, FileList& fileList);
    FileListGenerator(const FileListGenerator&) = delete;
    FileListGenerator& operator=(const FileListGenerator&) = delete;

    // The root page's base as the last generation found it (hidden, read-only): the download
    // engine places tree folders with it.
    TextControl txtUrl_RootBase{QStringLiteral("txtUrl_RootBase")};

    // Where the keyboard focus goes after a message: "lstTargetUrl" or "txtUrl_Root".
    std::function<void(const QString& controlName)> focusRequested;

    // The button action: the status line, the Cancel button and the busy state around
    // BuildFileList; afterwards every row is selected.
    int GenerateList(ListMode mode);
    // Fills the file list from the current row's settings.
    int BuildFileList(ListMode mode);

    // Files the last generation passed over because a listed file had the same name.
    qsizetype hiddenDuplicates() const { return hiddenDuplicates_; }

private:
    int buildList(ListMode mode);
    // What the status line keeps when the listing is over: the files passed over for their name.
    QString endOfListingText() const;
    void requestFocus(const QString& controlName);

    UrlListModel& urlList_;
    FileList& fileList_;
    qsizetype hiddenDuplicates_ = 0;
};

} // namespace quarrix
