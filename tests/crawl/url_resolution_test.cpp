/*
 * Pins down how addresses and local paths are cut, joined and judged, using tables of input and
 * expected result. Each parameterized test hands one row to one function and compares what comes
 * back, so a new rule is usually a new row. The functions get nothing but texts, and no server or
 * folder is set up for them. The PrintTo overloads put the inputs of a failing row into the test's
 * output.
 */
#include "crawl/url_resolution.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

struct TextCase {
    QString input;
    QString expected;
};

// ResolveLink reads the pair as a base directory and a link, JoinLocalPath as a folder and a path
// to put below it.
struct PairCase {
    QString first;
    QString second;
    QString expected;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as the struct. Without it a failing row would be shown as the raw bytes of the
// struct.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << test::printable(c.input);
}

void PrintTo(const PairCase& c, std::ostream* out) {
    *out << test::printable(c.first) << " + " << test::printable(c.second);
}

// Each function has a suite class of its own, even where the row type is shared, because a table
// runs through every TEST_P of the suite it names.
class DirectoryOfTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(DirectoryOfTest, KeepsTheDirectoryPart) {
    EXPECT_EQ(DirectoryOf(GetParam().input), GetParam().expected);
}

// The last part goes only if it has a dot, as page.html does; page in dir.old/page stays, and so
// does a bare host despite its dot. A query is cut at the last question mark: x?p=1?q=2 becomes
// x?p=1, which has no dot and is kept. A trailing slash is dropped, and a lone file name leaves an
// empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryOfTest,
    ::testing::Values(TextCase{"http://host.example/dir/page.html?a=1", "http://host.example/dir"},
                      TextCase{"http://host.example/dir/", "http://host.example/dir"},
                      TextCase{"http://host.example", "http://host.example"},
                      TextCase{"http://host.example/", "http://host.example"},
                      TextCase{"http://host.example/dir.old/page",
                               "http://host.example/dir.old/page"},
                      TextCase{"page.html", ""}, TextCase{"a/b", "a/b"}, TextCase{"", ""},
                      TextCase{"http://host.example/x?p=1?q=2", "http://host.example/x?p=1"},
                      TextCase{"http://h.example/a/p.html#top", "http://h.example/a"},
                      TextCase{"ftp://h.example/a/b.zip", "ftp://h.example/a"}));

// The label stands in for the page markup in failure output, so it should tell the rows apart.
struct BaseCase {
    const char* what;
    QString page;
    QString expected;
};

void PrintTo(const BaseCase& c, std::ostream* out) {
    *out << c.what;
}

class PageBaseAddressTest : public ::testing::TestWithParam<BaseCase> {};

TEST_P(PageBaseAddressTest, TakesTheBaseElementElseTheDirectory) {
    EXPECT_EQ(PageBaseAddress(GetParam().page, "http://h.example/a/index.html"),
              GetParam().expected);
}

// A base value is trimmed of spaces but otherwise returned as written: its trailing slash or file
// name stays, whereas the fallback is cut down to a directory. Code that joins links to the result
// has to cope with both forms.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageBaseAddressTest,
    ::testing::Values(BaseCase{"capitals", "<HTML><BASE HREF=\"http://cdn.example/s/\"></HTML>",
                               "http://cdn.example/s/"},
                      BaseCase{"single quotes are not read", "<base href='http://cdn.example/s/'>",
                               "http://h.example/a"},
                      BaseCase{"no base element", "<p>text</p>", "http://h.example/a"},
                      BaseCase{"first of two",
                               "<base href=\"http://x.example/1\"><base href=\"http://y.example\">",
                               "http://x.example/1"},
                      BaseCase{"names a file",
                               "<base href=\"http://x.example/d/f.html\" target=_top>",
                               "http://x.example/d/f.html"},
                      BaseCase{"spaces around the value", "<base href=\" http://x.example/ \">",
                               "http://x.example/"}));

class SchemeAndHostTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(SchemeAndHostTest, CutsAtTheFirstSlashAfterTheHost) {
    EXPECT_EQ(SchemeAndHost(GetParam().input), GetParam().expected);
}

// The result carries no trailing slash and keeps a port. A text without a scheme gives an empty
// result, even if it starts with something like a host.
INSTANTIATE_TEST_SUITE_P(Cases, SchemeAndHostTest,
                         ::testing::Values(TextCase{"http://h.example/a/b", "http://h.example"},
                                           TextCase{"https://h.example", "https://h.example"},
                                           TextCase{"http://h.example:8080/",
                                                    "http://h.example:8080"},
                                           TextCase{"h.example/a", ""}, TextCase{"", ""}));

// Two tables feed this suite, and their prefixes, Cases and AboveTheRoot, must differ so that the
// test names stay unique.
class ResolveLinkTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(ResolveLinkTest, MakesTheLinkAbsolute) {
    const PairCase& c = GetParam();
    EXPECT_EQ(ResolveLink(c.first, c.second), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveLinkTest,
    ::testing::Values(PairCase{"http://h.example/a", "b/c.mp3", "http://h.example/a/b/c.mp3"},
                      PairCase{"http://h.example/a/", "b/c.mp3", "http://h.example/a/b/c.mp3"},
                      PairCase{"http://h.example/a", "/x.mp3", "http://h.example/x.mp3"},
                      PairCase{"http://h.example", "/x.mp3", "http://h.example/x.mp3"},
                      PairCase{"http://h.example/a", "//cdn.example/x", "http://cdn.example/x"},
                      PairCase{"https://h.example/a", "//cdn.example/x", "https://cdn.example/x"},
                      PairCase{"h.example/a", "//cdn.example/x", "//cdn.example/x"},
                      PairCase{"http://h.example/a", "http://o.example/x", "http://o.example/x"},
                      PairCase{"http://h.example/a", "https://o.example/x", "https://o.example/x"},
                      PairCase{"http://h.example/a", "HTTP://other.example/x",
                               "http://h.example/a/HTTP://other.example/x"},
                      PairCase{"http://h.example/a/b", "../c", "http://h.example/a/c"},
                      PairCase{"http://h.example/a/b", "../../c", "http://h.example/a/../c"},
                      PairCase{"http://h.example/a", "./c", "http://h.example/a/c"},
                      PairCase{"http://h.example/a", "x/./y/./z", "http://h.example/a/x/y/z"},
                      PairCase{"http://h.example/a/b", "http://o.example/p/../q",
                               "http://o.example/q"},
                      PairCase{"http://h.example/a", "\"b/c.mp3\"", "http://h.example/a/b/c.mp3"},
                      PairCase{"http://h.example/a", "'b/c.mp3'", "http://h.example/a/b/c.mp3"},
                      PairCase{"http://h.example/a", " b.mp3 ", "http://h.example/a/b.mp3"},
                      PairCase{"\"http://h.example/a\"", "b.mp3", "http://h.example/a/b.mp3"},
                      PairCase{"http://h.example/a", "'b\"c'", "http://h.example/a/'b\"c'"}));

// A path has nothing above its host's root: "../" there stays at the root, as browsers take it,
// and never takes the host away.
INSTANTIATE_TEST_SUITE_P(
    AboveTheRoot, ResolveLinkTest,
    ::testing::Values(PairCase{"http://h.example", "../", "http://h.example/"},
                      PairCase{"http://127.0.0.1:8000", "../", "http://127.0.0.1:8000/"},
                      PairCase{"http://h.example", "..", "http://h.example/"},
                      PairCase{"http://h.example", "../x.html", "http://h.example/x.html"},
                      PairCase{"http://h.example/", "../../../x", "http://h.example/x"},
                      PairCase{"http://h.example/a", "../../c", "http://h.example/c"},
                      PairCase{"http://h.example/a", "/../x", "http://h.example/x"},
                      PairCase{"http://h.example/a", "http://o.example/../x", "http://o.example/x"},
                      PairCase{"http://h.example", "../a/../b", "http://h.example/b"},
                      PairCase{"https://h.example", "./../x", "https://h.example/x"}));

struct HostCase {
    QString address;
    bool namesNoHost;
};

void PrintTo(const HostCase& c, std::ostream* out) {
    *out << test::printable(c.address);
}

class NamesNoHostTest : public ::testing::TestWithParam<HostCase> {};

// False does not promise a host: page.html and the empty text give it too, because they have no
// scheme at all.
TEST_P(NamesNoHostTest, FindsASchemeWithoutAHost) {
    EXPECT_EQ(NamesNoHost(GetParam().address), GetParam().namesNoHost);
}

INSTANTIATE_TEST_SUITE_P(Cases, NamesNoHostTest,
                         ::testing::Values(HostCase{"http://", true}, HostCase{"https://", true},
                                           HostCase{"http:///x.mp3", true},
                                           HostCase{"http://h.example", false},
                                           HostCase{"http://h.example/", false},
                                           HostCase{"h.example/x", false},
                                           HostCase{"page.html", false}, HostCase{"", false}));

class JoinLocalPathTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(JoinLocalPathTest, JoinsBelowTheFolder) {
    const PairCase& c = GetParam();
    EXPECT_EQ(JoinLocalPath(c.first, c.second), c.expected);
}

// Backslashes become slashes, and exactly one slash joins the two parts whether neither or one of
// them brings it. A single leading slash still counts as relative to the folder, while a drive
// letter or a double backslash marks a full path that takes the folder's place.
INSTANTIATE_TEST_SUITE_P(Cases, JoinLocalPathTest,
                         ::testing::Values(PairCase{"/save/", "sub/dir", "/save/sub/dir"},
                                           PairCase{"/save", "sub/dir", "/save/sub/dir"},
                                           PairCase{"/save/", "/b", "/save/b"},
                                           PairCase{"/save", "/b", "/save/b"},
                                           PairCase{"/save", "zz-External\\h.example\\a",
                                                    "/save/zz-External/h.example/a"},
                                           PairCase{"/save", "C:\\other", "C:/other"},
                                           PairCase{"/save", "\\\\server\\share", "//server/share"},
                                           PairCase{"\"/save/\"", "\"sub\"", "/save/sub"},
                                           PairCase{"/save/x", "../y", "/save/y"},
                                           PairCase{"/save", "a/../../b", "/save/../b"}));

struct RelativeCase {
    QString file;
    QString firstRoot;
    QString secondRoot;
    QString expected;
};

void PrintTo(const RelativeCase& c, std::ostream* out) {
    *out << test::printable(c.file) << " below " << test::printable(c.firstRoot) << " or "
         << test::printable(c.secondRoot);
}

class RelativeFolderTest : public ::testing::TestWithParam<RelativeCase> {};

TEST_P(RelativeFolderTest, GivesTheDirectoryBelowARoot) {
    const RelativeCase& c = GetParam();
    EXPECT_EQ(RelativeFolder(c.file, c.firstRoot, c.secondRoot), c.expected);
}

// Both sides are first reduced to directories: /a/b/c.mp3 gives /a/b, /a/index.html gives /a, and
// the difference is /b. The second root serves when the first is on another host. An empty result
// has two meanings, that the file lies directly in the root's directory or that neither root fits,
// and a caller cannot tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelativeFolderTest,
    ::testing::Values(
        RelativeCase{"http://h.example/a/b/c.mp3", "http://h.example/a/index.html", "", "/b"},
        RelativeCase{"http://h.example/a/c.mp3", "http://h.example/a/index.html", "", ""},
        RelativeCase{"http://o.example/a/c.mp3", "http://h.example/a/index.html", "", ""},
        RelativeCase{"http://o.example/a/b/c.mp3", "http://h.example/a/",
                     "http://o.example/a/top.html", "/b"},
        RelativeCase{"http://o.example/a/b/c.mp3", "", "", ""},
        RelativeCase{"http://h.example/a/b/c.mp3", "http://h.example/a", "", "/b"}));

// Both scope suites share this row type. FileLinkInScope takes no page directory, so its rows
// leave that field empty.
struct ScopeCase {
    QString rootBase;
    QString pageDirectory;
    QString link;
    bool expected;
};

void PrintTo(const ScopeCase& c, std::ostream* out) {
    *out << test::printable(c.pageDirectory) << " links " << test::printable(c.link);
}

class ChildPageInScopeTest : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(ChildPageInScopeTest, FollowsLinksWithinTheRoot) {
    const ScopeCase& c = GetParam();
    EXPECT_EQ(ChildPageInScope(c.rootBase, c.pageDirectory, c.link), c.expected);
}

// The page's own place decides first: from the root directory or above it, even a link to another
// host is followed. From /a/sub, below the root, an absolute link has to begin with the root base,
// letter case included, while a relative link such as p2.html passes.
INSTANTIATE_TEST_SUITE_P(Cases, ChildPageInScopeTest,
                         ::testing::Values(ScopeCase{"http://h.example/a", "http://h.example/a",
                                                     "http://other.example/p.html", true},
                                           ScopeCase{"http://h.example/a", "http://h.example",
                                                     "http://other.example/p.html", true},
                                           ScopeCase{"http://h.example/a", "http://h.example/a/sub",
                                                     "http://other.example/p.html", false},
                                           ScopeCase{"http://h.example/a", "http://h.example/a/sub",
                                                     "p2.html", true},
                                           ScopeCase{"http://h.example/a", "http://h.example/a/sub",
                                                     "http://h.example/a/x/p.html", true},
                                           ScopeCase{"http://h.example/a", "http://h.example/a/sub",
                                                     "HTTP://H.EXAMPLE/A/p.html", false}));

class FileLinkInScopeTest : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(FileLinkInScopeTest, KeepsFilesInTheRootDirectoryOrAbove) {
    const ScopeCase& c = GetParam();
    EXPECT_EQ(FileLinkInScope(c.rootBase, c.link), c.expected);
}

// The comparison runs the other way from child pages: the root has to lie in or below the file's
// directory. So /x.mp3 at the host's top is kept and /a/sub/x.mp3 is not, and letter case is
// ignored. Only absolute addresses are judged this way; sub/x.mp3 is kept as a relative link, and
// httpfile.mp3 shows that starting with http does not make an address absolute.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileLinkInScopeTest,
    ::testing::Values(ScopeCase{"http://h.example/a", "", "http://h.example/a/x.mp3", true},
                      ScopeCase{"http://h.example/a", "", "http://h.example/a/sub/x.mp3", false},
                      ScopeCase{"http://h.example/a", "", "http://h.example/x.mp3", true},
                      ScopeCase{"http://h.example/a", "", "HTTP://other.example/x.mp3", false},
                      ScopeCase{"http://h.example/a", "", "HTTP://H.EXAMPLE/A/x.mp3", true},
                      ScopeCase{"http://h.example/a", "", "sub/x.mp3", true},
                      ScopeCase{"http://h.example/a", "", "/x.mp3", true},
                      ScopeCase{"http://h.example/a", "", "httpfile.mp3", true}));

} // namespace
} // namespace quarrix
