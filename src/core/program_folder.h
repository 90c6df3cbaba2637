#pragma once
// The program's own folder, where Conf.txt, reglist.txt, log.txt and the other files live.
#include <QString>

namespace quarrix {

// The executable's folder when it holds a Conf.txt (portable use), else the application data folder
// (~/.local/share/Quarrix, moved by XDG_DATA_HOME). Created when missing. No trailing "/".
QString ProgramFolder();

// True when a file can be made in the folder: the settings and the log are written there.
bool FolderWritable(const QString& folder);

// The same choice for a given executable folder.
QString ProgramFolderFor(const QString& executableFolder);

// True when the choice would take the application data folder while neither HOME nor an absolute
// XDG_DATA_HOME says where it is: it would become /.local/share/Quarrix.
bool ProgramFolderLacksHome(const QString& executableFolder);

// While one lives, ProgramFolder gives the folder it found when made, without asking the disk
// again: a download works out every file's save folder against the program's folder. Nested holds
// keep the first one's folder.
class ProgramFolderHold {
public:
    ProgramFolderHold();
    ~ProgramFolderHold();
    ProgramFolderHold(const ProgramFolderHold&) = delete;
    ProgramFolderHold& operator=(const ProgramFolderHold&) = delete;
};

// Tests point the program at a folder of their own.
void SetProgramFolderOverride(const QString& folder); // empty: back to the usual folder

} // namespace quarrix
