#include "download/run_report.h"

#include "core/address_password.h"
#include "core/atomic_file.h"
#include "core/clock_port.h"
#include "core/program_folder.h"
#include "core/program_settings.h"
#include "core/run_status.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace quarrix {
namespace {

QString timeText(const QDateTime& time) {
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

QJsonObject countsOf(const RunTally& tally) {
    QJsonArray failures;
    for (const FailedAddress& failure : tally.failures)
        failures.append(QJsonObject{
            {QStringLiteral("address"), TextWithoutPasswords(failure.address)},
            {QStringLiteral("reason"), failure.reason},
            {QStringLiteral("outcome"),
             failure.notFound ? QStringLiteral("not found") : QStringLiteral("failed")},
        });
    return QJsonObject{
        {QStringLiteral("saved"), tally.saved},
        {QStringLiteral("skipped"), tally.skipped},
        {QStringLiteral("not_modified"), tally.notModified},
        {QStringLiteral("not_found"), tally.notFound},
        {QStringLiteral("failed"), tally.failed},
        {QStringLiteral("bytes"), double(tally.bytes)},
        {QStringLiteral("failures"), failures},
    };
}

} // namespace

RunReport& runReport() {
    static RunReport report;
    return report;
}

void StartRunReport() {
    RunReport& report = runReport();
    report = RunReport{};
    report.started = clockPort().localNow();
    report.startedMs = clockPort().steadyMs();
}

void AddRowReport(const QString& description, const QString& root, const RunTally& before) {
    runReport().rows.append({description, root, runTally().since(before)});
}

void EndRunReport(int exitStatus) {
    RunReport& report = runReport();
    report.ended = clockPort().localNow();
    report.elapsedMs = clockPort().steadyMs() - report.startedMs;
    report.total = runTally();
    report.exitStatus = exitStatus;
}

QByteArray RunReportJson(const RunReport& report) {
    QJsonArray rows;
    for (const RowReport& row : report.rows) {
        QJsonObject object = countsOf(row.tally);
        object.insert(QStringLiteral("description"), row.description);
        object.insert(QStringLiteral("root"), TextWithoutPasswords(row.root));
        rows.append(object);
    }
    const QJsonObject object{
        {QStringLiteral("started"), timeText(report.started)},
        {QStringLiteral("ended"), timeText(report.ended)},
        {QStringLiteral("seconds"), double(report.elapsedMs) / 1000.0},
        {QStringLiteral("rows"), rows},
        {QStringLiteral("total"), countsOf(report.total)},
        {QStringLiteral("exit_status"), report.exitStatus},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QString ReportFilePath() {
    const QString file = programSettings().reportFile.trimmed();
    return file.isEmpty() ? QString() : QDir(ProgramFolder()).absoluteFilePath(file);
}

bool PublishRunReport(const QString& reportFile) {
    const RunReport& report = runReport();
    EchoLine(RunSummaryLine(report.total, report.elapsedMs));
    if (reportFile.isEmpty() || WriteFileAtomically(reportFile, RunReportJson(report)))
        return true;
    std::fprintf(
        stderr, "%s\n",
        QStringLiteral("報告ファイルを書けません: %1").arg(reportFile).toLocal8Bit().constData());
    return false;
}

} // namespace quarrix
