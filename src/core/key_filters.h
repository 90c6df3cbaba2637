#pragma once
// Which typed characters an edit control lets through; the others are dropped silently.
#include <QChar>

namespace quarrix {

enum class KeyRule {
    FreeText,
    Digits,         // 0-9 and Backspace
    DigitsAndPoint, // 0-9, "." and Backspace
    FolderPath,     // anything but the characters a folder name cannot hold here
};

bool AcceptsKey(KeyRule rule, QChar key);

} // namespace quarrix
