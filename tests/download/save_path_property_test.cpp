// Generated addresses, many of them made of the pieces that once led out of the save folder, and
// the rule that holds for all of them: the save path lies in the save folder.
#include "core/program_folder.h"
#include "crawl/file_list_row.h"
#include "crawl/url_resolution.h"
#include "download/save_path.h"
#include "files/file_operations.h"
#include "support/file_bytes.h"
#include "support/save_path_property.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;

// Backslash steps and server names, steps with blanks, schemes and drives inside a path, escaped
// forms of all of them, and plain names.
const QStringList kPieces{u".."_s,     u"."_s,
                          u""_s,       u"\\"_s,
                          u"..\\"_s,   u"\\\\"_s,
                          u"//"_s,     u".. "_s,
                          u" .."_s,    u"..\t"_s,
                          u" . "_s,    u"://"_s,
                          u":/"_s,     u"c:"_s,
                          u"C:\\"_s,   u"x:/"_s,
                          u"%2e%2e"_s, u"%2e%2e%2f"_s,
                          u"%5c"_s,    u"%2f"_s,
                          u"..%2f"_s,  u"%252e"_s,
                          u"a"_s,      u"b c"_s,
                          u"x.y"_s,    u"?"_s,
                          u"q?x=1"_s,  u"#"_s,
                          u"*"_s,      u"\""_s,
                          u"|"_s,      u"<>"_s,
                          u"~"_s,      u"MUSIC:"_s,
                          u"/.."_s,    u"/../"_s,
                          u"\\..\\"_s, u"\\\\srv\\share"_s,
                          u" "_s,      u"http://"_s,
                          u"mms://"_s, u"&#92;"_s};

// The root page lies in a folder of its host, so an address has both a folder to step out of and a
// host to leave. Relative links below are resolved against kRootDir.
const QString kRootDir = u"http://h.example/a"_s;
const QString kRootUrl = kRootDir + u"/index.html"_s;

// Puts addresses together from random picks out of kPieces. The compiler chooses the order in
// which the operands of + are evaluated, and the distribution's numbers depend on the standard
// library, so a seed repeats its addresses within one build but not across toolchains.
class AddressMaker {
public:
    explicit AddressMaker(unsigned seed) : random_(seed) {}

    QString piece() { return kPieces[pick(kPieces.size())]; }
    // One to three pieces are joined with nothing between them, so two plain ones can form a step:
    // "." followed by "." gives "..".
    QString segment() {
        QString s;
        for (qsizetype n = 1 + pick(3); n > 0; --n)
            s += piece();
        return s;
    }
    // Zero to seven segments, each with a separator after it, which is a backslash one time in
    // four. When the first pick is 0 the path is empty and the name follows the base directly.
    QString path() {
        QString p;
        for (qsizetype n = pick(8); n > 0; --n)
            p += segment() + (pick(4) == 0 ? u"\\"_s : u"/"_s);
        return p;
    }
    QString name() { return pick(3) == 0 ? segment() : segment() + u".mp3"_s; }

    // One address as a file row would give it, by one of the routes addresses take.
    QString address() {
        // The six routes are equally likely, and 5 falls to the default. A new route needs a
        // larger count in this pick as well as its own case, or it is not reached.
        switch (pick(6)) {
        case 0:
            return kRootDir + u'/' + path() + name();
        case 1:
            return u"http://"_s + path() + name();
        case 2:
            return u"mms://"_s + segment() + u'/' + path() + name();
        case 3:
            return ResolveLink(kRootDir + u'/' + path(), path() + name());
        case 4: {
            static const QStringList starts{u"/"_s, u"//"_s, u"../"_s, u"./"_s, u"\\"_s, u""_s};
            return ResolveLink(kRootDir, starts[pick(starts.size())] + path() + name());
        }
        default: {
            const QString base = kRootDir + u'/' + path();
            // The row is written as text with a TAB between fields, and the two calls of name()
            // give the link and the absolute address different endings. A piece that holds a TAB
            // puts one more separator into the row.
            const FileListRow row =
                FileListRow::FromText(u"\t-\t     -\t"_s + path() + name() + u'\t' + base + u'\t' +
                                      base + u"/p.html\t"_s + base + u'/' + name());
            return FileUrlOf(row, kRootUrl);
        }
        }
    }

private:
    // Gives 0 to count - 1. The count must be at least 1, because the distribution needs a lower
    // bound that is not above its upper one.
    qsizetype pick(qsizetype count) {
        return qsizetype(std::uniform_int_distribution<qsizetype>(0, count - 1)(random_));
    }
    std::mt19937 random_;
};

// The save folder lies two levels below the temporary folder and the program folder beside its
// parent, so a step or two out of it ends in a place the tests can list.
class SavePathPropertyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(top.isValid());
        ASSERT_TRUE(QDir(top.path()).mkpath(u"save/in"_s));
        ASSERT_TRUE(QDir(top.path()).mkpath(u"program"_s));
        // The temporary folder may itself be reached through a link. Taking its canonical path
        // first lets the paths made from it be compared as text with canonical ones.
        top_ = QDir(top.path()).canonicalPath();
        saveRoot = top_ + u"/save/in"_s;
        SetProgramFolderOverride(top_ + u"/program"_s);
    }
    void TearDown() override { SetProgramFolderOverride(QString()); }

    QTemporaryDir top;
    QString top_;
    QString saveRoot;
};

TEST_F(SavePathPropertyTest, EveryGeneratedAddressIsSavedInTheSaveFolder) {
    AddressMaker maker(20270102);
    int checked = 0;
    for (int i = 0; i < 6000; ++i) {
        const QString url = maker.address();
        // The save folder as typed, as a relative one, and the program's own folder.
        const int form = i % 3;
        // The relative form starts at the program folder: top/program with "../save/in" is
        // top/save/in, the same root as the typed form. The root base below changes with i % 2, so
        // six rounds go through every pairing.
        const QString savePath = form == 0 ? saveRoot : form == 1 ? u"../save/in"_s : u""_s;
        const QString root = form == 2 ? top_ + u"/program"_s : saveRoot;
        const QString rootBase = i % 2 ? kRootDir : QString();
        const QString fault = test::SavePathFault(url, savePath, root, rootBase, kRootUrl);
        ASSERT_TRUE(fault.isEmpty())
            << "address " << url.toStdString() << ": " << fault.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, 6000);
}

// The same addresses as real folders and files: what the system makes of the names is what counts.
TEST_F(SavePathPropertyTest, TheFoldersAndFilesMadeForThemStayInTheSaveFolder) {
    AddressMaker maker(7);
    // Both listings are taken before anything is made, so that whatever the loop adds beside the
    // save folder or at the top of the file system shows as a difference at the end.
    const QStringList outsideBefore = QDir(top_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QStringList fsRootBefore = QDir(u"/"_s).entryList(QDir::AllEntries | QDir::Hidden);
    const QString canonicalRoot = QDir(saveRoot).canonicalPath();
    for (int i = 0; i < 600; ++i) {
        const QString url = maker.address();
        const QString folder = SaveFolderOf(url, saveRoot, true, QString(), kRootUrl);
        const QString name = SaveFileNameOf(url);
        ASSERT_TRUE(LiesInSaveFolder(folder, saveRoot)) << url.toStdString();
        if (CreateFolderTree(folder) != 0)
            continue; // a name too long for the file system
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        // The slash belongs to the comparison: without it a folder "save/inner" would pass as
        // lying in "save/in".
        ASSERT_TRUE(canonicalFolder == canonicalRoot ||
                    canonicalFolder.startsWith(canonicalRoot + u'/'))
            << url.toStdString() << " made " << canonicalFolder.toStdString();
        if (name.isEmpty())
            continue;
        const QString file = folder + u'/' + name;
        QFile out(file);
        // A name the system refuses, or one that an earlier address already made into a folder,
        // leaves no file to check.
        if (!out.open(QIODevice::WriteOnly))
            continue;
        out.write("x");
        out.close();
        EXPECT_TRUE(QFileInfo(file).canonicalFilePath().startsWith(canonicalRoot + u'/'))
            << url.toStdString();
    }
    EXPECT_EQ(QDir(top_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outsideBefore);
    EXPECT_EQ(QDir(u"/"_s).entryList(QDir::AllEntries | QDir::Hidden), fsRootBefore);
    // One step out of the save folder would leave an entry here, which the listing of the
    // temporary folder does not show because it does not go into "save".
    EXPECT_TRUE(QDir(top_ + u"/save"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) ==
                QStringList{u"in"_s});
}

} // namespace
} // namespace quarrix
