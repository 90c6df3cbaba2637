#pragma once
// Telling a web page from the file a link names: a server that wants a sign-in or shows an error
// often answers a file's address with a page of its own, with status 200.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quarrix {

// The name is a web page's by its extension (.htm, .html, .php, .asp, .aspx, .jsp, .cgi, any letter
// case) or has none: such a link may well be meant to give a page.
bool NameIsWebPage(const QString& fileName);

// A Content-Type of text/html, parameters and letter case aside.
bool IsHtmlContentType(const QByteArray& contentType);

enum class BodyStart { Undecided, WebPage, NotWebPage };

// What the first bytes of a body say: after a UTF-8 byte order mark and white space it starts with
// "<!doctype html" or "<html" (any letter case). Undecided while
// the bytes so far could still become either and the body may go on (`complete` false); a body
// whose mark and white space reach kMostSniffedBytes is not a web page.
BodyStart SniffBodyStart(QByteArrayView firstBytes, bool complete);

inline constexpr qsizetype kMostSniffedBytes = 4096;

} // namespace quarrix
