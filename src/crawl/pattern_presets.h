#pragma once
// The ready-made patterns of the sub-URL and file combo boxes, and reglist.txt that carries the
// user's own lists of them.
#include <QString>
#include <QStringList>

namespace quarrix {

struct PatternPresets {
    QStringList cmbUrl_SubPattern; // entries "label : pattern" of the sub-URL combo
    QStringList cmbFilePattern;    // entries of the file combo; "" separates groups
};

// The lists the program ships with.
const PatternPresets& BuiltInPatternPresets();

// reglist.txt in the program's folder.
QString PatternPresetPath();

// The lines of reglist.txt as the program writes it from `presets`.
QStringList PatternPresetFileLines(const PatternPresets& presets);
// The lists that the lines of a reglist.txt give.
PatternPresets ParsePatternPresetLines(const QStringList& lines);

struct PatternPresetLoad {
    PatternPresets presets;
    bool failed =
        false; // the file could be neither read nor created; presets are the built-in ones
};

// Reads reglist.txt, or writes it from the built-in lists when there is none (the lists then stay
// the built-in ones).
PatternPresetLoad LoadPatternPresets();

} // namespace quarrix
