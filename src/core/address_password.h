#pragma once
// Texts a person or a file sees never hold a password: "http://user:secret@host/" is shown as
// "http://user@host/".
#include <QString>

namespace quarrix {

// The text with the password taken out of every address in it (the user name stays); the rest
// stays as it was.
QString TextWithoutPasswords(const QString& text);

} // namespace quarrix
