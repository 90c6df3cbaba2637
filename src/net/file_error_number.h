#pragma once
// The run-time error numbers that file failures are reported as.
namespace quarrix {

enum FileErrorNumbers : int {
    BadFileName = 52,
    DeviceIoError = 57,
    DiskFull = 61,
    TooManyFiles = 67,
    PathFileAccessError = 75,
    PathNotFound = 76,
};

// The error number for a failed system call's errno; never 0.
int FileErrorNumber(int errnoValue);

} // namespace quarrix
