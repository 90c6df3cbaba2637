#pragma once
// The outcome codes a per-site download gives files itself; the others come from the transfer and
// the capture.
namespace quarrix {

enum SiteCode : int {
    CodeComplete = 0,
    CodeCancelled = 1,
    CodeExists = 2,
    CodeNothing = 3,
    CodeCaptureSkipped = 4,
    CodeNotModified = 5, // an overwrite the server said is not needed
    CodeArchived = 6,    // the address is in the download archive, and the run passes those over
    CodeFailedDownload = -2,
    CodeNoFolder = -4,
    CodeOutsideSaveFolder = -6, // the save path would lie outside the save folder
    CodeWebPage = -7,           // a web page came where the link names a file
    CodeDiskFull = 61,
};

// After a file with this outcome the run takes no further file.
constexpr bool EndsTheRun(int code) {
    return code == CodeCancelled || code == CodeNoFolder || code == CodeDiskFull;
}

} // namespace quarrix
