// Unattended runs with the tree folder on against pages whose addresses try to lead the save path
// out of the save folder: backslash steps in a child page's address and in a redirect's target, a
// step out with a trailing blank, a scheme inside a folder, a leading pair of backslashes, and a
// link the user left in the save folder. Nothing outside the save folder may appear or change,
// and one hostile link does not stop the rows after it.
#include "program_process.h"
#include "support/qt_printers.h"
#include "support/test_server.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// Every folder and file below `top` with its bytes ("" for a folder), leaving out `skipped`
// folders, by relative path.
QMap<QString, QByteArray> snapshot(const QString& top, const QStringList& skipped) {
    QMap<QString, QByteArray> entries;
    QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(top).relativeFilePath(path);
        bool skip = false;
        for (const QString& folder : skipped)
            skip = skip || relative == folder || relative.startsWith(folder + u'/');
        if (!skip)
            entries.insert(relative, it.fileInfo().isDir() ? QByteArray() : BytesOf(path));
    }
    return entries;
}

// The entries that appeared, went or changed between two snapshots.
QStringList changes(const QMap<QString, QByteArray>& before,
                    const QMap<QString, QByteArray>& after) {
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()) || before.value(it.key()) != it.value())
            changed.append(it.key());
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key()))
            changed.append(it.key() + u" (gone)"_s);
    return changed;
}

QByteArray anchors(const QList<QByteArray>& hrefs) {
    QByteArray page = "<html><body>\n";
    for (const QByteArray& href : hrefs)
        page += "<a href=\"" + href + "\">x</a>\n";
    return page + "</body></html>\n";
}

class SaveFolderEscapeRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(home.path(u"save/in"_s)));
        ASSERT_TRUE(QDir().mkpath(home.path(u"victimdir"_s)));
        home.write(u"save/up.mp3"_s, "the user's up.mp3");
        home.write(u"victimdir/keep.mp3"_s, "the user's keep.mp3");
        home.write(u"victimdir/keep2.mp3"_s, "the user's keep2.mp3");
        // A folder the user linked into the save folder: the files a link names there would land
        // elsewhere.
        ASSERT_TRUE(QFile::link(home.path(u"victimdir"_s), home.path(u"save/in/linked"_s)));
        probe = u"QuarrixEscapeProbe%1"_s.arg(QCoreApplication::applicationPid());
        ASSERT_FALSE(QFileInfo::exists(u"/"_s + probe));
        ASSERT_FALSE(QFileInfo::exists(u"/:"_s)) << "left by an earlier run";
    }
    void TearDown() override {
        // Only what a faulty run put there.
        if (QFileInfo::exists(u"/"_s + probe))
            QDir(u"/"_s + probe).removeRecursively();
    }

    // Rows with the tree folder and overwriting on, all saving into save/in.
    QString list(const QStringList& roots) {
        QString text;
        for (int i = 0; i < roots.size(); ++i)
            text += u"%1 description = 行%1\r\n%1 root = %2\r\n%1 sub_pattern = "
                    u"href=\"([^\"]+\\.html)\"\r\n%1 file_pattern = .mp3\r\n%1 depth = 1\r\n"
                    u"%1 save_path = %3\r\n%1 tree_folder = 1\r\n%1 over_write = 1\r\n"_s.arg(i + 1)
                        .arg(site.url(roots[i]), home.path(u"save/in"_s));
        home.writeText(u"list.dat"_s, text);
        return home.path(u"list.dat"_s);
    }

    ProgramHome home;
    TestSite site;
    QString probe;
};

TEST_F(SaveFolderEscapeRunTest, NothingOutsideTheSaveFolderAppearsOrChangesAndLaterRowsRun) {
    const QByteArray probeLink = "\\\\" + probe.toLatin1() + "/d.html";
    site.file(
            u"/one/"_s,
            anchors({"..\\..\\OUTSIDE/c.html", "r.html", ".. /up.mp3", probeLink, "linked/l.html"}),
            {.contentType = "text/html"})
        .file(u"/one/..\\..\\OUTSIDE/c.html"_s, anchors({"c1.mp3"}), {.contentType = "text/html"})
        .file(u"/one/..\\..\\OUTSIDE/c1.mp3"_s, "served c1")
        .redirect(u"/one/r.html"_s, u"/one/..\\..\\victimdir/t.html"_s)
        .file(u"/one/..\\..\\victimdir/t.html"_s, anchors({"keep.mp3"}),
              {.contentType = "text/html"})
        .file(u"/one/..\\..\\victimdir/keep.mp3"_s, "served keep")
        .file(u"/one/.. /up.mp3"_s, "served up")
        .file(u"/one/\\\\"_s + probe + u"/d.html"_s, anchors({"e.mp3"}),
              {.contentType = "text/html"})
        .file(u"/one/\\\\"_s + probe + u"/e.mp3"_s, "served e")
        .file(u"/one/linked/l.html"_s, anchors({"keep2.mp3"}), {.contentType = "text/html"})
        .file(u"/one/linked/keep2.mp3"_s, "served keep2")
        .file(u"/two/"_s, anchors({"://x/c.mp3", ":/y/d.mp3"}), {.contentType = "text/html"})
        .file(u"/two/://x/c.mp3"_s, "served c")
        .file(u"/two/:/y/d.mp3"_s, "served d")
        .file(u"/later/"_s, anchors({"later.mp3"}), {.contentType = "text/html"})
        .file(u"/later/later.mp3"_s, "served later");
    const QStringList inside{u"save/in"_s, u"data"_s, u"config"_s, u"cache"_s, u"list.dat"_s};
    const QString listFile = list({u"/one/"_s, u"/two/"_s, u"/later/"_s});
    const QMap<QString, QByteArray> before = snapshot(home.root(), inside);

    const ProgramEnd end = RunProgram(home.environment(), {u"-f"_s, listFile, u"-a"_s, u"-q"_s});
    ASSERT_TRUE(end.ended);
    QStringList targets;
    for (const SeenRequest& request : site.seen())
        targets.append(QString::fromLatin1(request.target));

    EXPECT_EQ(changes(before, snapshot(home.root(), inside)), QStringList())
        << "requests: " << targets.join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(u"/"_s + probe)) << "a folder at the file-system root";
    EXPECT_FALSE(QFileInfo::exists(u"/:"_s)) << "a drive-like folder at the file-system root";

    // Each hostile folder is a name of its own below the save folder.
    const QString save = home.path(u"save/in/"_s);
    EXPECT_EQ(BytesOf(save + u".._.._OUTSIDE/c1.mp3"_s), "served c1");
    EXPECT_EQ(BytesOf(save + u".._.._victimdir/keep.mp3"_s), "served keep");
    EXPECT_EQ(BytesOf(save + u"up.mp3"_s), "served up");
    EXPECT_EQ(BytesOf(save + u"__"_s + probe + u"/e.mp3"_s), "served e");
    EXPECT_EQ(BytesOf(save + u"_/x/c.mp3"_s), "served c");
    EXPECT_EQ(BytesOf(save + u"_/y/d.mp3"_s), "served d");
    EXPECT_EQ(BytesOf(save + u"later.mp3"_s), "served later") << "the last row did not run";

    // The file behind the user's link is an error of its own; the run goes on and says so.
    const QByteArray log = BytesOf(home.programFolder() + u"/log.txt"_s);
    EXPECT_TRUE(log.contains("  x Error - outside the save folder -6\r\n    " +
                             site.url(u"/one/linked/keep2.mp3"_s).toLatin1() + "\r\n"))
        << log.constData();
    EXPECT_FALSE(log.contains("failure to create folder")) << log.constData();
    EXPECT_EQ(end.exitCode, 1) << end.errors.constData();
    EXPECT_TRUE(end.errors.contains("異常終了")) << end.errors.constData();
}

} // namespace
} // namespace quarrix::test
