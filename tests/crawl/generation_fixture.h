#pragma once
// A main window's worth of models for file-list generation: a URL list with one current row, the
// file list, the generator, and a local site to crawl. Ports are scripted; the clock stands still.
#include "core/app_settings.h"
#include "core/debug_mode.h"
#include "core/program_folder.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "crawl/current_row_file_list.h"
#include "crawl/date_controls.h"
#include "crawl/file_list_generator.h"
#include "crawl/file_list_row.h"
#include "sitelist/url_list_model.h"
#include "support/anchor_page.h"
#include "support/qt_printers.h"
#include "support/scripted_ports.h"
#include "support/test_server.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix::test {

// The first sub-URL preset: href, url or src values.
inline const QString kChildLinks = QStringLiteral("(?:href|url|src)=[\"']?(.+?)[\"' >]");

struct RowSettings {
    QString root = {};
    QString subPattern = kChildLinks;
    QString depth = QStringLiteral("1");
    QString filePattern = QStringLiteral(".mp3");
    bool onlyInSite = false;
    bool treeFolder = false; // mirror the site's folders
    bool dispModify = false; // ask the server for dates and sizes
    bool modify = false;     // the date filter
    QString date = {};
};

class GenerationFixture : public ::testing::Test {
protected:
    GenerationFixture() : clock(QDateTime(QDate(2011, 5, 10), QTime(21, 0, 0))) {
        SetProgramFolderOverride(folder.path());
        savedSettings = appSettings();
        runState().CancelRequested = false;
        SetDebugMode(false);
        generator.focusRequested = [this](const QString& name) { focused.append(name); };
    }
    ~GenerationFixture() override {
        runState().CancelRequested = false;
        SetDebugMode(false);
        appSettings() = savedSettings;
        SetProgramFolderOverride(QString());
    }

    // Adds a row, makes it current and types the settings into its controls.
    void useRow(const RowSettings& s) {
        urlList.addRowBelow();
        EditControls& c = urlList.controls;
        c.txtUrl_Root.setText(s.root);
        c.cmbUrl_SubPattern.setText(s.subPattern);
        c.cmbDepth.setText(s.depth);
        c.cmbFilePattern.setText(s.filePattern);
        c.ChkOnlyInSite.setChecked(s.onlyInSite);
        c.ChkTreeFolder.setChecked(s.treeFolder);
        c.ChkDispModify.setChecked(s.dispModify);
        c.ChkModify.setChecked(s.modify);
        c.cmbDate.setText(s.date);
    }

    int generate(ListMode mode = ListMode::Files) { return generator.GenerateList(mode); }

    // One field of every row, in list order.
    QStringList column(int position) const {
        QStringList values;
        for (const FileListRow& row : fileList.lstUrl_All.rows())
            values.append(row[position]);
        return values;
    }
    QStringList links() const { return column(FileRowLink); }

    QTemporaryDir folder;
    AppSettings savedSettings;
    ScriptedMessages messages;
    CountingYield yields;
    FixedClock clock;
    TestSite site;
    UrlListModel urlList;
    FileList fileList;
    CurrentRowFileList rowFiles{urlList, fileList};
    DateControls dates{urlList, fileList};
    FileListGenerator generator{urlList, fileList};
    QStringList focused;
};

} // namespace quarrix::test
