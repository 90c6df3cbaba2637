#pragma once
// The streaming address that a playlist page (".asx") names, and the source a capture reads.
#include <QByteArray>
#include <QString>

namespace quarrix {

// The stream address named in the page at `url`; "" when the page is empty or names none.
QString ResolveStreamAddress(const QString& url);

// The text of a playlist's bytes by the page rules, except that a playlist is too short for the
// detector, which takes a few names in code page 932 for windows-1252: undeclared, it is read as
// UTF-8 or code page 932 where its bytes are valid in them.
QString PlaylistText(const QByteArray& bytes, const QByteArray& contentType);

// Whether a text served with `contentType` is a playlist at all: one whose first tag is a
// playlist's element is; an HTML page, told by its first tag or otherwise by its content type, is
// not, whatever links it holds.
bool IsPlaylistText(const QString& text, const QByteArray& contentType = {});

// The address a playlist text names, read from the href attributes of its ref and entryref
// elements only: the first "mms://" one; without one, since today's playlists point at other
// streams, the first whose address is http, https, mmsh or rtsp. "" for an HTML page or a text that
// names none.
QString StreamAddressIn(const QString& pageText, const QByteArray& contentType = {});

// What a capture of the file-list address `url` reads: the stream a playlist at that address
// names; the address itself when it holds no playlist (a media file or a stream served directly).
QString CaptureSourceOf(const QString& url);

} // namespace quarrix
