#pragma once
// Message boxes and questions as the desktop's modal boxes.
#include "core/message_port.h"

class QWidget;

namespace quarrix {

class MessageBoxPort final : public MessagePort {
public:
    // Boxes open over the modal dialog or the active window of the program, else over `owner`.
    explicit MessageBoxPort(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }

    MessageAnswer show(const QString& text, const QString& title, MessageButtons buttons,
                       MessageIcon icon) override;

private:
    QWidget* owner_;
};

} // namespace quarrix
