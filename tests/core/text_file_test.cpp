#include "core/text_file.h"

#include "support/file_bytes.h"
#include "support/small_filesystem.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace quarrix {
namespace {

using test::fileBytes;
using test::plantFile;

const QByteArray kBom("\xEF\xBB\xBF");

struct CodePageCase {
    const char* text; // UTF-8
    QByteArray bytes; // as code page 932 writes them
};

// The characters whose mapping differs between the Shift_JIS tables: the files must carry the bytes
// the stored formats always had.
TEST(CodePage932Test, EncodesAndDecodesTheWindowsMapping) {
    const CodePageCase cases[] = {
        {"abc\r\n", "abc\r\n"},
        {"日本語", "\x93\xfa\x96\x7b\x8c\xea"},
        {"①", "\x87\x40"},
        {"Ⅰ", "\x87\x54"},
        {"ⅰ", "\xfa\x40"},
        {"髙", "\xfb\xfc"},
        {"㈱", "\x87\x8a"},
        {"\\~", "\x5c\x7e"},
        {"ｱｲ", "\xb1\xb2"},
        {"開始までの時間", "\x8a\x4a\x8e\x6e\x82\xdc\x82\xc5\x82\xcc\x8e\x9e\x8a\xd4"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(EncodeFileText(text).toHex(' '), c.bytes.toHex(' ')) << c.text;
        EXPECT_EQ(DecodeFileText(c.bytes), text) << c.text;
    }
}

// Seven byte pairs stand for a look-alike as well as for its full-width twin. Both are written as
// Windows writes the twin, and the bytes read as the look-alike: what Linux input holds, so a
// saved file loads to the text it saved.
TEST(CodePage932Test, LookAlikesAndTheirTwinsShareTheirBytesAndReadAsTheLookAlike) {
    const struct {
        const char* lookAlike;
        const char* twin;
        QByteArray bytes;
    } cases[] = {
        {"〜", "～", "\x81\x60"}, {"‖", "∥", "\x81\x61"},  {"−", "－", "\x81\x7c"},
        {"¢", "￠", "\x81\x91"},  {"£", "￡", "\x81\x92"}, {"¬", "￢", "\x81\xca"},
        {"—", "―", "\x81\x5c"},
    };
    for (const auto& c : cases) {
        const QString lookAlike = QString::fromUtf8(c.lookAlike);
        EXPECT_EQ(EncodeFileText(lookAlike).toHex(' '), c.bytes.toHex(' ')) << c.lookAlike;
        EXPECT_EQ(EncodeFileText(QString::fromUtf8(c.twin)).toHex(' '), c.bytes.toHex(' '))
            << c.twin;
        EXPECT_EQ(DecodeFileText(c.bytes), lookAlike) << c.lookAlike;
    }
    // Among other text, and the NEC and IBM duplicates of ￢ read the same way.
    EXPECT_EQ(EncodeFileText(QString::fromUtf8("1〜2 −3 ¥")), kBom + "1\xe3\x80\x9c"
                                                                     "2 \xe2\x88\x92"
                                                                     "3 \xc2\xa5")
        << "¥ has no code page 932 form: the whole text stays UTF-8";
    EXPECT_EQ(EncodeFileText(QString::fromUtf8("a〜b—c")).toHex(' '),
              QByteArray("a\x81\x60\x62\x81\x5c\x63").toHex(' '));
    EXPECT_EQ(DecodeFileText("\xee\xf9\xfa\x54"), QString::fromUtf8("¬¬"));
    // A UTF-8 file keeps each as it is.
    EXPECT_EQ(DecodeFileText(kBom + "\xef\xbd\x9e"), QString::fromUtf8("～"));
}

TEST(CodePage932Test, ReadsTheNecSelectedDuplicatesOfTheIbmExtensions) {
    // Older files may hold the NEC-selected row for characters Windows now writes as IBM codes.
    EXPECT_EQ(DecodeFileText("\xed\x40"), QString::fromUtf8("纊"));
    EXPECT_EQ(EncodeFileText(QString::fromUtf8("纊")).toHex(' '), QByteArray("fa 5c"));
}

TEST(EncodeFileTextTest, TextsCodePage932CannotHoldBecomeUtf8WithAByteOrderMark) {
    const char* texts[] = {"café", "¥100", "😀", "한국어", "日本語 and é"};
    for (const char* utf8 : texts) {
        const QString text = QString::fromUtf8(utf8);
        const QByteArray bytes = EncodeFileText(text);
        EXPECT_EQ(bytes, kBom + QByteArray(utf8)) << utf8;
        EXPECT_EQ(DecodeFileText(bytes), text) << utf8;
    }
}

// A long text is encoded in slices with breaks between them (for events to run); the bytes are
// those of the lines encoded one by one, and a character anywhere outside code page 932, also a
// surrogate pair cut by a slice's end, still turns the whole text into UTF-8.
TEST(EncodeFileTextTest, ALongTextEncodedInSlicesGivesTheSameBytes) {
    const QString line = QString::fromUtf8("日本語 〜 abc ① http://127.0.0.1/f/r000001.mp3\r\n");
    QString text;
    QByteArray expected;
    for (int i = 0; i < 6000; ++i) {
        text += line;
        expected += EncodeFileText(line);
    }
    int breaks = 0;
    const SliceBreak count = [&breaks] { ++breaks; };
    EXPECT_EQ(EncodeFileText(text, count), expected);
    EXPECT_GE(breaks, 3) << "a text of " << text.size() << " characters";

    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    plantFile(path, QByteArray("a\r\n"));
    ASSERT_TRUE(AppendText(path, text, count));
    EXPECT_EQ(fileBytes(path), "a\r\n" + expected);

    for (const qsizetype at : {qsizetype(65535), text.size() - 1}) {
        QString outside = text;
        outside.insert(at, QString::fromUtf8("😀"));
        const QByteArray bytes = EncodeFileText(outside, count);
        EXPECT_EQ(bytes, kBom + outside.toUtf8()) << "emoji at " << at;
        EXPECT_EQ(DecodeFileText(bytes), outside) << "emoji at " << at;
    }
}

TEST(DecodeFileTextTest, TheByteOrderMarkDecidesTheEncoding) {
    EXPECT_EQ(DecodeFileText(kBom + "\xe6\x97\xa5"), QString::fromUtf8("日"));
    EXPECT_EQ(DecodeFileText(kBom), QString());
    EXPECT_EQ(DecodeFileText(QByteArray()), QString());
    // Without the mark the same bytes are code page 932, whatever they look like.
    EXPECT_EQ(DecodeFileText("\xe6\x97\xa5").size(), 2);
}

TEST(SplitLinesTest, SplitsAtEveryKindOfLineEnd) {
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\n", {"a", ""}},
        {"\r\n", {""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\tx \r\n y", {"\tx ", " y"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitLines(QString::fromUtf8(c.text)), c.lines) << c.text;
}

TEST(TextFileTest, WritesLinesWithCrLfInCodePage932) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Conf.txt");
    ASSERT_TRUE(WriteTextLines(path, {"key = 値", "", "last"}));
    EXPECT_EQ(fileBytes(path), QByteArray("key = \x92\x6c\r\n\r\nlast\r\n"));
    EXPECT_EQ(ReadTextLines(path), (QStringList{"key = 値", "", "last"}));
}

TEST(TextFileTest, ALineOutsideCodePage932MakesTheWholeFileUtf8) {
    QTemporaryDir dir;
    const QString path = dir.filePath("list.dat");
    ASSERT_TRUE(WriteTextLines(path, {"日本", "café"}));
    EXPECT_EQ(fileBytes(path), kBom + "\xe6\x97\xa5\xe6\x9c\xac\r\ncaf\xc3\xa9\r\n");
    EXPECT_EQ(ReadTextLines(path), (QStringList{"日本", "café"}));
}

TEST(TextFileTest, WholeTextKeepsTheCallersLineEnds) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    ASSERT_TRUE(WriteWholeText(path, "a\nb\r"));
    EXPECT_EQ(fileBytes(path), "a\nb\r");
    EXPECT_EQ(ReadWholeText(path), QString("a\nb\r"));
    ASSERT_TRUE(WriteWholeText(path, ""));
    EXPECT_EQ(ReadWholeText(path), QString(""));
}

TEST(TextFileTest, UnreadableAndUnwritablePathsAreReported) {
    QTemporaryDir dir;
    EXPECT_EQ(ReadTextLines(dir.filePath("missing.txt")), std::nullopt);
    EXPECT_EQ(ReadWholeText(dir.path()), std::nullopt);
    const QString plain = dir.filePath("plain");
    plantFile(plain, "x");
    EXPECT_FALSE(WriteTextLines(plain + "/a.txt", {"a"}));
    EXPECT_FALSE(WriteWholeText(plain + "/a.txt", "a"));
    EXPECT_FALSE(AppendText(plain + "/a.txt", "a"));
    EXPECT_FALSE(AppendText(dir.path(), "a"));
    EXPECT_EQ(fileBytes(plain), "x");
}

TEST(AppendTextTest, KeepsTheEncodingTheFileHas) {
    const struct {
        const char* name;
        std::optional<QByteArray> before; // nothing: no file yet
        const char* appended;
        QByteArray after;
    } cases[] = {
        {"new file", std::nullopt, "日\r\n", "\x93\xfa\r\n"},
        {"new file outside 932", std::nullopt, "é", kBom + "\xc3\xa9"},
        {"empty file", QByteArray(), "é", kBom + "\xc3\xa9"},
        {"code page file", QByteArray("a\r\n"), "日", "a\r\n\x93\xfa"},
        {"utf-8 file", kBom + "a", "日", kBom + "a\xe6\x97\xa5"},
        {"code page file, text outside it", QByteArray("\x93\xfa\r\n"), "é",
         kBom + "\xe6\x97\xa5\r\n\xc3\xa9"},
        {"nothing appended", QByteArray("\x93\xfa"), "", "\x93\xfa"},
        {"code page file, a look-alike", QByteArray("a\r\n"), "〜", "a\r\n\x81\x60"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("log.txt");
        if (c.before)
            plantFile(path, *c.before);
        EXPECT_TRUE(AppendText(path, QString::fromUtf8(c.appended))) << c.name;
        EXPECT_EQ(fileBytes(path).toHex(' '), c.after.toHex(' ')) << c.name;
    }
}

TEST(AppendTextTest, OnlyTheNewBytesAreWrittenIntoTheSameFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    plantFile(path, QByteArray(100000, 'a'));
    // A second name of the same file sees the append; a file written anew would leave it behind.
    const QString other = dir.filePath("other name");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    ASSERT_TRUE(AppendText(path, "日"));
    EXPECT_EQ(fileBytes(other), QByteArray(100000, 'a') + "\x93\xfa");
}

// The system cuts the write short once the file reaches the size limit of the process.
TEST(AppendTextTest, AnAppendCutShortLeavesTheFileAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    plantFile(path, QByteArray(5000, 'a'));
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = before;
    limited.rlim_cur = 5100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    errno = 0;
    const bool appended = AppendText(path, QString(1000, u'b'));
    const int error = errno;
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(appended);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(fileBytes(path), QByteArray(5000, 'a'));
}

// A real full disk: a file of three pages with one page free takes a page more, and not two.
TEST(AppendTextTest, AnAppendNeedsRoomForItselfAlone) {
    QTemporaryDir dir;
    test::SmallFilesystem disk(dir.filePath("disk"), 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString path = dir.filePath("disk/log.txt");
    plantFile(path, QByteArray(3 * 4096 - 100, 'a'));
    ASSERT_TRUE(disk.leaveFree(4096));
    ASSERT_TRUE(AppendText(path, QString(2000, u'b')));
    EXPECT_EQ(fileBytes(path), QByteArray(3 * 4096 - 100, 'a') + QByteArray(2000, 'b'));
    errno = 0;
    EXPECT_FALSE(AppendText(path, QString(5000, u'c')));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(fileBytes(path), QByteArray(3 * 4096 - 100, 'a') + QByteArray(2000, 'b'));
}

TEST(AppendTextTest, RepeatedAppendsBuildUpTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(AppendText(path, QStringLiteral("< サイト %1 >\r\n").arg(i)));
    EXPECT_EQ(ReadTextLines(path), (QStringList{"< サイト 0 >", "< サイト 1 >", "< サイト 2 >"}));
}

} // namespace
} // namespace quarrix
