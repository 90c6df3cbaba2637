#include "ui/unseen_platform.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace quarrix {
namespace {

// Runs its step at the widget's polish, which comes before the widget is first laid out, shown
// or drawn, and then goes.
class StepAtPolish final : public QObject {
public:
    StepAtPolish(QWidget* widget, std::function<void()> step)
        : QObject(widget), step_(std::move(step)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish && watched == parent()) {
            watched->removeEventFilter(this);
            const std::function<void()> step = std::move(step_);
            deleteLater();
            step();
        }
        return false;
    }

private:
    std::function<void()> step_;
};

class NoPolishRequests final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::PolishRequest;
    }
};

} // namespace

bool IsUnseenPlatform(QStringView platform) {
    return platform.startsWith(u"offscreen") || platform.startsWith(u"minimal");
}

bool WindowsAreUnseen() {
    return IsUnseenPlatform(QGuiApplication::platformName());
}

void WhenSeen(QWidget* widget, std::function<void()> step) {
    if (!WindowsAreUnseen() || widget->testAttribute(Qt::WA_WState_Polished))
        step();
    else
        new StepAtPolish(widget, std::move(step));
}

void PolishOnlyWhenSeen(QObject* app) {
    app->installEventFilter(new NoPolishRequests(app));
}

} // namespace quarrix
