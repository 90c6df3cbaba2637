/*
 * Copies one row's values out of the edit controls, together with the time zone from the
 * application settings, into a value that later edits do not touch.
 */
#include "sitelist/site_settings.h"

#include "core/app_settings.h"
#include "core/numeric_value.h"
#include "sitelist/edit_controls.h"

namespace quarrix {

SiteSettings SiteSettingsOf(const EditControls& controls, const AppSettings& settings) {
    SiteSettings site;
    site.description = controls.txtDescription.text();
    site.root = controls.txtUrl_Root.text();
    site.subPattern = controls.cmbUrl_SubPattern.text();
    // The depth becomes a number here, while the days box stays text as typed.
    site.depth = NumericValue(controls.cmbDepth.text());
    site.filePattern = controls.cmbFilePattern.text();
    site.onlyInSite = controls.ChkOnlyInSite.checked();
    site.treeFolder = controls.ChkTreeFolder.checked();
    site.overwrite = controls.ChkOverWrite.checked();
    site.savePath = controls.txtSavePath.text();
    site.dateDays = controls.cmbDate.text();
    site.dateFilter = controls.ChkModify.checked();
    site.askServerDates = controls.ChkDispModify.checked();
    // The time zone comes from the application settings, not from the row's controls.
    site.gmtUse = settings.gmtUse;
    site.gmtDiff = settings.gmtDiff;
    return site;
}

} // namespace quarrix
