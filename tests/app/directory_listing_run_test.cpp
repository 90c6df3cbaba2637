// An unattended run over a site laid out as web servers list folders: the root links "../", and two
// folders hold a file of the same name.
#include "program_process.h"
#include "support/qt_printers.h"
#include "support/test_server.h"

#include <QDir>
#include <gtest/gtest.h>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

QString listing(const QStringList& hrefs) {
    QString html = u"<html><body><h1>Index of</h1><pre>\n"_s;
    for (const QString& href : hrefs)
        html += u"<a href=\"%1\">%1</a>\n"_s.arg(href);
    return html + u"</pre></body></html>\n"_s;
}

// Every file below a folder, by its path relative to it.
QStringList filesBelow(const QString& folder) {
    QStringList files;
    const QDir root(folder);
    for (const QString& name : root.entryList(QDir::Files | QDir::NoDotAndDotDot))
        files.append(name);
    for (const QString& sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& name : filesBelow(root.filePath(sub)))
            files.append(sub + u'/' + name);
    return files;
}

class DirectoryListingRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        site.page(u"/"_s, listing({u"../"_s, u"a/"_s, u"b/"_s}))
            .page(u"/a/"_s, listing({u"../"_s, u"changelog.gz"_s}))
            .page(u"/b/"_s, listing({u"../"_s, u"changelog.gz"_s}))
            .file(u"/a/changelog.gz"_s, "changes of a")
            .file(u"/b/changelog.gz"_s, "changes of b");
    }

    // One row over the whole site, the folders mirrored or not.
    QString list(bool treeFolder) {
        home.writeText(
            u"list.dat"_s,
            u"1 description = 一覧\r\n1 root = %1\r\n"
            u"1 sub_pattern = href=\"([^\"]+/)\"\r\n1 depth = 1\r\n"
            u"1 file_pattern = href=\"([^\"]+\\.gz)\"\r\n1 save_path = dl\r\n"
            u"1 tree_folder = %2\r\n"_s.arg(site.url(u"/"_s), treeFolder ? u"1"_s : u"0"_s));
        return home.path(u"list.dat"_s);
    }

    QString saved() const { return home.programFolder() + u"/dl"_s; }

    ProgramHome home;
    TestSite site;
};

TEST_F(DirectoryListingRunTest, MirroredFoldersGetEverySameNamedFile) {
    const ProgramEnd end = RunProgram(home.environment(), {u"-f"_s, list(true), u"-a"_s});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    EXPECT_EQ(filesBelow(saved()), (QStringList{u"a/changelog.gz"_s, u"b/changelog.gz"_s}));
    EXPECT_EQ(BytesOf(saved() + u"/a/changelog.gz"_s), "changes of a");
    EXPECT_EQ(BytesOf(saved() + u"/b/changelog.gz"_s), "changes of b");
    // The parent link of the root stays on the site: no box names a bare scheme.
    EXPECT_FALSE(end.errors.contains("エラー発生")) << end.errors.constData();
    EXPECT_FALSE(end.errors.contains("同名のため")) << end.errors.constData();
    const QByteArray log = BytesOf(home.programFolder() + u"/log.txt"_s);
    EXPECT_EQ(log.count("  o Complete"), 2) << log.constData();
}

TEST_F(DirectoryListingRunTest, OneFolderTakesTheFirstAndSaysHowManyWerePassedOver) {
    const ProgramEnd end = RunProgram(home.environment(), {u"-f"_s, list(false), u"-a"_s});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    EXPECT_EQ(filesBelow(saved()), QStringList{u"changelog.gz"_s});
    EXPECT_EQ(BytesOf(saved() + u"/changelog.gz"_s), "changes of a");
    EXPECT_TRUE(end.errors.contains("同名のため除外したファイル 1 件（TreeFolder で一覧できます）"))
        << end.errors.constData();
    EXPECT_FALSE(end.errors.contains("エラー発生")) << end.errors.constData();
    EXPECT_EQ(site.requests(u"/b/changelog.gz"_s), 0);
    const QByteArray log = BytesOf(home.programFolder() + u"/log.txt"_s);
    EXPECT_EQ(log.count("  o Complete"), 1) << log.constData();
}

} // namespace
} // namespace quarrix::test
