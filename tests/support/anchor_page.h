#pragma once
// A page of anchors, one per address, as test sites serve them.
#include <QString>
#include <QStringList>

namespace quarrix::test {

inline QString anchors(const QStringList& hrefs) {
    QString html = QStringLiteral("<html><body>\n");
    for (const QString& href : hrefs)
        html += QStringLiteral("<a href=\"%1\">%1</a>\n").arg(href);
    return html + QStringLiteral("</body></html>\n");
}

} // namespace quarrix::test
