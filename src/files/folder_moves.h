#pragma once
// Tells whether folders may have moved: each folder watched and every folder above it are watched
// for being moved, removed or replaced, and so asking costs one read of the watch instead of a
// look at where each folder lies. The system queues a change before the call that made it
// returns, so a change is seen by the next question.
#include <QByteArray>

namespace quarrix {

class FolderMoves {
public:
    FolderMoves();
    ~FolderMoves();
    FolderMoves(const FolderMoves&) = delete;
    FolderMoves& operator=(const FolderMoves&) = delete;

    // Watches the folder at the canonical path and each folder above it; false when the system
    // cannot (no watch left, a part of the path gone), and then nothing may be trusted of it.
    bool watch(const QByteArray& canonical);
    // The number of changes seen so far, any of them reason to look at every folder again; it
    // goes up with each question that finds one (or cannot tell). Asks the system once.
    quint64 changes();

private:
    int fd_;
    quint64 changes_ = 0;
};

} // namespace quarrix
