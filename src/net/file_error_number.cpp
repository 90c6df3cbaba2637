/*
 * Groups errno values by the kind of failure they report.
 */
#include "net/file_error_number.h"

#include <cerrno>

namespace quarrix {

int FileErrorNumber(int errnoValue) {
    switch (errnoValue) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return DiskFull;
    case ENOENT:
    case ENOTDIR:
        return PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
    case EBUSY:
        return PathFileAccessError;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        return BadFileName;
    case EMFILE:
    case ENFILE:
        return TooManyFiles;
    // Even 0 lands here and gives 57, so callers can keep 0 for "no error".
    default:
        return DeviceIoError;
    }
}

} // namespace quarrix
