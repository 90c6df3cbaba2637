#pragma once
// The site frame (frSite): the edit controls of the current URL list row, the crawl and
// date-format frames, the save folder, the generation buttons and the file list.
#include "shell/main_window_model.h"
#include "ui/main_window_bindings.h"

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace quarrix {

class FileListView;

struct SiteArea {
    QWidget* frSite = nullptr;
    FileListView* lstUrl_All = nullptr;
    QLabel* lblUrl_All_Cnt = nullptr;
    QComboBox* cmbUrl_SubPattern = nullptr;
    QComboBox* cmbFilePattern = nullptr;
    QPushButton* cmdSavePath = nullptr;
    QLabel* lblSavePath = nullptr;
    QLabel* lblRegHelp = nullptr;
    QLabel* lblFormat = nullptr;
    QPushButton* cmdGo_All[2] = {nullptr, nullptr};
};

SiteArea BuildSiteArea(MainWindowModel& model, MainWindowBindings& bindings, NamedWidgets& names);

} // namespace quarrix
