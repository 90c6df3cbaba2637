#pragma once
// The file list (lstUrl_All): a view over the file list model with one column per field, the
// header labels that sort it, extended selection and a fixed-pitch font. While a run works the
// view follows the model at the pace a person can see, and not at all while it is hidden.
#include "crawl/file_list.h"
#include "ui/list_view_base.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QTimer>

namespace quarrix {

class FileListItemModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FileListItemModel(FileListBox& box, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Tells the view what the box changed.
    void follow(const FileListChange& change);

private:
    FileListBox& box_;
    int shownRows_ = 0; // rows the view has been told of
};

class FileListView final : public ListViewBase {
    Q_OBJECT
public:
    explicit FileListView(FileList& list, QWidget* parent = nullptr);
    ~FileListView() override;

    // Shows what the model changed since the view last followed it.
    void catchUp();

    // How long a run's changes wait at most before a shown view follows them.
    static constexpr int kFollowIntervalMs = 40;

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void rightPressed(int row) override;
    bool contextMenuAvailable() const override;
    void deletePressed() override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    void follow(const FileListChange& change);
    // `fromView`: the change is what the view itself handed to the box.
    void showChange(const FileListChange& change, bool fromView);
    // A person's press, key or wheel acts on what the model holds now.
    void catchUpBeforeInput(const QEvent* event);
    // The box's selection of rows [first, last], or of every row when first is -1.
    void showSelection(qsizetype first, qsizetype last);
    void showCurrent();
    void scrollToCurrent();
    // The view's own part of a selection change, and what assistive technology hears of it.
    void passOnSelection(const QItemSelection& selected, const QItemSelection& deselected);

    // Scrolls are at most this often when the box moves the current row.
    static constexpr int kScrollIntervalMs = 100;
    // A selection change of more rows is told to assistive technology as one change in the list.
    static constexpr qsizetype kRowsToldOneByOne = 256;

    FileList& list_;
    FileListItemModel items_;
    // The header's own selection, always empty: asked whether a column is wholly selected, the
    // view's selection would look at every row, and a long list is often all selected.
    QItemSelectionModel headerSelection_{&items_};
    // A run moves the current row for every file; each scroll to it makes the view ask the display
    // where the pointer is, so the scroll waits and follows the row's latest place.
    QTimer scrollLater_;
    // What the model changed that the view has not shown yet, and when it will.
    FileListChange behind_;
    QTimer catchUpLater_;
    bool mirroring_ = false; // the view is being set from the box
    bool pushing_ = false;   // the box is being set from the view
};

} // namespace quarrix
