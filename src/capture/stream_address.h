#pragma once
// The streaming address that a playlist page (".asx") names, and the source a capture reads.
#include <QString>

namespace quarrix {

// The stream address named in the page at `url`; "" when the page is empty or names none.
QString ResolveStreamAddress(const QString& url);

// The same for a page text already at hand: the first "mms://" address in a double-quoted href;
// without one, since today's playlists point at other streams, the first href (of a ref, an
// entryref or any other element, in any quotes or none) whose address is http, https, mmsh or rtsp.
QString StreamAddressIn(const QString& pageText);

// What a capture of the file-list address `url` reads: the stream a playlist at that address
// names; the address itself when it holds no playlist (a media file or a stream served directly).
QString CaptureSourceOf(const QString& url);

} // namespace quarrix
