// URL format bytes to the URLs of a day range: whatever the format, each URL stays within the
// length limit, and one that fits is what a regular expression's reading of the placeholders gives.
#include "core/date_picture.h"
#include "core/date_value.h"
#include "crawl/date_format_urls.h"
#include "fuzz/property_failure.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace quarrix;

using quarrix::fuzz::fail;

// The placeholders as a regular expression finds them, each replaced where it stands: what the
// format means, read another way.
QString byMatching(const QString& format, DateValue date) {
    static const QRegularExpression placeholder(QStringLiteral("\\{([^{}]*)\\}"));
    QString url;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(format); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        url += QStringView(format).mid(from, match.capturedStart(0) - from);
        const QString picture = match.captured(1);
        if (!picture.isEmpty())
            url += FormatDate(date, picture);
        from = match.capturedEnd(0);
    }
    return url + format.mid(from);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256 * 1024)
        return 0;
    const QString format = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const DateValue date = DateValue::fromParts(2011, 5, 9, 14, 7, 5);
    const QString url = ExpandDateFormat(format, date);
    if (url.size() > kMaxDateUrlLength)
        fail("URL over the limit", QString::number(url.size()));
    {
        const QString expected = byMatching(format, date);
        if (url != (expected.size() > kMaxDateUrlLength ? QString() : expected))
            fail("not the format's meaning", format.left(200));
    }
    const DateRows rows =
        BuildDateRows(QStringLiteral("0"), QStringLiteral("3"), format, date, date);
    if (rows.rows.size() != 4)
        fail("not one row per day", QString::number(rows.rows.size()));
    return 0;
}
