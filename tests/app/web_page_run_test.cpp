// An unattended run whose server answers a file's address with a sign-in page: the page is not
// saved under the file's name, the log says so, the run counts it as failed, the other files come.
#include "program_process.h"
#include "support/qt_printers.h"
#include "support/test_server.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(WebPageRunTest, ASignInPageForAFileIsAFailureAndNoFile) {
    ProgramHome home;
    TestSite site;
    const QByteArray signIn = "<!DOCTYPE html>\n<html><body><form action=login>Sign in</form>";
    site.page(u"/m/"_s, u"<a href=\"y.mp3\">y</a> <a href=\"page.cgi\">p</a> "
                        u"<a href=\"x.mp3\">x</a>"_s)
        .file(u"/m/x.mp3"_s, signIn, {.contentType = "text/html; charset=utf-8"})
        .file(u"/m/y.mp3"_s, "ID3 the real file")
        .file(u"/m/page.cgi"_s, signIn, {.contentType = "text/html"});
    home.writeText(u"list.dat"_s, u"1 description = 会員\r\n1 root = %1\r\n"
                                  u"1 file_pattern = href=\"([^\"]+)\"\r\n1 depth = 1\r\n"
                                  u"1 save_path = dl\r\n"_s.arg(site.url(u"/m/"_s)));

    const ProgramEnd end =
        RunProgram(home.environment(), {u"-f"_s, home.path(u"list.dat"_s), u"-a"_s, u"-q"_s});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 1) << end.errors.constData();
    const QString folder = home.programFolder() + u"/dl/"_s;
    EXPECT_FALSE(QFileInfo::exists(folder + u"x.mp3"_s));
    EXPECT_EQ(BytesOf(folder + u"y.mp3"_s), "ID3 the real file");
    // A link that names a page may give one.
    EXPECT_EQ(BytesOf(folder + u"page.cgi"_s), signIn);
    const QByteArray log = BytesOf(home.programFolder() + u"/log.txt"_s);
    EXPECT_TRUE(log.contains("  x Error - web page instead of file -7\r\n    " +
                             site.url(u"/m/x.mp3"_s).toLatin1() + "\r\n\r\n"))
        << log.constData();
    EXPECT_TRUE(log.contains("  o Complete\r\n    " + site.url(u"/m/y.mp3"_s).toLatin1()))
        << log.constData();
    // The last file's outcome is the status line's.
    EXPECT_TRUE(end.errors.contains("  x Error - web page instead of file \n"))
        << end.errors.constData();
}

} // namespace
} // namespace quarrix::test
