// An unattended run of the built program in its window on a display of the test's own: the files
// come faster than a person can read, and once the run is over the file list shows every row with
// its final mark, as assistive technology reads it.
#include "support/test_server.h"
#include "support/window_fixture_process.h"
#include "window_program_fixture.h"

#include <QDir>

#include <memory>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

constexpr int kFiles = 150;
constexpr int kColumns = 7;

class FileListWindowRunTest : public WindowProgramTest {
protected:
    // The texts of the file list's cells (the window's second tree), row after row, rows out of
    // sight included.
    QStringList fileListCells() {
        QStringList cells;
        const std::uint32_t window = shownMainWindow();
        if (!window)
            return cells;
        Accessible* frame =
            AccessibleWindowOf(program.processId(), x11->title(window), x11->rectangle(window));
        if (!frame)
            return cells;
        const QList<Accessible*> all = AccessibleDescendants(frame);
        int trees = 0;
        for (Accessible* object : all) {
            if (AccessibleClassName(object) != u"tree"_s || ++trees != 2)
                continue;
            for (Accessible* cell : AccessibleDescendants(object)) {
                if (AccessibleClassName(cell) == u"table cell"_s)
                    cells.append(AccessibleText(cell));
                ReleaseAccessible(cell);
            }
        }
        for (Accessible* object : all)
            ReleaseAccessible(object);
        ReleaseAccessible(frame);
        return cells;
    }
};

TEST_F(FileListWindowRunTest, AfterAFastRunTheWindowShowsEveryRowsFinalMark) {
    TestSite site;
    QString links;
    for (int i = 0; i < kFiles; ++i) {
        const QString name = u"f%1.mp3"_s.arg(i, 3, 10, QLatin1Char('0'));
        links += u"<a href=\"%1\">%1</a>\n"_s.arg(name);
        site.file(u"/d/"_s + name, QByteArray(64, char('a' + i % 26)));
    }
    site.page(u"/d/"_s, links);
    const QString list =
        home.writeList(u"list.dat"_s, {{u"fast"_s, site.url(u"/d/"_s), u".mp3"_s, u"save"_s}});
    // No quit: the window stays open after the run, to be read.
    StartProgram(program, home.displayEnvironment(), {u"-f"_s, list, u"-a"_s});
    const QString saved = home.path(u"data/Quarrix/save"_s);
    ASSERT_TRUE(eventually([&] { return QDir(saved).entryList(QDir::Files).size() == kFiles; }))
        << program.readAllStandardError().constData();

    QStringList cells;
    const bool allMarked = eventually([&] {
        cells = fileListCells();
        if (cells.size() != kFiles * kColumns)
            return false;
        for (int row = 0; row < kFiles; ++row) {
            if (cells[row * kColumns] != u"o"_s)
                return false;
        }
        return true;
    });
    EXPECT_TRUE(allMarked) << cells.size() << " cells; first row: "
                           << cells.mid(0, kColumns).join(u'|').toStdString() << "; last row: "
                           << cells.mid(cells.size() - kColumns).join(u'|').toStdString();
    EXPECT_EQ(cells.value((kFiles - 1) * kColumns + 3), u"f149.mp3"_s);
}

} // namespace
} // namespace quarrix::test
