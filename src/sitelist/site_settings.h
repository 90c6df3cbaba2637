#pragma once
// The settings of one URL list row as a value, taken from the edit controls once when work on the
// row starts. A crawl or a download reads these and nothing else of the window: the run yields to
// the event loop, and the controls are only locked, not frozen, meanwhile.
#include <QString>

namespace quarrix {

class EditControls;
struct AppSettings;

struct SiteSettings {
    QString description;
    QString root;
    QString subPattern;
    double depth = 0; // the numeric value of the depth box
    QString filePattern;
    bool onlyInSite = false;
    bool treeFolder = false;
    bool overwrite = false;
    QString savePath;
    // The modified-date filter: the days box and its check boxes.
    QString dateDays;
    bool dateFilter = false;     // ChkModify
    bool askServerDates = false; // ChkDispModify
    // The time zone the clock and the listed times are in.
    int gmtUse = 0;
    int gmtDiff = 9;
};

SiteSettings SiteSettingsOf(const EditControls& controls, const AppSettings& settings);

} // namespace quarrix
