/*
 * Observes the URL list for as long as it lives, emptying the file list on request and captioning
 * its count once a row is loaded.
 */
#include "crawl/current_row_file_list.h"

#include "sitelist/url_list_model.h"

namespace quarrix {

CurrentRowFileList::CurrentRowFileList(UrlListModel& urlList, FileList& fileList)
    : urlList_(urlList), fileList_(fileList) {
    urlList_.addObserver(this);
}

CurrentRowFileList::~CurrentRowFileList() {
    // The URL list must outlive this object, which still calls it here.
    urlList_.removeObserver(this);
}

void CurrentRowFileList::fileListClearRequested() {
    fileList_.lstUrl_All.clear();
}

void CurrentRowFileList::rowLoaded() {
    const FileListBox& box = fileList_.lstUrl_All;
    // An empty list gets a blank caption, not "0".
    fileList_.lblUrl_All_Cnt.setCaption(box.isEmpty() ? QString() : QString::number(box.count()));
}

} // namespace quarrix
