/*
 * Checks how command lines are cut into words and how words are quoted so that the cut gives them
 * back. A table fixes the splitting rules first; the round trip then relies on them, joining
 * awkward arguments and splitting the result again. The last tests cover quoting a program name
 * and dividing a line into its program text and its argument text.
 */
#include "desktop/command_splitting.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

struct SplitCase {
    const char* line;
    QStringList words;
};

TEST(CommandLineTest, SplitsLikeTheOtherSystemsShell) {
    // In arguments, backslashes matter only before a quote: each pair gives one, and an odd one
    // left over makes the quote literal. So two before a quote give one backslash and the quote
    // still opens or closes, while three give a backslash and a quote. A doubled quote inside
    // quotes gives one quote, and an empty pair is a word of its own.
    const SplitCase cases[] = {
        {"", {}},
        {"   ", {}},
        {"prog", {"prog"}},
        {"  prog  a   b ", {"prog", "a", "b"}},
        {"\"/opt/my tools/prog\" \"two words\" x", {"/opt/my tools/prog", "two words", "x"}},
        // The program name takes no escapes; arguments do.
        {"C:\\dir\\prog.exe a\\b", {"C:\\dir\\prog.exe", "a\\b"}},
        {"p \"a\\\"b\"", {"p", "a\"b"}},
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},
        {"p \"trailing\\\\\" next", {"p", "trailing\\", "next"}},
        {"p \\\\\\\"x", {"p", "\\\"x"}},
        {"p \"\" end", {"p", "", "end"}},
        {"p \"a\"\"b\"", {"p", "a\"b"}},
        {"p\ta\tb", {"p", "a", "b"}},
        {"p ab\"c d\"e", {"p", "abc de"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitCommandLine(QString::fromUtf8(c.line)), c.words) << c.line;
}

TEST(CommandLineTest, QuotedArgumentsComeBackWhole) {
    // Texts a web page may hand over: quotes, blanks, backslashes at the end and before quotes.
    const QStringList arguments = {
        "plain",
        "",
        "two words",
        "mms://host/a\" --extraintf=http --http-host=0.0.0.0 \"x",
        "ends in backslash\\",
        "back\\\\slashes\\\"quote",
        "\"",
        "\\",
        "tab\there",
        "--sout",
        "#duplicate{dst=std{access=file,mux=raw,dst=\"/save/x y.wma\"}}",
    };
    const QString line = JoinCommandLine("/opt/my player/vlc", arguments);
    EXPECT_EQ(SplitCommandLine(line), QStringList{"/opt/my player/vlc"} + arguments)
        << test::printable(line);
    EXPECT_EQ(SplitCommandLineArguments(JoinCommandLineArguments(arguments)), arguments);
    // Each text is the first word of its line here, so the first word must take escapes, unlike a
    // program name.
    for (const QString& argument : arguments)
        EXPECT_EQ(SplitCommandLineArguments(QuoteCommandLineArgument(argument)),
                  QStringList{argument})
            << test::printable(argument);
}

TEST(CommandLineTest, ProgramsAreQuotedOnlyWhenNeeded) {
    EXPECT_EQ(QuoteCommandLineProgram("/usr/bin/vlc"), "/usr/bin/vlc");
    EXPECT_EQ(QuoteCommandLineProgram("/opt/my tools/p"), "\"/opt/my tools/p\"");
    // A program name takes no escapes, so one holding a quote cannot be written and the result is
    // empty.
    EXPECT_EQ(QuoteCommandLineProgram("/odd\"name"), "");
}

struct PartsCase {
    const char* line;
    const char* program;
    const char* arguments;
};

TEST(CommandLineTest, ProgramAndArgumentsParts) {
    // The parts keep their quotes, and blanks around them are dropped. A quote without its partner
    // does not hold words together: the program ends at the first blank.
    const PartsCase cases[] = {
        {"\"C:\\Program Files\\VLC\\uninstall.exe\" /S",
         "\"C:\\Program Files\\VLC\\uninstall.exe\"", "/S"},
        {"  /usr/bin/prog  a b  ", "/usr/bin/prog", "a b"},
        {"prog", "prog", ""},
        {"\"unclosed quote x", "\"unclosed", "quote x"},
        {"", "", ""},
    };
    for (const PartsCase& c : cases) {
        EXPECT_EQ(ProgramPartOf(QString::fromUtf8(c.line)), QString::fromUtf8(c.program)) << c.line;
        EXPECT_EQ(ArgumentsPartOf(QString::fromUtf8(c.line)), QString::fromUtf8(c.arguments))
            << c.line;
    }
}

} // namespace
} // namespace quarrix
