#pragma once
// The desktop opens a URL list by starting the program with the file as its only word
// ("Exec=quarrix %f"), as a shell user may too: such a leading word that is no option becomes the
// file word, resolved against the folder the program was started in.
#include <QStringList>

namespace quarrix {

void TakeFileArgument(QStringList& arguments);

} // namespace quarrix
