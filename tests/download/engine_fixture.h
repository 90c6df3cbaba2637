#pragma once
// A main window for download runs: a URL list, a file list and the run's ports, with a program
// folder (log.txt) and a save folder of their own and a local web site to download from.
#include "capture/capture_port.h"
#include "core/app_settings.h"
#include "core/program_folder.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "core/text_file.h"
#include "core/transfer_parallelism.h"
#include "crawl/file_list_row.h"
#include "crawl/url_resolution.h"
#include "download/run_context.h"
#include "download/run_log.h"
#include "files/drive_table.h"
#include "support/file_bytes.h"
#include "support/readable_values.h"
#include "support/scripted_ports.h"
#include "support/test_server.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix::test {

// The log header of every entry under the fixture's clock.
inline const QByteArray kLogHeader = "-- 2011/05/10 04:30:07 ----\r\n";

// An entry of the log as bytes: the header, the text, three line breaks.
inline QByteArray logEntry(const QByteArray& text) {
    return kLogHeader + text + "\r\n\r\n\r\n";
}

// Captures recorded, answering with a code and writing a file when asked.
class ScriptedCapture final : public CapturePort {
public:
    ScriptedCapture() { setCapturePort(this); }
    ~ScriptedCapture() override { setCapturePort(nullptr); }
    int CaptureStream(const QString& url, const QString& saveFile) override {
        calls.append({url, saveFile});
        if (writeFile)
            plantFile(saveFile, "captured");
        if (onCapture)
            onCapture();
        return code;
    }
    QList<std::pair<QString, QString>> calls;
    int code = 0;
    bool writeFile = true;
    std::function<void()> onCapture;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(programDir.isValid());
        ASSERT_TRUE(saveDir.isValid());
        SetProgramFolderOverride(programDir.path());
        appSettings() = AppSettings{};
        appSettings().openFolder = 0;
        runState() = RunState{};
        runStatus() = RunStatus{};
        SetParallelTransfers(kDefaultParallelTransfers);
        ClearDriveTable();
        standby.setVisible(false);
        window.setFocus = [this](const QString& control) { focused.append(control); };
    }
    void TearDown() override {
        // What a run left to the background lands in this test's folder, not the next one's.
        FinishLogWrites();
        ClearDriveTable();
        SetProgramFolderOverride(QString());
        // Observers a test added hold on to the test, which is gone after this.
        runStatus() = RunStatus{};
    }

    // Adds a URL list row below the current one and makes it current.
    void addSite(const QString& description, const QString& root) {
        urlList.addRowBelow();
        EditControls& c = urlList.controls;
        c.txtDescription.setText(description);
        c.txtUrl_Root.setText(root);
        c.txtSavePath.setText(saveDir.path());
    }

    // A row of the file list for a file linked from `page`, as the crawl lists it.
    static FileListRow crawlRow(const QString& page, const QString& link) {
        const QString base = DirectoryOf(page);
        return CrawlFileRow("-", kNoFileSize, link, base, page, ResolveLink(base, link));
    }

    // Replaces the file list by rows for these links of the page, all selected.
    void listFiles(const QString& page, const QStringList& links) {
        QList<FileListRow> rows;
        for (const QString& link : links)
            rows.append(crawlRow(page, link));
        fileList.lstUrl_All.setRows(rows);
        fileList.lstUrl_All.setAllSelected(true);
    }

    QString saved(const QString& relative) const { return saveDir.filePath(relative); }
    QByteArray logBytes() const {
        FinishLogWrites();
        return fileBytes(RunLogPath());
    }
    QString logText() const {
        FinishLogWrites();
        return ReadTextFile(RunLogPath(), true);
    }
    QString mark(int row) const { return fileList.lstUrl_All.row(row)[FileRowMark]; }
    // Everything in the save folder, files and folders, relative and sorted.
    QStringList savedEntries() const {
        QStringList entries;
        QDir root(saveDir.path());
        QDirIterator it(saveDir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        for (int guard = 0; it.hasNext() && guard < 1000; ++guard)
            entries.append(root.relativeFilePath(it.next()));
        entries.sort();
        return entries;
    }

    QTemporaryDir programDir;
    QTemporaryDir saveDir;
    TestSite site;
    ScriptedMessages messages;
    FixedClock clock{QDateTime(QDate(2011, 5, 10), QTime(4, 30, 7))};
    CountingYield yields;
    RecordingDesktop desktop;
    UrlListModel urlList;
    FileList fileList;
    CheckControl standby{QStringLiteral("ChkStandby")};
    RunContext window{urlList, fileList, standby};
    QStringList focused;
};

} // namespace quarrix::test
