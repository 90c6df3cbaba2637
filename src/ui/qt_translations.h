#pragma once
// Qt's own texts (the buttons of message boxes, the file dialogs, the right-click menu of every
// text box) in Japanese like the program's, whatever the session's language.
class QCoreApplication;
class QTranslator;

namespace quarrix {

// Loads Qt's Japanese catalogue from Qt's translations folder into the application; the
// translator (the application owns it), or null when it is not installed and the texts stay
// English.
QTranslator* InstallQtTranslations(QCoreApplication& application);

} // namespace quarrix
