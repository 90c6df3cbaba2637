#pragma once
// Modal message boxes and questions. The window layer shows real boxes; tests script the answers;
// a headless run writes the box to stderr and takes its default button.
#include <QString>

namespace quarrix {

// OkCancelDefaultCancel: OK and Cancel with Cancel as the default, for questions that discard data;
// YesNoDefaultNo likewise for questions whose Yes leaves the program.
enum class MessageButtons {
    Ok,
    OkCancel,
    OkCancelDefaultCancel,
    YesNo,
    YesNoDefaultNo,
    YesNoCancel
};
enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageAnswer { Ok, Cancel, Yes, No };

class MessagePort {
public:
    virtual ~MessagePort() = default;
    virtual MessageAnswer show(const QString& text, const QString& title, MessageButtons buttons,
                               MessageIcon icon) = 0;
};

// The process-wide port; until one is installed, boxes go to stderr with their default answer.
MessagePort& messagePort();
void setMessagePort(MessagePort* port);

// The default button of each kind (the first one unless the kind names another): the answer an
// unattended run gives.
MessageAnswer defaultAnswer(MessageButtons buttons);

} // namespace quarrix
