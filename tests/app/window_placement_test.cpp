// On a 1024x768 screen under openbox, every window the program opens stands inside the screen with
// its title bar, also when the fonts are scaled up; the file dialog is wide enough for its columns.
#include "platform/x11_windows.h"
#include "program_process.h"
#include "support/x_session.h"

#include <QDeadlineTimer>
#include <QThread>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

struct PlacementCase {
    const char* name;  // the screenshot option's window name; "main" for the main window
    const char* title; // the window's title
    const char* fontDpi;
    const char* conf = ""; // Conf.txt's lines
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name << " at " << c.fontDpi << " dpi";
}

class WindowPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// Where the window of that process and title stood when last seen shown: the program closes it by
// itself, and on a loaded machine the window manager may frame and place it late, or the window
// may live only a moment. An empty rectangle when it never shows.
QRect lastShownRectangle(X11Windows& x11, qint64 pid, const QString& title) {
    QDeadlineTimer deadline(60000);
    std::uint32_t found = 0;
    QRect last;
    while (!deadline.hasExpired()) {
        if (!found) {
            for (std::uint32_t window : x11.topLevelWindows()) {
                if (x11.processId(window) == pid && x11.title(window) == title &&
                    x11.isVisible(window))
                    found = window;
            }
        } else {
            const QRect rectangle = x11.rectangle(found);
            // A window gone between the questions may have answered for its parent's place.
            if (x11.exists(found) && x11.isVisible(found))
                last = rectangle;
            else
                break;
        }
        QThread::msleep(20);
    }
    return last;
}

TEST_P(WindowPlacementTest, TheWindowOpensInsideTheScreen) {
    const PlacementCase& c = GetParam();
    XSession session(true, QSize(1024, 768));
    if (session.displayMissing())
        GTEST_SKIP() << session.failure().toStdString();
    ASSERT_TRUE(session.failure().isEmpty()) << session.failure().toStdString();

    ProgramHome home;
    QProcessEnvironment env = home.environment();
    for (const char* name : {"DISPLAY", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"})
        env.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"QT_FONT_DPI"_s, QString::fromLatin1(c.fontDpi));
    if (*c.conf)
        home.write(u"data/Quarrix/Conf.txt"_s, c.conf);
    QStringList arguments{u"--screenshot="_s + home.path(u"shot.png"_s)};
    if (QByteArray(c.name) != "main")
        arguments.append(u"--screenshot-of="_s + QString::fromLatin1(c.name));
    QProcess program;
    StartProgram(program, env, arguments);
    X11Windows x11;
    ASSERT_TRUE(x11.connected());
    const QRect shown = lastShownRectangle(x11, program.processId(), QString::fromUtf8(c.title));
    const ProgramEnd end = WaitForEnd(program);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    ASSERT_FALSE(shown.isEmpty()) << "the window never showed: " << end.errors.constData();
    // The title bar above the client is on the screen too.
    EXPECT_GE(shown.top(), 10) << c.name << " at " << shown.x() << "," << shown.y();
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(shown))
        << c.name << ": " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
        << shown.height();
    if (QByteArray(c.name) == "open") {
        EXPECT_GE(shown.width(), 800) << "too narrow for the file list's columns";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowPlacementTest,
    ::testing::Values(PlacementCase{"settings", "設定", "96"}, PlacementCase{"find", "検索", "96"},
                      PlacementCase{"log", "log", "96"},
                      PlacementCase{"about", "Quarrixのバージョン情報", "96"},
                      PlacementCase{"open", "ＵＲＬリストファイルの選択", "96"},
                      PlacementCase{"settings", "設定", "120"}, PlacementCase{"log", "log", "120"},
                      PlacementCase{"open", "ＵＲＬリストファイルの選択", "120"},
                      // The settings' rectangle: the first start's, scaled up, and one from a
                      // larger screen.
                      PlacementCase{"main", "Quarrix " QUARRIX_VERSION, "120"},
                      PlacementCase{"main", "Quarrix " QUARRIX_VERSION, "96",
                                    "form left = 900\r\nform top = 700\r\nform right = 2200\r\n"
                                    "form bottom = 1700\r\n"}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) {
        return std::string(info.param.name) + "_at_" + info.param.fontDpi + "dpi" +
               (*info.param.conf ? "_from_a_larger_screen" : "");
    });

} // namespace
} // namespace quarrix::test
