#pragma once
// What a run did, for whoever reads it after a night: the counts of each row and of the whole run,
// the addresses that failed and why, the times and the exit status. The end of a run without a
// display puts its line on stderr; with a report file set (--report FILE, "report" in
// quarrix.conf) the same goes there as JSON, written whole or not at all.
#include "download/run_tally.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace quarrix {

struct RowReport {
    QString description;
    QString root;
    RunTally tally;
};

struct RunReport {
    QDateTime started;
    QDateTime ended;
    qint64 startedMs = 0; // of the steady clock, for the time the run took
    qint64 elapsedMs = 0;
    QList<RowReport> rows;
    RunTally total;
    int exitStatus = 0;
};

// The process-wide report of the run in progress or the last one.
RunReport& runReport();

// A run starts: the report afresh, with its start time.
void StartRunReport();
// A row of the bulk run is over: what it added to the run's tally since `before`.
void AddRowReport(const QString& description, const QString& root, const RunTally& before);
// The run is over: its end time, the whole tally and the exit status the program ends with.
void EndRunReport(int exitStatus);

// The report as a JSON object (UTF-8, indented).
QByteArray RunReportJson(const RunReport& report);

// The report file the settings name, absolute; "" none.
QString ReportFilePath();

// At the end of an unattended run: the summary line on stderr when there is no display, and the
// report file when one is set. False when the file could not be written (stderr says so).
bool PublishRunReport(const QString& reportFile);

} // namespace quarrix
