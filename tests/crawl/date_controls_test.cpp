/*
 * Drives the edit controls of a URL list and checks what follows in the file list, the date
 * captions and the list's dirty flag. A test loads rows, selects one or types into a control, and
 * reads the results straight afterwards. Listed days are counted back from the shown clock and the
 * range caption from the computer's date; the fixture keeps the two a day apart so that a mix-up
 * shows. Selecting a row must leave the list unmarked, while typing must mark it.
 */
#include "crawl/date_controls.h"

#include "crawl/current_row_file_list.h"
#include "crawl/date_format_urls.h"
#include "sitelist/url_list_fixture.h"
#include "support/file_rows.h"

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::rowOf;

const QString kFormat = u"http://h.example/{yyyymmdd}.mp3"_s;

// The expected text goes through DateFormatRow, so these tests pin which days are listed and leave
// the layout of a row to the BuildDateRows tests.
QString urlFor(const char* day) {
    return DateFormatRow(u"http://h.example/"_s + QString::fromLatin1(day) + u".mp3"_s).text();
}

// Members are built in the order of declaration, so fileList has to stand above rowFiles and
// dates, which are constructed with it. The constructor body runs after them: the GMT settings
// change once dates exists, but before a test loads its rows.
class DateControlsTest : public test::UrlListFixture {
protected:
    DateControlsTest() {
        // The clock shows GMT, 2011/05/09 20:00:00, while the computer's own date is already the
        // 10th.
        appSettings().gmtUse = 1;
        // 05:00 on the 10th less 9 hours is 20:00 on the 9th.
        appSettings().gmtDiff = 9;
    }
    void loadDateRow(const QString& before) {
        load({rowOf(1, {{FieldOpt, u"1"_s}, {FieldFormat, kFormat}, {FieldBefore, before}}),
              rowOf(2, {{FieldOpt, u"0"_s}, {FieldRoot, u"http://h.example/"_s}})});
        model.setCurrentIndex(0);
    }

    test::FixedClock clock{QDateTime(QDate(2011, 5, 10), QTime(5, 0, 0))};
    FileList fileList;
    CurrentRowFileList rowFiles{model, fileList};
    DateControls dates{model, fileList};
};

// Days come from the clock text, the range caption from the computer's calendar.
TEST_F(DateControlsTest, SelectingADateFormatRowListsItsDaysOldestFirst) {
    loadDateRow(u"3,1"_s);
    // From the clock's 9th, 3 to 1 days back are the 6th to the 8th. The caption counts from the
    // 10th, nearer end first: 10 - 1 = 9 and 10 - 3 = 7. The sample address takes the first
    // number, 3, and so shows the 6th.
    EXPECT_EQ(test::RowTexts(fileList.lstUrl_All),
              (QStringList{urlFor("20110506"), urlFor("20110507"), urlFor("20110508")}));
    EXPECT_EQ(fileList.lstUrl_All.selectedCount(), 3);
    EXPECT_EQ(fileList.lblUrl_All_Cnt.caption(), u"3"_s);
    EXPECT_EQ(dates.lblBeforeDate.caption(), u"2011/05/09～2011/05/07"_s);
    EXPECT_EQ(dates.lblFileFormat.caption(), u"http://h.example/20110506.mp3"_s);
    EXPECT_FALSE(model.isDirty());

    // Another row in the crawl mode takes its date rows away.
    model.setCurrentIndex(1);
    EXPECT_TRUE(fileList.lstUrl_All.isEmpty());
    EXPECT_EQ(fileList.lblUrl_All_Cnt.caption(), QString());
    EXPECT_FALSE(model.isDirty());
}

struct RangeCase {
    const char* name;
    const char* nearest;
    const char* farthest;
    QStringList rows;
    const char* caption;
};

// The case as the name of its test.
void PrintTo(const RangeCase& c, std::ostream* out) {
    *out << c.name;
}

class DayRangeTest : public DateControlsTest, public testing::WithParamInterface<RangeCase> {};

TEST_P(DayRangeTest, TypingARangeRebuildsTheRowsAndMarksTheList) {
    loadDateRow(u"1,1"_s);
    const RangeCase& c = GetParam();
    // The loaded range is 1,1, so in the Ordered case only this edit changes anything. The checks
    // below read the state after both edits.
    model.controls.cmbBefore[1].setText(QString::fromLatin1(c.farthest));
    model.controls.cmbBefore[0].setText(QString::fromLatin1(c.nearest));
    EXPECT_EQ(test::RowTexts(fileList.lstUrl_All), c.rows);
    EXPECT_EQ(fileList.lstUrl_All.selectedCount(), c.rows.size());
    EXPECT_EQ(dates.lblBeforeDate.caption(), QString::fromUtf8(c.caption));
    EXPECT_TRUE(model.isDirty());
    // Both texts are stored as typed, in the order of the boxes: Swapped is kept as "2, 1", with
    // its space, although its rows come out in order.
    EXPECT_EQ(field(0, FieldBefore),
              QString::fromLatin1(c.nearest) + u',' + QString::fromLatin1(c.farthest));
}

// Swapped must give the same rows and caption as Ordered. An empty farthest day takes the nearest
// one, so " 2" lists just 9 - 2 = the 7th. With both empty the clock's own day is listed and the
// caption stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, DayRangeTest,
    testing::Values(RangeCase{"Ordered",
                              "1",
                              "2",
                              {urlFor("20110507"), urlFor("20110508")},
                              "2011/05/09～2011/05/08"},
                    RangeCase{"Swapped",
                              "2",
                              " 1",
                              {urlFor("20110507"), urlFor("20110508")},
                              "2011/05/09～2011/05/08"},
                    RangeCase{
                        "NoFarthest", " 2", "", {urlFor("20110507")}, "2011/05/08～2011/05/08"},
                    RangeCase{"Neither", "", "", {urlFor("20110509")}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DateControlsTest, ACrawlRowListsNoDatesButShowsWhatItsFormatGives) {
    load({rowOf(1, {{FieldOpt, u"0"_s}, {FieldFormat, kFormat}, {FieldBefore, u"3,1"_s}}),
          rowOf(2, {{FieldOpt, u"1"_s}, {FieldFormat, kFormat}, {FieldBefore, u"2,2"_s}})});
    model.setCurrentIndex(1);
    // Proves that there is a date row to take away; otherwise the empty list below would also pass
    // if nothing had ever been listed.
    ASSERT_EQ(fileList.lstUrl_All.count(), 1);
    model.setCurrentIndex(0);
    EXPECT_TRUE(fileList.lstUrl_All.isEmpty());
    EXPECT_EQ(dates.lblBeforeDate.caption(), u"2011/05/09～2011/05/07"_s);
    EXPECT_EQ(dates.lblFileFormat.caption(), u"http://h.example/20110506.mp3"_s);
    EXPECT_FALSE(model.isDirty());
}

TEST_F(DateControlsTest, TheUrlFormatRebuildsTheRows) {
    // Days 0 and 1 are the 9th and the 8th. Without a day in the new format both give the same
    // address, and the list keeps both rows.
    loadDateRow(u"0,1"_s);
    model.controls.txtFileFormat.setText(u"http://h.example/{yyyy}-{m}.mp3"_s);
    EXPECT_EQ(test::RowTexts(fileList.lstUrl_All),
              (QStringList{DateFormatRow(u"http://h.example/2011-5.mp3"_s).text(),
                           DateFormatRow(u"http://h.example/2011-5.mp3"_s).text()}));
    EXPECT_EQ(dates.lblFileFormat.caption(), u"http://h.example/2011-5.mp3"_s);
    EXPECT_TRUE(model.isDirty());
}

struct ThresholdCase {
    const char* days;
    bool shown;
    const char* threshold;
};

// The threshold is the clock's time less the days, fractions included.
TEST_F(DateControlsTest, TheFilterShowsItsThresholdWhileDaysAreGiven) {
    loadDateRow(u"1,1"_s);
    // Half a day before 20:00 is 08:00 the same day, and ten days before the 9th of May is the
    // 29th of April. Empty text counts as no days: the frame hides, yet its caption is still
    // written.
    const ThresholdCase cases[] = {
        {" 0.5", true, "2011/05/09 08:00:00"},
        {"10", true, "2011/04/29 20:00:00"},
        {"", false, "2011/05/09 20:00:00"},
    };
    for (const ThresholdCase& c : cases) {
        model.controls.cmbDate.setText(QString::fromLatin1(c.days));
        EXPECT_EQ(dates.frDateEnable.visible(), c.shown) << c.days;
        EXPECT_EQ(dates.lblDateEnable.caption(), QString::fromLatin1(c.threshold)) << c.days;
        EXPECT_EQ(field(0, FieldDate), QString::fromLatin1(c.days));
    }
    EXPECT_TRUE(model.isDirty());
}

TEST_F(DateControlsTest, AFilterRowShowsItsThresholdWhenSelectedWithoutMarkingTheList) {
    // One day before the clock's 20:00 on the 9th is 20:00 on the 8th.
    load({rowOf(1, {{FieldDate, u"1"_s}, {FieldDispModify, u"1"_s}, {FieldDispDate, u"1"_s}})});
    model.setCurrentIndex(0);
    EXPECT_TRUE(dates.frDateEnable.visible());
    EXPECT_EQ(dates.lblDateEnable.caption(), u"2011/05/08 20:00:00"_s);
    EXPECT_TRUE(model.controls.ChkModify.visible());
    EXPECT_TRUE(model.controls.frModify.visible());
    EXPECT_FALSE(model.isDirty());
}

// The filter's boxes show only while the dates are shown and the filter is on.
TEST_F(DateControlsTest, TheFilterBoxesFollowTheirCheckBoxes) {
    loadDateRow(u"1,1"_s);
    EditControls& c = model.controls;
    c.ChkDispModify.setChecked(true);
    c.ChkModify.setChecked(true);
    EXPECT_TRUE(c.ChkModify.visible());
    EXPECT_TRUE(c.frModify.visible());
    c.ChkDispModify.setChecked(false);
    EXPECT_FALSE(c.ChkModify.visible());
    // The frame is checked only now, with both boxes off, and both fields must then read "0".
    c.ChkModify.setChecked(false);
    EXPECT_FALSE(c.frModify.visible());
    EXPECT_EQ(field(0, FieldDispModify), u"0"_s);
    EXPECT_EQ(field(0, FieldDispDate), u"0"_s);
}

} // namespace
} // namespace quarrix
