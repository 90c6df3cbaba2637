#pragma once
// Where a file of the file list comes from and where it is saved.
#include "crawl/file_list_row.h"

#include <QString>

namespace quarrix {

// The address of a file row, from its seven fields: the absolute address when it lies below the
// page's base directory, else the link as written; a link that is not absolute is resolved against
// the base directory, or against the root URL when the row has none.
QString FileUrlOf(const FileListRow& row, const QString& rootUrl);

// The folder below the save folder that keeps a file's place on its site: its directory below the
// root ("" for the root's own directory), or "zz-External/" + host and path for a file elsewhere.
// Each segment between "/" becomes one folder name: segments that are empty, "." or ".." (blanks
// aside) are dropped and the characters of NameUnsafeCharacters become "_", so the result never
// leads out of the save folder.
QString TreeSubFolder(const QString& url, const QString& rootBase, const QString& rootUrl);

// The absolute save folder of a row: the save path with its volume name resolved, made absolute
// against the program's folder; "" when the save path cannot be read as a path.
QString SaveRootOf(const QString& savePath);

// The absolute save folder of a file: the save root, with the tree sub folder below it when asked
// for.
QString SaveFolderOf(const QString& url, const QString& savePath, bool treeFolder,
                     const QString& rootBase, const QString& rootUrl);

// The same from the save root already resolved (SaveRootOf), which a run resolves once.
QString SaveFolderIn(const QString& saveRoot, const QString& url, bool treeFolder,
                     const QString& rootBase, const QString& rootUrl);

// Whether a folder or file the download would make lies in the save root, as the file system
// reaches it (symbolic links followed).
bool LiesInSaveFolder(const QString& path, const QString& saveRoot);

// Whether a path names one of the files the program keeps in its folder (Conf.txt, quarrix.conf,
// log.txt, reglist.txt, cookies.txt, StreamGet.ini, the archive's files, a URL list's .dat), the
// folder compared by canonical path: a link of such a name in a save folder that is the program
// folder would replace what the program reads next, overwriting on or off.
bool IsProgramFile(const QString& path);

// Whether the download may write a file at the path: in the save root and none of the program's.
bool MaySaveFileAt(const QString& path, const QString& saveRoot);

// The name a file is saved under: the URL's last segment with "\" as "_"; "" when that is empty,
// "." or ".." (blanks aside), which name no file.
QString SaveFileNameOf(const QString& url);

// A name a server gives (Content-Disposition) made safe as every saved name: its last part after
// "/" or "\", control characters out, the characters of NameUnsafeCharacters as "_"; "" when
// nothing usable is left ("", ".", "..").
QString SafeServerFileName(const QString& name);

// Whether a link names a script rather than a file (download.php?id=3), so the server's name for
// the file says more than the link's.
bool NamesScript(const QString& url);

// The file-name prefix for a modified time: the time in the date picture; a text that is no date
// ("-") is used as it is.
QString DatePrefix(const QString& modified, const QString& picture);

} // namespace quarrix
