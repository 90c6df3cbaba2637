#pragma once
// The File menu of the main window on the URL list: 新規, 開く, 上書き保存, 名前を付けて保存,
// 閉じる.
#include "sitelist/url_list_model.h"

namespace quarrix {

// "新規": after confirming unsaved changes, a list of one new row. The new list is untitled, so a
// later save cannot overwrite the file that was open.
void NewUrlList(UrlListModel& model);

// "開く": after confirming unsaved changes, the list of a chosen file. A file that cannot be read
// is reported and changes nothing.
void OpenUrlList(UrlListModel& model);
// The same for a file already chosen (one dropped on the window).
void OpenUrlListFile(UrlListModel& model, const QString& path);

// "上書き保存": writes to the list's file, or asks for one when the list is untitled. True when the
// list was written; the changed mark is then cleared.
bool SaveUrlList(UrlListModel& model);

// Where the list dialogs start: the folder of the list open now, else of the list opened or saved
// last, else the user's documents folder.
QString UrlListDialogFolder(const UrlListModel& model);

// "名前を付けて保存": asks for a file (the list's own, or "無題.dat" in UrlListDialogFolder, is
// proposed) and writes the list there. True when it was written; the list then names that file.
bool SaveUrlListAs(UrlListModel& model);

// "閉じる" in the File menu and on the button.
void CloseUrlListWindow(UrlListModel& model);

} // namespace quarrix
