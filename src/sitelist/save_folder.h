#pragma once
// Choosing and opening the save folder of a row (also the default save folder of the settings).
#include "core/controls.h"

#include <optional>

namespace quarrix {

// "Quarrix" in the user's download folder (XDG_DOWNLOAD_DIR of user-dirs.dirs, else ~/Downloads).
QString UserDownloadFolder();

// The save folder a new row gets: the settings' default save path, else UserDownloadFolder(), so
// that files do not land in the hidden program folder.
QString NewRowSaveFolder();

// Where the folder chooser starts for a typed save folder: the folder made absolute against the
// program's folder.
QString SaveFolderChooserStart(const QString& typed);

// A chosen folder as a save folder text: relative to the program's folder where possible, without
// a trailing separator unless it is a root.
QString SaveFolderText(const QString& chosen);

// Shows the folder chooser "保存フォルダの指定" for the typed folder; the new text, or nothing
// when the chooser was cancelled.
std::optional<QString> AskSaveFolder(const QString& typed);

// The folder button: puts the chosen folder into the box (which stores the row).
void ChooseSaveFolder(TextControl& savePath);

// A double click on "ファイル保存先": the folder in the file manager.
bool OpenSaveFolder(const TextControl& savePath);

} // namespace quarrix
