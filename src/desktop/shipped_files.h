#pragma once
// Files that ship with the program: the change history beside the executable and the help pages.
#include <QString>

namespace quarrix {

// The first existing file of that name: in the program's folder (a copy the user keeps there wins),
// beside the executable, then in the installed data folder (../share/quarrix). "" when none is.
QString ShippedFilePath(const QString& name);

// The same search with the folders given, for the tests.
QString ShippedFilePathIn(const QString& name, const QString& programFolder,
                          const QString& executableFolder);

enum class HelpPage {
    UserGuide,       // the help menu entry
    PatternExamples, // lblRegHelp "使用例"
};

// The path of a help page, "" when it is missing.
QString HelpPagePath(HelpPage page);

// The change history the about box opens.
inline const QString ChangeHistoryFileName = QStringLiteral("変更履歴.txt");

} // namespace quarrix
