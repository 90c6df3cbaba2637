// Without a display nobody can answer a box: every start-up error is written to stderr and the
// program ends with status 2, instead of staying for a user who is not there.
#include "program_process.h"
#include "support/qt_printers.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// One row on the loopback address, so a run that did start by mistake would ask no other machine
// for anything.
const QString kList = u"1 root = http://127.0.0.1:9/\r\n1 file_pattern = .mp3\r\n"_s;

// An aggregate, so a case may stop after the error text and leave both hooks empty. A case that
// needs only the environment hook passes {} for prepare, as NoHome does.
struct StartupCase {
    // Becomes the suffix of the gtest name, so it has to be unique and made of letters and digits.
    const char* name;
    QStringList arguments;
    const char* error; // what stderr must say; HOME stands for the test's home folder
    // Runs after the common lists are in place and before the settings file is first read, so what
    // it plants counts as the state to be kept.
    std::function<void(const ProgramHome&)> prepare = {};
    // Changes the environment handed to the program, not that of the test process.
    std::function<void(QProcessEnvironment&)> environment = {};
    // gtest finds this by argument-dependent lookup and names the case in a failure instead of
    // dumping its bytes.
    friend void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }
};

class HeadlessStartup : public ::testing::TestWithParam<StartupCase> {};

TEST_P(HeadlessStartup, ReportsTheErrorOnStandardErrorAndEnds) {
    const StartupCase& c = GetParam();
    ProgramHome home;
    home.writeText(u"lists/good.dat"_s, kList);
    // A folder under a list's name: the path exists, yet it cannot be read as a file.
    QDir().mkpath(home.path(u"lists/folder.dat"_s));
    // Calling an empty std::function throws std::bad_function_call, and many cases leave this one
    // out.
    if (c.prepare)
        c.prepare(home);
    QStringList arguments;
    // QString::replace edits in place and the parameter is const, so each argument is copied
    // first.
    for (const QString& argument : c.arguments)
        arguments << QString(argument).replace(u"HOME"_s, home.root());
    // Taken after prepare, so for BadSettingsKey it holds the planted bytes, which the last check
    // wants back unchanged.
    const QByteArray confBefore = BytesOf(home.programFolder() + u"/Conf.txt"_s);

    QProcessEnvironment env = home.environment();
    if (c.environment)
        c.environment(env);
    const ProgramEnd end = RunProgram(env, arguments, 60000);
    // Fatal, because the exit code and the messages of a program that is still running would prove
    // nothing.
    ASSERT_TRUE(end.ended) << "the program waited for nobody";
    EXPECT_EQ(end.exitCode, 2) << end.errors.constData();
    // The same HOME substitution as in the arguments, here on UTF-8 bytes, because stderr is
    // searched as bytes.
    const QByteArray error = QByteArray(c.error).replace("HOME", home.root().toUtf8());
    EXPECT_TRUE(end.errors.contains(error)) << end.errors.constData();
    EXPECT_FALSE(end.errors.contains('\r')) << "a raw CR in " << end.errors.constData();
    // Qt starts its own warnings with this class name, for example when XDG_RUNTIME_DIR is not
    // set; they must not mix with the program's message.
    EXPECT_FALSE(end.errors.contains("QStandardPaths")) << end.errors.constData();
    // A settings file the program could not read is not replaced by defaults.
    EXPECT_EQ(BytesOf(home.programFolder() + u"/Conf.txt"_s), confBefore);
}

// Each expected text is a fragment that stderr must contain. MissingList ends in HOME, so the
// message has to go on with the path of the list after an empty line.
INSTANTIATE_TEST_SUITE_P(
    Errors, HeadlessStartup,
    ::testing::Values(
        StartupCase{"MissingList",
                    {u"-f"_s, u"HOME/lists/none.dat"_s, u"-a"_s},
                    "[エラー発生] ＵＲＬリスト読み込みエラー\n\nHOME"},
        StartupCase{"ListIsAFolder",
                    {u"-f"_s, u"HOME/lists/folder.dat"_s, u"-a"_s},
                    "ＵＲＬリスト読み込みエラー"},
        StartupCase{"BadStartTime",
                    {u"-f"_s, u"HOME/lists/good.dat"_s, u"-a"_s, u"25:00"_s},
                    "time の指定が不正です。\n\n25:00 → 11:34 の形式（時：分）"},
        StartupCase{
            "AutoWithoutList", {u"-a"_s}, "実行するファイルが指定されていない、もしくは不正です！"},
        StartupCase{"BadSettingsKey",
                    {u"-f"_s, u"HOME/lists/good.dat"_s, u"-a"_s},
                    "[エラー発生] 13 ",
                    [](const ProgramHome& home) {
                        // The program itself writes a number for this key, so abc cannot be read
                        // as its value.
                        home.write(u"data/Quarrix/Conf.txt"_s, "form left = abc\r\n");
                    }},
        StartupCase{"UnreadablePresets",
                    {u"-f"_s, u"HOME/lists/good.dat"_s, u"-a"_s},
                    "75 パス/ファイル アクセス エラーです。",
                    [](const ProgramHome& home) {
                        // A folder where the presets file belongs: it is there, but reading it as
                        // a file fails.
                        QDir().mkpath(home.path(u"data/Quarrix/reglist.txt"_s));
                    }},
        StartupCase{"ProgramFolderNotWritable",
                    {u"-f"_s, u"HOME/lists/good.dat"_s, u"-a"_s},
                    "プログラムのフォルダに書き込めません。",
                    [](const ProgramHome& home) {
                        // The data folder is a file, so no folder can be made below it.
                        home.write(u"data"_s, "not a folder");
                    }},
        StartupCase{"UnknownOption", {u"--frobnicate"_s, u"-a"_s}, "unknown option --frobnicate"},
        StartupCase{"NoParallelTransfers",
                    {u"--parallel"_s, u"0"_s, u"-f"_s, u"HOME/lists/good.dat"_s, u"-a"_s},
                    "bad value in --parallel 0: --parallel takes a whole number from 1 to 64"},
        StartupCase{"TooManyParallelTransfers",
                    {u"--parallel=65"_s, u"-f"_s, u"HOME/lists/good.dat"_s, u"-a"_s},
                    "bad value in --parallel=65: --parallel takes a whole number from 1 to 64"},
        StartupCase{"ParallelTransfersNotANumber",
                    {u"--parallel"_s, u"abc"_s, u"-f"_s, u"HOME/lists/good.dat"_s, u"-a"_s},
                    "bad value in --parallel abc: --parallel takes a whole number from 1 to 64"},
        StartupCase{
            "EmptyList",
            {u"-f"_s, u"HOME/lists/empty.dat"_s, u"-a"_s},
            "実行するファイルが指定されていない、もしくは不正です！\n\nHOME/lists/empty.dat",
            [](const ProgramHome& home) { home.write(u"lists/empty.dat"_s, ""); }},
        StartupCase{
            "Utf16List",
            {u"-f"_s, u"HOME/lists/utf16.dat"_s, u"-a"_s},
            "実行するファイルが指定されていない、もしくは不正です！\n\nHOME/lists/utf16.dat",
            [](const ProgramHome& home) {
                // The little-endian UTF-16 byte order mark, followed by the low and then the high
                // byte of each character: '1' (0x0031) becomes 31 00. The rows are those of
                // good.dat, so the encoding alone makes the list unusable.
                QByteArray bytes("\xff\xfe");
                for (QChar c : kList)
                    bytes.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
                home.write(u"lists/utf16.dat"_s, bytes);
            }},
        StartupCase{"NoHome",
                    {u"-f"_s, u"HOME/lists/good.dat"_s, u"-a"_s},
                    "is not set, so there is no program folder",
                    {},
                    [](QProcessEnvironment& env) {
                        // By the XDG rule the data folder comes from XDG_DATA_HOME, or from HOME
                        // when that is unset, so both have to go. The list's path was already
                        // filled in by the test and does not depend on them.
                        env.remove(u"HOME"_s);
                        env.remove(u"XDG_DATA_HOME"_s);
                    }},
        StartupCase{"NothingToDo", {}, "nothing to do"},
        StartupCase{"ListWithoutAuto", {u"-f"_s, u"HOME/lists/good.dat"_s}, "-a [hh:mm]"}),
    [](const ::testing::TestParamInfo<StartupCase>& info) { return std::string(info.param.name); });

TEST(ProgramOptions, HelpAndVersionPrintAndEndWithoutStartingAnything) {
    ProgramHome home;
    // With -a beside it, --help still has to win: the usage goes to standard output and stderr
    // stays empty.
    const ProgramEnd help = RunProgram(home.environment(), {u"--help"_s, u"-a"_s}, 60000);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.startsWith("Usage: quarrix")) << help.output.constData();
    EXPECT_TRUE(help.output.contains("Exit status:")) << help.output.constData();
    EXPECT_EQ(help.errors, QByteArray());

    const ProgramEnd version = RunProgram(home.environment(), {u"--version"_s}, 60000);
    EXPECT_EQ(version.exitCode, 0);
    // Without the multiline option ^ matches only at the very start, so nothing may be printed
    // before a line such as "Quarrix 1.2.3".
    EXPECT_TRUE(QString::fromUtf8(version.output)
                    .contains(QRegularExpression(u"^Quarrix \\d+\\.\\d+\\.\\d+\n$"_s)))
        << version.output.constData();
    // Both calls share one home, so this single check covers the help call too.
    EXPECT_FALSE(QFileInfo::exists(home.programFolder())) << "the program started after all";
}

} // namespace
} // namespace quarrix::test
