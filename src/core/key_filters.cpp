#include "core/key_filters.h"

#include <QStringView>

namespace quarrix {
namespace {

constexpr char16_t kBackspace = 8;

bool isDigit(QChar key) {
    return key >= u'0' && key <= u'9';
}

// "/" is the folder separator here, so it stays typeable and the backslash takes its place among
// the refused characters; a volume path ("MUSIC:/x") comes only from the folder chooser.
bool allowedInFolderPath(QChar key) {
    return !QStringView(u"\\:*?\"|<>").contains(key);
}

} // namespace

bool AcceptsKey(KeyRule rule, QChar key) {
    switch (rule) {
    case KeyRule::FreeText:
        return true;
    case KeyRule::Digits:
        return isDigit(key) || key == kBackspace;
    case KeyRule::DigitsAndPoint:
        return isDigit(key) || key == u'.' || key == kBackspace;
    case KeyRule::FolderPath:
        return allowedInFolderPath(key);
    }
    return true;
}

} // namespace quarrix
