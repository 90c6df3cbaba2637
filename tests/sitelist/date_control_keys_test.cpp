/*
 * Feeds single characters to acceptsKey() of the two cmbBefore boxes and of cmbDate, and expects a
 * short accepted set and a sample of refused characters for both kinds.
 */
#include "sitelist/edit_controls.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

// The day-range boxes take whole days, the date filter also fractions; nothing else gets typed.
TEST(DateControlKeysTest, DayBoxesTakeDigitsAndBackspaceTheFilterAlsoAPoint) {
    EditControls controls;
    const ComboControl* dayBoxes[] = {&controls.cmbBefore[0], &controls.cmbBefore[1]};
    for (const ComboControl* box : dayBoxes) {
        for (QChar key : {u'0', u'5', u'9', u'\b'})
            EXPECT_TRUE(box->acceptsKey(key)) << box->name().toStdString() << int(key.unicode());
        // The full-width ０ is a digit to Unicode, so a test with QChar::isDigit() would let it
        // through; the ASCII range must decide.
        for (QChar key : {u'.', u'-', u' ', u'a', u'/', u':', u'０', u'\r'})
            EXPECT_FALSE(box->acceptsKey(key)) << box->name().toStdString() << int(key.unicode());
    }
    for (QChar key : {u'0', u'9', u'.', u'\b'})
        EXPECT_TRUE(controls.cmbDate.acceptsKey(key)) << int(key.unicode());
    for (QChar key : {u',', u'-', u' ', u'a', u'．'})
        EXPECT_FALSE(controls.cmbDate.acceptsKey(key)) << int(key.unicode());
}

} // namespace
} // namespace quarrix
