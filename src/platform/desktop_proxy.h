#pragma once
// The proxy a GNOME desktop is set to (org.gnome.system.proxy, read through gsettings), for a
// program started from a desktop entry, which gets no proxy variables.
#include <QString>

namespace quarrix {

struct DesktopProxy {
    QString address; // "http://host:port" or "socks5h://host:port"; "" none
    QString noProxy; // the hosts that go direct, comma separated
};

// The desktop's manual proxy; none when the desktop has none set, or gsettings is not there.
DesktopProxy ReadDesktopProxy();

// Puts the first question to gsettings now, so that ReadDesktopProxy finds its answer come (the
// program builds its window meanwhile). ForgetDesktopProxy ends a question nobody reads, as the
// application's end does.
void StartReadingDesktopProxy();
void ForgetDesktopProxy();

} // namespace quarrix
