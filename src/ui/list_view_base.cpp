/*
 * Sorts mouse and key events into the hooks and signals of the derived lists, leaving the rest to
 * QTreeView.
 */
#include "ui/list_view_base.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace quarrix {

ListViewBase::ListViewBase(QWidget* parent) : QTreeView(parent) {}

int ListViewBase::rowAt(QPoint viewportPoint) const {
    const QModelIndex index = indexAt(viewportPoint);
    return index.isValid() ? index.row() : -1;
}

void ListViewBase::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // Runs before the availability check, so that check sees the row just pressed. QTreeView
        // never gets the right press and so cannot change the selection.
        rightPressed(rowAt(event->position().toPoint()));
        if (contextMenuAvailable())
            Q_EMIT contextMenuWanted(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void ListViewBase::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    // Sent for empty space too, as no row is checked.
    if (event->button() == Qt::LeftButton)
        Q_EMIT rowDoubleClicked();
}

void ListViewBase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        deletePressed();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

} // namespace quarrix
