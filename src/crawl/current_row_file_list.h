#pragma once
// The file list belongs to the current URL list row: another row made current empties it, and the
// count under it follows once the row is loaded.
#include "crawl/file_list.h"
#include "sitelist/url_list_observer.h"

namespace quarrix {

class UrlListModel;

class CurrentRowFileList final : public UrlListObserver {
public:
    CurrentRowFileList(UrlListModel& urlList, FileList& fileList);
    ~CurrentRowFileList() override;
    CurrentRowFileList(const CurrentRowFileList&) = delete;
    CurrentRowFileList& operator=(const CurrentRowFileList&) = delete;

private:
    void fileListClearRequested() override;
    void rowLoaded() override;

    UrlListModel& urlList_;
    FileList& fileList_;
};

} // namespace quarrix
