// What a start without a display loads and reads: a run nobody sees has no use for the fonts or
// for Qt's image, style and accessibility plugins, which took a large part of a short run's time;
// a picture of the window still needs the fonts. The dynamic loader's and the font library's own
// reports tell what was loaded and read.
#include "program_process.h"
#include "support/qt_printers.h"
#include "support/test_server.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

struct StartCase {
    const char* name;
    bool screenshot; // "--screenshot=FILE" instead of an unattended run of a list
    const char* platformPlugin;
    bool readsFonts;
    bool onlyThePlatformPlugin; // no other Qt plugin is loaded
};

void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

// The Qt plugins the dynamic loader opened, by their paths below the plugin folder.
QStringList qtPluginsLoaded(const QString& reportFolder) {
    QStringList plugins;
    const QRegularExpression opened(u"file=(\\S*/qt6/plugins/(\\S+\\.so))\\s"_s);
    for (const QFileInfo& report : QDir(reportFolder).entryInfoList(QDir::Files)) {
        const QString text = QString::fromUtf8(BytesOf(report.filePath()));
        for (auto it = opened.globalMatch(text); it.hasNext();) {
            const QString plugin = it.next().captured(2);
            if (!plugins.contains(plugin))
                plugins.append(plugin);
        }
    }
    return plugins;
}

class HeadlessStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(HeadlessStartTest, LoadsAndReadsOnlyWhatItsWorkNeeds) {
    const StartCase& c = GetParam();
    ProgramHome home;
    TestSite site;
    const QByteArray body(3000, 'm');
    site.page(u"/"_s, u"<a href=\"a.mp3\">A</a>"_s).file(u"/a.mp3"_s, body);
    const QString list =
        home.writeList(u"sites.dat"_s, {{u"一つ"_s, site.url(u"/"_s), u".mp3"_s, u"dl"_s}});
    const QString reports = home.path(u"loader"_s);
    ASSERT_TRUE(QDir().mkpath(reports));
    QProcessEnvironment env = home.environment();
    env.insert(u"LD_DEBUG"_s, u"files"_s);
    env.insert(u"LD_DEBUG_OUTPUT"_s, reports + u"/report"_s);
    env.insert(u"FC_DEBUG"_s, u"1024"_s);
    const QString shot = home.path(u"shot.png"_s);
    const QStringList arguments = c.screenshot ? QStringList{u"--screenshot="_s + shot}
                                               : QStringList{u"-f"_s, list, u"-a"_s, u"-q"_s};

    const ProgramEnd end = RunProgram(env, arguments);

    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.toStdString();
    if (c.screenshot) {
        EXPECT_GT(QFileInfo(shot).size(), 0) << "no picture of the window";
    } else {
        EXPECT_EQ(BytesOf(home.programFolder() + u"/dl/a.mp3"_s), body);
    }
    EXPECT_EQ(end.output.contains("Loading config file"), c.readsFonts)
        << end.output.left(300).toStdString();
    const QStringList plugins = qtPluginsLoaded(reports);
    EXPECT_TRUE(plugins.contains(u"platforms/"_s + QString::fromLatin1(c.platformPlugin)))
        << plugins.join(u' ').toStdString();
    if (c.onlyThePlatformPlugin) {
        EXPECT_EQ(plugins.filter(QRegularExpression(u"^(?!platforms/)"_s)).join(u' ').toStdString(),
                  "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, HeadlessStartTest,
    ::testing::Values(StartCase{"unattended_run", false, "libqminimal.so", false, true},
                      StartCase{"screenshot", true, "libqoffscreen.so", true, false}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quarrix::test
