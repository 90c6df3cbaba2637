#pragma once
// The streaming address that a playlist page (".asx") names.
#include <QString>

namespace quarrix {

// The first "mms://" address in a double-quoted href of the page at `url`; "" when the page is
// empty or names none.
QString ResolveStreamAddress(const QString& url);

// The same for a page text already at hand.
QString StreamAddressIn(const QString& pageText);

} // namespace quarrix
