#pragma once
// How every request of the run goes out: its proxy, cookies, sign-in, Referer, User-Agent and
// pace. Set once the settings are read; every route (pages, header queries, files) follows it.
#include "core/program_settings.h"
#include "core/rate_text.h"

#include <QString>

namespace quarrix {

struct RequestPolicy {
    // "" the environment's proxy variables, "direct" none, else the proxy's address with its
    // scheme (http://, socks5h://, ...).
    QString proxy;
    QString noProxy; // hosts that go direct past the proxy, comma separated; "" no_proxy's
    // A Netscape cookies.txt whose cookies the run starts with; the file is only read. "" none.
    QString cookieFile;
    bool netrc = true;         // ~/.netrc signs in to the hosts it names
    bool referer = true;       // files and child pages name the page they were found on
    QString userAgent;         // "" the program's own name and version
    int serverWaitMs = 0;      // between two requests to one server, give or take half
    qint64 rateLimitBytes = 0; // a second, all transfers together; 0 no cap
    DayWindow rateHours;       // when the cap holds
    bool contentDispositionNames = false;
};

const RequestPolicy& requestPolicy();
void setRequestPolicy(const RequestPolicy& policy);

// The policy the settings give; the program folder's cookies.txt when no file is named and it is
// there.
RequestPolicy RequestPolicyOf(const ProgramSettings& settings, const QString& programFolder);

// Starts asking the desktop what RequestPolicyOf may need from it, so that start-up waits less.
void StartAskingForRequestPolicy();

// The User-Agent requests send.
QByteArray UserAgentText();

} // namespace quarrix
