#pragma once
// Whether a text meets the condition of an answer rule.
#include <QString>

namespace quarrix {

// The forms, tried in this order (the operators are looked for in the condition only, never in
// the text, so a plain condition reads the same whatever the text holds):
//   "*"            holds for every text; "^*" for none.
//   "a||b"         either side holds (each side a condition of its own); "a&&b" both hold.
//   "[x,y,...]"    the text contains one of the items, ignoring case (an empty item is in every
//                  text); a leading "^" reverses it.
//   "low<<high"    the text is a number from low to high, both included.
//   "<v" ">v" "<=v" ">=v" "=v" "==v" "<>v" "!=v"
//                  the text against v: as numbers when both are numbers, else as texts ignoring
//                  case. Written after the value ("v<") the value is the left side.
//   "^c" "!c"      c does not hold.
//   plain          the text contains the condition, ignoring case; an empty condition holds only
//                  for a text that is empty once its leading and trailing spaces are removed.
bool TestCondition(const QString& text, const QString& condition);

} // namespace quarrix
