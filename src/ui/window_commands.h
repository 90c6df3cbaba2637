#pragma once
// What the main window's buttons and menus hand to the rest of the program. Each entry is a
// replaceable function, so tests can stand in for long work; entries whose work is not part of
// the program yet do nothing.
#include "crawl/file_list.h"
#include "shell/main_window_model.h"

#include <QPoint>
#include <functional>

class QWidget;

namespace quarrix {

struct WindowCommands {
    // "ファイルリスト生成" (Files) and "子URLリスト" (ChildPages).
    std::function<void(MainWindowModel&, ListMode)> GenerateList;
    // "ダウンロード" (0) and "Trawlix" (1), with their question and completion step.
    std::function<void(MainWindowModel&, int index)> cmdAllDownload_Click;
    // The unattended start's bulk run over every row, and the completion step after it.
    std::function<void(MainWindowModel&)> RunBulkDownload;
    std::function<void(MainWindowModel&)> RunCompletionStep;

    std::function<void(const QString& url)> OpenInBrowserWindow;
    std::function<void(const QString& url)> ShowPageSource;
    std::function<void(const QString& text, const QString& title)> ShowTextInNotepad;
    // Closing asks an open capture tool window to close.
    std::function<void()> CloseCaptureTool;

    std::function<void(QWidget* owner)> ShowSettingDialog;
    std::function<void(QWidget* owner)> ShowAboutBox;
    std::function<void(QWidget* owner, FileList& list)> ShowFindDialog;
    std::function<void()> ShowHelpPage;
    std::function<void()> ShowPatternExamples;
    // The pattern editor over a combo, placed by the pointer.
    std::function<void(ComboControl& combo, QPoint pointer, int comboHeight)> OpenPatternEditor;

    // The last step of closing: every window closes and the process ends.
    std::function<void()> EndProgram;
};

WindowCommands DefaultWindowCommands();

} // namespace quarrix
