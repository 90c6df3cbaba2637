/*
 * Gives clipboard texts to ReadPastedText and checks whether it sees one list row, a set of web
 * addresses or something else. Each case compares the kind and both result fields, so a text of
 * one kind must also leave the other kind's field empty.
 */
#include "sitelist/pasted_text.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

using Kind = PastedText::Kind;

// A pasted text and its expected reading. Addresses and row default to empty, which is what cases
// of kind Other rely on.
struct PasteCase {
    const char* what;
    QString text;
    Kind kind;
    QStringList addresses = {};
    QString row = {};
};

// Names a failing case by its description, since the text itself may hold tabs and line breaks.
void PrintTo(const PasteCase& c, std::ostream* out) {
    *out << c.what;
}

class PastedTextTest : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PastedTextTest, TellsARowFromAddressesFromAnythingElse) {
    const PasteCase& c = GetParam();
    const PastedText pasted = ReadPastedText(c.text);
    EXPECT_EQ(pasted.kind, c.kind);
    EXPECT_EQ(pasted.addresses, c.addresses);
    EXPECT_EQ(pasted.row, c.row);
}

// A row keeps its leading blank and inner tabs but loses the line break at its end, and two rows
// are not accepted. Addresses are trimmed line by line and keep their letter case, port and query.
// A single line that is not an http or https address with a host turns the whole paste into Other,
// so no part of it is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, PastedTextTest,
    ::testing::Values(PasteCase{"a copied row",
                                " 1\tsite\thttp://h.example/\t\t.mp3",
                                Kind::Row,
                                {},
                                " 1\tsite\thttp://h.example/\t\t.mp3"},
                      PasteCase{"a row with its line break", " 2\td\r\n", Kind::Row, {}, " 2\td"},
                      PasteCase{"an address from the browser",
                                "https://h.example/dir/",
                                Kind::Addresses,
                                {"https://h.example/dir/"}},
                      PasteCase{"addresses one a line, blank lines and spaces around",
                                "http://a.example/\r\n\r\n  HTTP://B.example:8080/x?y=1  \n",
                                Kind::Addresses,
                                {"http://a.example/", "HTTP://B.example:8080/x?y=1"}},
                      PasteCase{"plain words", "just some text", Kind::Other},
                      PasteCase{"an address inside a sentence", "see http://h.example/ here",
                                Kind::Other},
                      PasteCase{"an address and a word", "http://h.example/\nnotes", Kind::Other},
                      PasteCase{"two rows", " 1\ta\n 2\tb", Kind::Other},
                      PasteCase{"a scheme without a host", "http://", Kind::Other},
                      PasteCase{"another scheme", "ftp://h.example/f", Kind::Other},
                      PasteCase{"a local file", "file:///home/u/list.dat", Kind::Other},
                      PasteCase{"nothing", "", Kind::Other},
                      PasteCase{"only blanks", " \r\n\t\n", Kind::Other}));

} // namespace
} // namespace quarrix
