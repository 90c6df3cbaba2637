/*
 * Runs tables of names, content types and opening bytes through three checks that tell a web page
 * from a file. A name is judged by its last extension, a content type by the part before a
 * semicolon, and a body by its first bytes, which may also leave the answer open. The tests share
 * no state and can run in any order.
 */
#include "net/web_page_sniff.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

TEST(WebPageSniffTest, NamesOfWebPagesAndOfFiles) {
    // The last extension decides, whatever its letter case, so x.html.mp3 is a file. No extension
    // means a page, but a bare trailing dot means a file, and x.phps shows that the extension must
    // match whole.
    const std::pair<const char*, bool> cases[] = {
        {"a.htm", true},   {"a.HTML", true},      {"login.php", true}, {"a.asp", true},
        {"a.aspx", true},  {"a.jsp", true},       {"a.cgi", true},     {"noextension", true},
        {"x.mp3", false},  {"x.html.mp3", false}, {"x.zip", false},    {"x.", false},
        {"x.phps", false},
    };
    for (const auto& [name, page] : cases)
        EXPECT_EQ(NameIsWebPage(QString::fromLatin1(name)), page) << name;
}

TEST(WebPageSniffTest, HtmlContentTypes) {
    EXPECT_TRUE(IsHtmlContentType("text/html"));
    EXPECT_TRUE(IsHtmlContentType("Text/HTML; charset=utf-8"));
    EXPECT_TRUE(IsHtmlContentType(" text/html ;charset=x"));
    // The type has to match whole: one more letter after text/html is enough to fail.
    EXPECT_FALSE(IsHtmlContentType("text/htmlx"));
    EXPECT_FALSE(IsHtmlContentType("application/xhtml+xml"));
    EXPECT_FALSE(IsHtmlContentType("audio/mpeg"));
    EXPECT_FALSE(IsHtmlContentType(""));
}

TEST(WebPageSniffTest, FirstBytesTellAPageFromAFile) {
    struct Case {
        QByteArray bytes;
        bool complete;
        BodyStart expected;
    };
    // The last three rows pin the search limit. With kMostSniffedBytes blanks the answer is
    // settled as a file, even if the body goes on; with one blank fewer the tag starts on the last
    // byte looked at and still counts, although it runs past the limit.
    const Case cases[] = {
        {"<!DOCTYPE html><html>", false, BodyStart::WebPage},
        {"<!doctype HTML>", false, BodyStart::WebPage},
        {"<html lang=ja>", false, BodyStart::WebPage},
        {"<HTML>", false, BodyStart::WebPage},
        {"\xEF\xBB\xBF  \r\n\t<html>", false, BodyStart::WebPage},
        {"\n\n<!doctype html", false, BodyStart::WebPage},
        // Not yet told.
        {"", false, BodyStart::Undecided},
        {"\xEF\xBB", false, BodyStart::Undecided},
        {"   \n", false, BodyStart::Undecided},
        {"<!DOC", false, BodyStart::Undecided},
        {"<ht", false, BodyStart::Undecided},
        // A body that ends before it tells is a file.
        {"<ht", true, BodyStart::NotWebPage},
        {"   ", true, BodyStart::NotWebPage},
        {"", true, BodyStart::NotWebPage},
        // Files.
        {"ID3\x03\x00", false, BodyStart::NotWebPage},
        {"<?xml version", false, BodyStart::NotWebPage},
        {"<head><title>", false, BodyStart::NotWebPage},
        {"x<html>", false, BodyStart::NotWebPage},
        {"\xEF\xBB\xBF\xEF\xBB\xBF<html>", false, BodyStart::NotWebPage},
        {"<!doctype xml", false, BodyStart::NotWebPage},
        {QByteArray(kMostSniffedBytes, ' ') + "<html>", false, BodyStart::NotWebPage},
        {QByteArray(kMostSniffedBytes, ' '), false, BodyStart::NotWebPage},
        {QByteArray(kMostSniffedBytes - 1, ' ') + "<html>", false, BodyStart::WebPage},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SniffBodyStart(c.bytes, c.complete), c.expected)
            << c.bytes.left(40).toStdString() << " complete " << c.complete;
}

} // namespace
} // namespace quarrix
