#pragma once
// What the URL list model tells the window and the parts that extend it. Every method has an empty
// default, so an observer overrides only what it mirrors.
namespace quarrix {

class Control;

class UrlListObserver {
public:
    virtual ~UrlListObserver() = default;

    // The text of one row changed.
    virtual void rowChanged(int /*index*/) {}
    // Rows were inserted, removed or replaced: show them all again.
    virtual void rowsReset() {}
    virtual void currentRowChanged(int /*index*/) {}
    // A control's text, value, visibility, enabled state, caption, tooltip or items changed.
    virtual void controlChanged(const Control& /*control*/) {}
    virtual void changedMarkChanged() {}
    // The window title names the list file.
    virtual void urlListPathChanged() {}
    // The File menu's or the button's "閉じる": close the main window.
    virtual void closeRequested() {}

    // Extension points of the selection handler and the date controls.
    // A row was made current: the file list of the previous row no longer applies.
    virtual void fileListClearRequested() {}
    // After a change of cmbDate, cmbBefore(0), cmbBefore(1), txtFileFormat, ChkModify or
    // ChkDispModify was stored into the row. Selecting a row in date-format mode raises it for
    // cmbBefore(0), so the date-format rows of the file list are built again.
    virtual void dateControlsChanged(const Control& /*control*/) {}
    // The selection handler finished loading the row (LoadingRow is clear again).
    virtual void rowLoaded() {}
};

} // namespace quarrix
