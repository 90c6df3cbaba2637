/*
 * Each call installs an event filter that runs the action on a matching left-button event and then
 * lets the widget handle the event as usual.
 */
#include "ui/mouse_actions.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace quarrix {
namespace {

class MouseWatcher final : public QObject {
public:
    // The widget is the parent and so deletes the watcher.
    MouseWatcher(QWidget* widget, QEvent::Type type, std::function<void()> action)
        : QObject(widget), type_(type), action_(std::move(action)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cast holds because type_ is one of two mouse event types.
        if (event->type() == type_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            action_();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type_;
    std::function<void()> action_;
};

} // namespace

// A double click contains two releases, so this action runs twice.
void onClick(QWidget* widget, std::function<void()> action) {
    new MouseWatcher(widget, QEvent::MouseButtonRelease, std::move(action));
}

void onDoubleClick(QWidget* widget, std::function<void()> action) {
    new MouseWatcher(widget, QEvent::MouseButtonDblClick, std::move(action));
}

} // namespace quarrix
