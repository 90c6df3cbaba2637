// A Content-Disposition header from a server to the name a file is saved under: whatever the
// bytes, the name has no folder part, no step out and no control character, and lies in the save
// folder.
#include "download/save_path.h"
#include "net/content_disposition.h"

#include <QByteArray>
#include <QDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const QString& name, const char* why) {
    std::fprintf(stderr, "unsafe saved name \"%s\": %s\n", name.toUtf8().constData(), why);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarrix;
    const QByteArray header(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString name = SafeServerFileName(ContentDispositionFileName(header));
    if (name.isEmpty())
        return 0;
    if (name.contains(u'/') || name.contains(u'\\'))
        fail(name, "a folder part");
    if (name == u"." || name == u"..")
        fail(name, "a step out");
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            fail(name, "a control character");
    }
    const QString folder = QStringLiteral("/nonexistent-quarrix-fuzz/save");
    if (QDir::cleanPath(folder + u'/' + name) != folder + u'/' + name)
        fail(name, "a path that does not stay as written");
    return 0;
}
