#pragma once
// How many transfers a run keeps going at once, for the whole process: the download of a site and
// the header queries of a crawl. One gives the run one file after the other.
namespace quarrix {

inline constexpr int kDefaultParallelTransfers = 8;
// No server is asked for more at once than this, unless the total is raised above twice as many.
inline constexpr int kParallelTransfersPerHost = 4;

int ParallelTransfers();
// At least 1.
void SetParallelTransfers(int total);

// The transfers one host gets at once: the per-host share, or half the total once that is more, and
// never more than the total. A list of one site can then be given as many connections as a user
// asks for, while the default stays polite.
int ParallelTransfersPerHost();

} // namespace quarrix
