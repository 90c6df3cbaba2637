/*
 * Connects a download window to a file list generator through two callbacks. They hold the
 * generator by reference, so it must outlive them.
 */
#include "download/download_window.h"

#include "crawl/file_list_generator.h"

namespace quarrix {

void UseFileListGenerator(DownloadWindow& window, FileListGenerator& generator) {
    window.BuildFileList = [&generator](ListMode mode) { return generator.BuildFileList(mode); };
    window.rootBase = [&generator] { return generator.txtUrl_RootBase.text(); };
}

} // namespace quarrix
