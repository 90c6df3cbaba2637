#pragma once
// How many transfers a run keeps going at once, for the whole process: the download of a site and
// the header queries of a crawl. One gives the run one file after the other.
namespace quarrix {

inline constexpr int kDefaultParallelTransfers = 8;
// No server is asked for more at once than this, however many run in all.
inline constexpr int kParallelTransfersPerHost = 4;

int ParallelTransfers();
// At least 1.
void SetParallelTransfers(int total);

// The transfers one host gets at once: the per-host share, never more than the total.
int ParallelTransfersPerHost();

} // namespace quarrix
