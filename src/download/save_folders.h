#pragma once
// The folders one site run saves in. Each is opened, and the folder as opened is checked once by
// its canonical path to lie in the save folder; files are then made through its descriptor, so a
// link put on the way later cannot lead them out, and the next file in the folder costs one look
// instead of a walk down every segment.
#include "files/folder_descriptor.h"
#include "files/folder_moves.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace quarrix {

struct HeldFolder {
    std::shared_ptr<const FolderDescriptor> descriptor;
    QString canonical;
    QByteArray canonicalBytes; // as the system gives it, for the look at every file
};

class SaveFolders {
public:
    enum class Place { Inside, Outside, Unknown };

    // The existing folder at `path` when it lies in `saveRoot` (`place` Inside). Otherwise none:
    // Outside when it exists and lies elsewhere, Unknown when it does not open (missing, no
    // folder, no /proc), for the caller to decide by path.
    std::optional<HeldFolder> held(const QString& path, const QString& saveRoot, Place& place);
    // The canonical path of a held folder, "" when none is held there; asks no system call.
    QString knownCanonical(const QString& path) const;
    // A file was saved by path: the held folders' names are read again when next asked.
    void forgetNames() const;
    // SaveRootOf, resolved once a run: the program's folder is held through it.
    const QString& saveRootOf(const QString& savePath);

private:
    QString canonicalRoot(const QString& saveRoot);

    struct Held {
        HeldFolder folder;
        bool watched = false; // it and the folders above it are watched for moves
        // The moves' count when it was last found where it was held; none yet: never.
        quint64 checkedAt = ~quint64(0);
    };
    bool stillThere(Held& held);

    FolderMoves moves_;
    QHash<QString, Held> folders_;
    QHash<QString, QString> roots_;
    QHash<QString, QString> saveRoots_;
};

} // namespace quarrix
