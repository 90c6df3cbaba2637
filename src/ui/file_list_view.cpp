#include "ui/file_list_view.h"

#include "core/address_password.h"
#include "core/cell_text.h"
#include "core/run_status.h"
#include "crawl/file_list_row.h"
#include "ui/unseen_platform.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QHeaderView>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>

namespace quarrix {
namespace {

// Where the columns end, in average character widths; the absolute address comes last.
constexpr int kColumnEnds[kFileRowFieldCount - 1] = {2, 24, 32, 120, 140, 170};

// Counts rows, not cells: a range three rows high adds 3 whatever its width.
qsizetype rowsIn(const QItemSelection& selection) {
    qsizetype rows = 0;
    for (const QItemSelectionRange& range : selection)
        rows += range.height();
    return rows;
}

} // namespace

FileListItemModel::FileListItemModel(FileListBox& box, QObject* parent)
    : QAbstractTableModel(parent), box_(box), shownRows_(int(box.count())) {}

int FileListItemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows_;
}

int FileListItemModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kFileRowFieldCount;
}

QVariant FileListItemModel::data(const QModelIndex& index, int role) const {
    // Inside a batch the box may already hold fewer rows than the view was told of.
    if (!index.isValid() || index.row() >= box_.count())
        return {};
    if (role == Qt::DisplayRole) {
        const FileListRow& row = box_.row(index.row());
        // The row keeps the password for fetching; a person sees none. A field without one is
        // shared, not copied.
        const QString field = TextWithoutPasswords(row[index.column()]);
        // The whole field when it fits: the view then shares the row's text instead of a copy.
        return field.size() <= kCellTextLength ? field : CellText(field);
    }
    if (role == Qt::TextAlignmentRole && index.column() == FileRowSize)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant FileListItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    const QStringList captions = FileListHeaderCaptions();
    // The FileUrl caption also names the next column after a run of full-width spaces, meant for a
    // label the width of its column; a column header as wide shows only its own name.
    if (role == Qt::DisplayRole)
        return captions.value(section).section(QChar(0x3000), 0, 0);
    if (role == Qt::AccessibleTextRole)
        return captions.value(section);
    if (role == Qt::ToolTipRole && section < captions.size())
        return FileListHeaderToolTip();
    return {};
}

void FileListItemModel::follow(const FileListChange& change) {
    const int rows = int(box_.count());
    if (change.reset) {
        beginResetModel();
        shownRows_ = rows;
        endResetModel();
        return;
    }
    // Only rows the view already knows may be named here: with 8 rows shown and rows 3 to 9
    // rewritten, last becomes 7, and rows 8 and 9 come in with the insertion below.
    if (change.rewrittenFirst >= 0 && change.rewrittenFirst < shownRows_) {
        const int last = std::min(int(change.rewrittenLast), shownRows_ - 1);
        Q_EMIT dataChanged(index(int(change.rewrittenFirst), 0),
                           index(last, kFileRowFieldCount - 1));
    }
    // With 5 rows shown and 8 in the box, rows 5 to 7 are inserted. Qt expects the count to change
    // between the begin and end calls. A smaller count is taken over only by a reset.
    if (rows > shownRows_) {
        beginInsertRows({}, shownRows_, rows - 1);
        shownRows_ = rows;
        endInsertRows();
    }
}

FileListView::FileListView(FileList& list, QWidget* parent)
    : ListViewBase(parent), list_(list), items_(list.lstUrl_All) {
    setModel(&items_);
    header()->setSelectionModel(&headerSelection_);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    header()->setStretchLastSection(true);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    header()->setSectionsMovable(false);
    WhenSeen(this, [this] {
        setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        const int charWidth = fontMetrics().averageCharWidth();
        int start = 0;
        for (int column = 0; column < kFileRowFieldCount - 1; ++column) {
            setColumnWidth(column, (kColumnEnds[column] - start) * charWidth);
            start = kColumnEnds[column];
        }
    });
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section < FileListHeaderCaptions().size())
            list_.SortFileList(section);
    });
    scrollLater_.setSingleShot(true);
    scrollLater_.setInterval(kScrollIntervalMs);
    connect(&scrollLater_, &QTimer::timeout, this, &FileListView::scrollToCurrent);
    catchUpLater_.setSingleShot(true);
    catchUpLater_.setInterval(kFollowIntervalMs);
    connect(&catchUpLater_, &QTimer::timeout, this, &FileListView::catchUp);
    list_.lstUrl_All.setChangeListener([this](const FileListChange& change) { follow(change); });
}

// The listener captures this view, so it is taken out here; the list must therefore outlive the
// view.
FileListView::~FileListView() {
    list_.lstUrl_All.setChangeListener({});
}

// A run changes the list for every file; showing each change would cost more than the file.
void FileListView::follow(const FileListChange& change) {
    if (pushing_) {
        catchUp();
        showChange(change, true);
        return;
    }
    behind_.add(change);
    // Cancel shows while a run works.
    if (!runStatus().cancelVisible) {
        catchUp();
        return;
    }
    // A hidden view catches up when it is shown or the run is over.
    if (isVisible() && !catchUpLater_.isActive())
        catchUpLater_.start();
}

void FileListView::catchUp() {
    catchUpLater_.stop();
    if (behind_.isEmpty())
        return;
    const FileListChange change = behind_;
    behind_ = FileListChange{};
    showChange(change, false);
}

void FileListView::showChange(const FileListChange& change, bool fromView) {
    // The item model's own notices must not move the box's current row: the box may be ahead.
    mirroring_ = true;
    items_.follow(change);
    mirroring_ = false;
    // What the view itself handed to the box needs no echo; it would also lose the anchor of a
    // Shift-click.
    if (fromView && !change.reset)
        return;
    mirroring_ = true;
    // A row's mark or deselection touches that row only, so a long list costs no more per row.
    if (change.reset || (change.selection && change.selectionLast < change.selectionFirst))
        showSelection(-1, -1);
    else if (change.selection)
        showSelection(change.selectionFirst, change.selectionLast);
    if (change.reset || change.current || change.appendedFrom >= 0)
        showCurrent();
    mirroring_ = false;
}

void FileListView::showSelection(qsizetype first, qsizetype last) {
    const FileListBox& box = list_.lstUrl_All;
    const bool whole = first < 0;
    if (whole) {
        first = 0;
        last = box.count() - 1;
    }
    // Inside a batch the box and the item model may differ in length, so only rows both have are
    // touched.
    last = std::min({last, box.count() - 1, qsizetype(items_.rowCount()) - 1});
    // Runs of neighbouring rows alike as one range each.
    QItemSelection selected;
    QItemSelection deselected;
    // Rows marked on, on, off, on give ranges 0 to 1 and 3 to select, and 2 to deselect.
    for (qsizetype i = first; i <= last;) {
        const bool on = box.isSelected(i);
        qsizetype end = i;
        while (end + 1 <= last && box.isSelected(end + 1) == on)
            ++end;
        (on ? selected : deselected)
            .select(items_.index(int(i), 0), items_.index(int(end), kFileRowFieldCount - 1));
        i = end + 1;
    }
    // One ClearAndSelect replaces everything, and with an empty box it simply clears. The partial
    // case below must leave rows outside first to last as they are.
    if (whole) {
        selectionModel()->select(selected, QItemSelectionModel::ClearAndSelect);
        return;
    }
    if (!deselected.isEmpty())
        selectionModel()->select(deselected, QItemSelectionModel::Deselect);
    if (!selected.isEmpty())
        selectionModel()->select(selected, QItemSelectionModel::Select);
}

void FileListView::showCurrent() {
    const FileListBox& box = list_.lstUrl_All;
    const qsizetype current = box.ListIndex();
    const QModelIndex index = current >= 0 && current < box.count() && current < items_.rowCount()
                                  ? items_.index(int(current), 0)
                                  : QModelIndex();
    if (selectionModel()->currentIndex() == index)
        return;
    // With auto-scroll on, the view would scroll at once for each new current row. It is off for
    // this call only, and the timer scrolls instead.
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    setAutoScroll(scrolls);
    // A running timer is not restarted: during a steady stream of moves a restart would put the
    // scroll off again and again.
    if (scrolls && index.isValid() && !scrollLater_.isActive())
        scrollLater_.start();
}

void FileListView::scrollToCurrent() {
    const QModelIndex current = selectionModel()->currentIndex();
    if (current.isValid())
        scrollTo(current);
}

void FileListView::catchUpBeforeInput(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        catchUp();
        break;
    default:
        break;
    }
}

bool FileListView::event(QEvent* event) {
    catchUpBeforeInput(event);
    return ListViewBase::event(event);
}

bool FileListView::viewportEvent(QEvent* event) {
    catchUpBeforeInput(event);
    return ListViewBase::viewportEvent(event);
}

void FileListView::showEvent(QShowEvent* event) {
    catchUp();
    ListViewBase::showEvent(event);
}

void FileListView::rightPressed(int row) {
    // Goes to the box, not to the view's selection; the view takes it over through follow(). A
    // press below the last row leaves the current row alone.
    if (row >= 0)
        list_.lstUrl_All.setListIndex(row);
}

bool FileListView::contextMenuAvailable() const {
    return list_.contextMenuAvailable();
}

void FileListView::deletePressed() {
    list_.DeleteFileRows();
}

void FileListView::mouseMoveEvent(QMouseEvent* event) {
    setToolTip(list_.toolTipText());
    QTreeView::mouseMoveEvent(event);
}

void FileListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    // showCurrent() set this row from the box, so writing it back would be an echo.
    if (mirroring_)
        return;
    pushing_ = true;
    list_.lstUrl_All.setListIndex(current.isValid() ? current.row() : -1);
    pushing_ = false;
}

// The tree view tells assistive technology of a change by first listing every index it selects:
// for a list of 200,000 rows that holds the window for a tenth of a second.
void FileListView::passOnSelection(const QItemSelection& selected,
                                   const QItemSelection& deselected) {
    // Both sides count together: 200 rows selected and 100 deselected make 300, over the limit,
    // though neither is alone.
    if (rowsIn(selected) + rowsIn(deselected) <= kRowsToldOneByOne) {
        QTreeView::selectionChanged(selected, deselected);
        return;
    }
    // Skips the tree view's own step but keeps the base class's repaint of the changed rows; the
    // single event below stands in for the notifications left out.
    QAbstractItemView::selectionChanged(selected, deselected);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::SelectionWithin);
        QAccessible::updateAccessibility(&event);
    }
}

void FileListView::selectionChanged(const QItemSelection& selected,
                                    const QItemSelection& deselected) {
    passOnSelection(selected, deselected);
    if (mirroring_)
        return;
    FileListBox& box = list_.lstUrl_All;
    pushing_ = true;
    {
        // The inner block ends the batch while pushing_ is still set, so a change told at its end
        // still counts as the view's own. The row checks in both loops pass over rows the box no
        // longer has.
        FileListBatch batch(box);
        for (const QItemSelectionRange& range : deselected) {
            for (int row = range.top(); row <= range.bottom() && row < box.count(); ++row)
                box.setSelected(row, false);
        }
        for (const QItemSelectionRange& range : selected) {
            for (int row = range.top(); row <= range.bottom() && row < box.count(); ++row)
                box.setSelected(row, true);
        }
    }
    pushing_ = false;
}

} // namespace quarrix
