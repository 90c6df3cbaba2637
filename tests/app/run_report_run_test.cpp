// The report of an unattended run: the counts line on stderr, and with --report (or "report" in
// quarrix.conf) the same as JSON, per row and in total, with the failed addresses and why.
#include "program_process.h"
#include "support/qt_printers.h"
#include "support/test_server.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// The two rows are chosen so that saved, not found and failed files all occur, with sizes that
// tell the rows apart in the sums.
class RunReportRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The good row saves 1000 + 234 = 1234 bytes. Of the bad row only ok.mp3 counts, with 66,
        // which makes 1300 in total: gone.mp3 is a 404, and x.mp3 is answered with an HTML page.
        site.page(u"/good/"_s, u"<a href=\"a.mp3\">a</a> <a href=\"b.mp3\">b</a>"_s)
            .file(u"/good/a.mp3"_s, QByteArray(1000, 'a'))
            .file(u"/good/b.mp3"_s, QByteArray(234, 'b'))
            .page(u"/bad/"_s, u"<a href=\"gone.mp3\">g</a> <a href=\"x.mp3\">x</a> "
                              u"<a href=\"ok.mp3\">o</a>"_s)
            .status(u"/bad/gone.mp3"_s, 404)
            .file(u"/bad/x.mp3"_s, "<html><body>sign in", {.contentType = "text/html"})
            .file(u"/bad/ok.mp3"_s, QByteArray(66, 'o'));
        home.writeText(u"list.dat"_s,
                       u"1 description = 良い行\r\n1 root = %1\r\n1 file_pattern = .mp3\r\n"
                       u"1 depth = 1\r\n1 save_path = dl1\r\n\r\n"
                       u"2 description = 悪い行\r\n2 root = %2\r\n2 file_pattern = .mp3\r\n"
                       u"2 depth = 1\r\n2 save_path = dl2\r\n"_s.arg(site.url(u"/good/"_s),
                                                                     site.url(u"/bad/"_s)));
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. If the file is
    // absent or is not JSON, the test fails and goes on with an empty object.
    QJsonObject readReport(const QString& path) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(BytesOf(path), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        EXPECT_TRUE(document.isObject());
        return document.object();
    }

    ProgramHome home;
    TestSite site;
};

TEST_F(RunReportRunTest, TheReportFileHoldsEachRowTheTotalAndTheFailures) {
    const QString reportPath = home.path(u"reports/night.json"_s);
    // The folder is made before the run, so the test does not depend on the program creating it.
    ASSERT_TRUE(QDir().mkpath(home.path(u"reports"_s)));
    // The second of slack allows for times written without fractions: a start at 10:00:05.7 may
    // read back as 10:00:05, which would lie before an exact "before".
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const ProgramEnd end = RunProgram(home.environment(), {u"--report"_s, reportPath, u"-f"_s,
                                                           home.path(u"list.dat"_s), u"-a"_s});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 1) << end.errors.constData();

    // One line with the counts, also without --report.
    EXPECT_TRUE(
        end.errors.contains(u"結果: 保存 3 件　スキップ 0 件　未変更 0 件　見つからず 1 件　"
                            u"失敗 1 件　1,300 バイト　"_s.toLocal8Bit()))
        << end.errors.constData();

    const QJsonObject report = readReport(reportPath);
    // The default of -1 here and below makes an absent or non-numeric entry fail, also where 0 is
    // the expected value.
    EXPECT_EQ(report["exit_status"].toInt(-1), 1);
    const QDateTime started = QDateTime::fromString(report["started"].toString(), Qt::ISODate);
    const QDateTime ended = QDateTime::fromString(report["ended"].toString(), Qt::ISODate);
    ASSERT_TRUE(started.isValid()) << report["started"].toString().toStdString();
    EXPECT_GE(started, before);
    EXPECT_GE(ended, started);
    EXPECT_LE(ended, QDateTime::currentDateTime().addSecs(1));
    EXPECT_GE(report["seconds"].toDouble(-1), 0);

    // The totals are the sums of both rows: 2 + 1 saved, and one file each not found and failed,
    // both from the bad row.
    const QJsonObject total = report["total"].toObject();
    EXPECT_EQ(total["saved"].toInt(-1), 3);
    EXPECT_EQ(total["skipped"].toInt(-1), 0);
    EXPECT_EQ(total["not_modified"].toInt(-1), 0);
    EXPECT_EQ(total["not_found"].toInt(-1), 1);
    EXPECT_EQ(total["failed"].toInt(-1), 1);
    EXPECT_EQ(total["bytes"].toInteger(-1), 1300);

    const QJsonArray rows = report["rows"].toArray();
    // The size is asserted because the elements are read by index next, in the order of the list.
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject good = rows[0].toObject();
    EXPECT_EQ(good["description"].toString(), u"良い行"_s);
    EXPECT_EQ(good["root"].toString(), site.url(u"/good/"_s));
    EXPECT_EQ(good["saved"].toInt(-1), 2);
    EXPECT_EQ(good["bytes"].toInteger(-1), 1234);
    EXPECT_EQ(good["failures"].toArray().size(), 0);

    const QJsonObject bad = rows[1].toObject();
    EXPECT_EQ(bad["description"].toString(), u"悪い行"_s);
    EXPECT_EQ(bad["saved"].toInt(-1), 1);
    EXPECT_EQ(bad["bytes"].toInteger(-1), 66);
    EXPECT_EQ(bad["not_found"].toInt(-1), 1);
    EXPECT_EQ(bad["failed"].toInt(-1), 1);
    // A file that was not found is listed here as well, although it has a count of its own, so one
    // not found and one failed give two entries. They follow the order of the links on the page,
    // and the saved ok.mp3 is absent.
    const QJsonArray failures = bad["failures"].toArray();
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures[0].toObject()["address"].toString(), site.url(u"/bad/gone.mp3"_s));
    EXPECT_EQ(failures[0].toObject()["outcome"].toString(), u"not found"_s);
    EXPECT_EQ(failures[1].toObject()["address"].toString(), site.url(u"/bad/x.mp3"_s));
    EXPECT_EQ(failures[1].toObject()["outcome"].toString(), u"failed"_s);
    EXPECT_EQ(failures[1].toObject()["reason"].toString(),
              u"x Error - web page instead of file -7"_s);
    // The total repeats the entries of the rows unchanged and in order. The good row adds none.
    EXPECT_EQ(total["failures"].toArray(), QJsonArray() + failures[0] + failures[1]);
    // Written whole: nothing beside it.
    EXPECT_EQ(QDir(home.path(u"reports"_s)).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"night.json"_s});
}

TEST_F(RunReportRunTest, TheSettingNamesTheFileInTheProgramFolderAndACleanRunReportsZero) {
    // The name has no folder, and the report is read back below from the program folder, not from
    // the folder of list.dat.
    home.write(u"data/Quarrix/quarrix.conf"_s, "report = last-run.json\n");
    // Replaces the list from SetUp with the good row alone, since the bad row would give status 1.
    home.writeText(u"list.dat"_s, u"1 description = 良い行\r\n1 root = %1\r\n"
                                  u"1 file_pattern = .mp3\r\n1 depth = 1\r\n"
                                  u"1 save_path = dl1\r\n"_s.arg(site.url(u"/good/"_s)));
    const ProgramEnd end =
        RunProgram(home.environment(), {u"-f"_s, home.path(u"list.dat"_s), u"-a"_s});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    const QJsonObject report = readReport(home.programFolder() + u"/last-run.json"_s);
    EXPECT_EQ(report["exit_status"].toInt(-1), 0);
    EXPECT_EQ(report["total"].toObject()["saved"].toInt(-1), 2);
    EXPECT_EQ(report["rows"].toArray().size(), 1);

    // A second run skips what is there, and replaces the report.
    const ProgramEnd again =
        RunProgram(home.environment(), {u"-f"_s, home.path(u"list.dat"_s), u"-a"_s});
    // Skipped files are not failures, so the status stays 0.
    EXPECT_EQ(again.exitCode, 0) << again.errors.constData();
    const QJsonObject second = readReport(home.programFolder() + u"/last-run.json"_s);
    // The first report said 2 saved, so a 0 here shows that the file was written anew and that the
    // counts are not carried over.
    EXPECT_EQ(second["total"].toObject()["saved"].toInt(-1), 0);
    EXPECT_EQ(second["total"].toObject()["skipped"].toInt(-1), 2);
    // Files already there add nothing to the bytes, which count only what this run saved.
    EXPECT_EQ(second["total"].toObject()["bytes"].toInteger(-1), 0);
}

TEST_F(RunReportRunTest, AReportOptionWithoutAFileIsABadOption) {
    // --report is the last argument, so no value follows it. Status 2 keeps a bad command line
    // apart from a run with failed files, which gives 1.
    const ProgramEnd end = RunProgram(home.environment(), {u"--report"_s});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 2);
    EXPECT_TRUE(end.errors.contains("--report")) << end.errors.constData();
}

} // namespace
} // namespace quarrix::test
