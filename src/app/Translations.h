#pragma once
// Qt's own texts (the file dialogs' buttons and labels, standard buttons) in Russian, like the
// rest of the window. The translations come from the system's Qt translations folder.

class QCoreApplication;

namespace app {

// Loads Qt's Russian translations into `application`, which owns them from then on, and makes
// Russian the default locale of Qt's widgets (names of file types, numbers and dates they
// format). False when the translations are not installed; Qt's words then stay English.
bool installRussianTranslations(QCoreApplication& application);

}  // namespace app
