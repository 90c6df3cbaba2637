/*
 * Keeps the list's rows as texts, mirrors the current one in the edit controls and tells observers
 * what changed. Selecting a row runs lstTargetUrl_Click, which splits its text into the controls;
 * the other way, a control's change arrives in valueChanged and StoreEditsInRow joins the controls
 * back into the row. loadingRow_ tells the two apart: a store made while it is set leaves the
 * changed mark alone. resetRows leaves no row current, so its callers must select a row or run the
 * selection handler afterwards.
 */
#include "sitelist/url_list_model.h"

#include "core/clipboard_port.h"
#include "core/message_port.h"
#include "core/run_status.h"
#include "sitelist/pasted_text.h"
#include "sitelist/save_folder.h"
#include "sitelist/url_list_entry.h"

#include <QFileInfo>
#include <algorithm>

namespace quarrix {

UrlListModel::UrlListModel() {
    for (Control* control : controls.all())
        control->setEvents(this);
}

// Members declared after controls, such as rows_ and observers_, are destroyed before it, so the
// controls must stop reporting here first.
UrlListModel::~UrlListModel() {
    for (Control* control : controls.all())
        control->setEvents(nullptr);
}

template <typename Call> void UrlListModel::notify(Call call) {
    // A copy, so an observer may remove itself while it is told.
    const std::vector<UrlListObserver*> observers = observers_;
    // An observer that another one removes during this round is still called, so it must live
    // until the round ends.
    for (UrlListObserver* observer : observers)
        call(*observer);
}

void UrlListModel::addObserver(UrlListObserver* observer) {
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void UrlListModel::removeObserver(UrlListObserver* observer) {
    std::erase(observers_, observer);
}

QString UrlListModel::currentRow() const {
    return current_ >= 0 ? rows_[current_] : QString();
}

void UrlListModel::setCurrentIndex(int index) {
    if (index < 0 || index >= rowCount())
        index = -1;
    // Selecting the current row again does nothing, so code that replaces its text has to run
    // lstTargetUrl_Click itself, as pasteText does.
    if (index == current_)
        return;
    current_ = index;
    notify([&](UrlListObserver& o) { o.currentRowChanged(current_); });
    lstTargetUrl_Click();
}

void UrlListModel::lstTargetUrl_Click() {
    // Restored at the end, not simply cleared, so a caller that had set LoadingRow stays in that
    // state.
    const bool wasLoading = loadingRow_;
    loadingRow_ = true;
    // Split first: the row text itself can then go as soon as the controls rebuild it.
    const QStringList fields = SplitRow(currentRow());
    fillingControls_ = true;
    controls.loadRow(fields);
    fillingControls_ = false;
    // A control raises its change event only when its text moves, so a row whose settings the
    // controls already showed is stored here; the row is then always in its normal form.
    StoreEditsInRow();
    // Called by hand so that what depends on this box follows the new row even when its state did
    // not move.
    valueChanged(controls.ChkDispModify);
    notify([](UrlListObserver& o) { o.fileListClearRequested(); });
    // Has to follow the clear request: observers build the date-format rows of the file list on
    // this call, and a later clear would drop them.
    if (controls.dateFormatMode())
        valueChanged(controls.cmbBefore[0]);
    loadingRow_ = wasLoading;
    notify([](UrlListObserver& o) { o.rowLoaded(); });
}

void UrlListModel::StoreEditsInRow() {
    if (current_ < 0)
        return;
    const QStringList fields = controls.rowFields(current_);
    if (!RowHoldsFields(rows_[current_], fields)) {
        // The old text goes before the new one is built, so a row of megabytes is not held twice.
        rows_[current_] = QString();
        rows_[current_] = JoinRow(fields);
        notify([&](UrlListObserver& o) { o.rowChanged(current_); });
    }
    // Reached even when the row text came out the same, so a store outside a load still counts as
    // a change.
    if (!loadingRow_)
        setDirty(true);
}

void UrlListModel::RenumberRow(int index) {
    if (index < 0 || index >= rowCount())
        return;
    setRowText(index, RenumberedRow(rows_[index], index));
}

QString UrlListModel::changedMark() const {
    return dirty_ ? QStringLiteral("Dirty") : QString();
}

void UrlListModel::setDirty(bool dirty) {
    if (dirty_ == dirty)
        return;
    dirty_ = dirty;
    notify([](UrlListObserver& o) { o.changedMarkChanged(); });
}

void UrlListModel::setUrlListPath(const QString& path) {
    if (urlListPath_ == path)
        return;
    urlListPath_ = path;
    if (!path.isEmpty())
        lastListFolder_ = QFileInfo(path).absolutePath();
    notify([](UrlListObserver& o) { o.urlListPathChanged(); });
}

UrlListReadStatus UrlListModel::ReadUrlListFile(const QString& path) {
    // A local list takes the result, so a failed read leaves the rows and the selection untouched.
    QStringList rows;
    const UrlListReadStatus status = quarrix::ReadUrlListFile(path, rows);
    if (status == UrlListReadStatus::Loaded)
        resetRows(std::move(rows));
    return status;
}

bool UrlListModel::WriteUrlListFile(const QString& path) const {
    return quarrix::WriteUrlListFile(path, rows_);
}

void UrlListModel::addRowBelow() {
    // With index 2 current the new row goes to 3; with no row current it goes to 0, ahead of the
    // others.
    const int index = current_ + 1;
    rows_.insert(index, QString());
    notify([](UrlListObserver& o) { o.rowsReset(); });
    setCurrentIndex(index);
    controls.txtSavePath.setText(NewRowSaveFolder());
    // Stored explicitly, since setting a folder the box already shows raises no change event.
    StoreEditsInRow();
    for (int below = index + 1; below < rowCount(); ++below)
        RenumberRow(below);
}

void UrlListModel::deleteCurrentRow() {
    if (current_ < 0)
        return;
    const MessageAnswer answer = messagePort().show(
        QStringLiteral("選択行を削除して宜しいですか？"), QStringLiteral("削除確認"),
        MessageButtons::OkCancelDefaultCancel, MessageIcon::Question);
    if (answer != MessageAnswer::Ok)
        return;
    const int removed = current_;
    QStringList rows = rows_;
    rows.removeAt(removed);
    resetRows(std::move(rows));
    for (int index = 0; index < rowCount(); ++index)
        RenumberRow(index);
    // resetRows cleared the selection, so choosing the same index again does load the row that
    // moved up into it. Deleting index 4 of 5 rows selects min(4, 3) = 3.
    if (rowCount() > 0)
        setCurrentIndex(std::min(removed, rowCount() - 1));
    else
        lstTargetUrl_Click();
    setDirty(true);
}

void UrlListModel::moveCurrentRowUp() {
    moveCurrentRow(-1);
}

void UrlListModel::moveCurrentRowDown() {
    moveCurrentRow(1);
}

void UrlListModel::moveCurrentRow(int offset) {
    if (current_ < 0)
        return;
    const int neighbour = current_ + offset;
    if (neighbour < 0 || neighbour >= rowCount())
        return;
    const QString moved = rows_[current_];
    setRowText(current_, rows_[neighbour]);
    setRowText(neighbour, moved);
    // The swapped texts brought their old display numbers along.
    RenumberRow(current_);
    RenumberRow(neighbour);
    // The selection follows the moved row. Its handler stores as a load, which is why the changed
    // mark is set separately.
    setCurrentIndex(neighbour);
    setDirty(true);
}

void UrlListModel::copyCurrentRow() const {
    if (current_ >= 0)
        clipboardPort().setText(rows_[current_]);
}

void UrlListModel::pasteIntoCurrentRow() {
    pasteText(clipboardPort().text());
}

bool UrlListModel::pasteText(const QString& text) {
    const PastedText pasted = ReadPastedText(text);
    switch (pasted.kind) {
    case PastedText::Kind::Row:
        if (current_ < 0)
            return false;
        setRowText(current_, pasted.row);
        lstTargetUrl_Click();
        // The handler's own store left the changed mark alone; this second one sets it.
        StoreEditsInRow();
        return true;
    case PastedText::Kind::Addresses:
        // An address copied from a browser is a site to add, not a row to write over.
        for (const QString& address : pasted.addresses) {
            // The added row becomes current, so the next address lands below it and the addresses
            // keep their order.
            addRowBelow();
            controls.txtUrl_Root.setText(address);
        }
        return true;
    case PastedText::Kind::Other:
        break;
    }
    SetStatus(kNothingToPaste, StatusBlack);
    return false;
}

void UrlListModel::clearRows() {
    resetRows(QStringList());
}

void UrlListModel::requestClose() {
    notify([](UrlListObserver& o) { o.closeRequested(); });
}

void UrlListModel::valueChanged(Control& control) {
    // Dependent controls settle first, then the row is stored, so observers of a date change find
    // the row up to date.
    controls.followValue(control);
    StoreEditsInRow();
    if (isDateControl(control))
        notify([&](UrlListObserver& o) { o.dateControlsChanged(control); });
}

void UrlListModel::stateChanged(const Control& control) {
    notify([&](UrlListObserver& o) { o.controlChanged(control); });
}

bool UrlListModel::isDateControl(const Control& control) const {
    const EditControls& c = controls;
    return &control == &c.cmbDate || &control == &c.cmbBefore[0] || &control == &c.cmbBefore[1] ||
           &control == &c.txtFileFormat || &control == &c.ChkModify || &control == &c.ChkDispModify;
}

void UrlListModel::setRowText(int index, const QString& text) {
    if (rows_[index] == text)
        return;
    rows_[index] = text;
    notify([&](UrlListObserver& o) { o.rowChanged(index); });
}

void UrlListModel::resetRows(QStringList rows) {
    rows_ = std::move(rows);
    const bool hadCurrent = current_ >= 0;
    // Cleared before observers are told, so none of them reads an old index that may lie beyond
    // the new rows.
    current_ = -1;
    notify([](UrlListObserver& o) { o.rowsReset(); });
    if (hadCurrent)
        notify([](UrlListObserver& o) { o.currentRowChanged(-1); });
}

} // namespace quarrix
