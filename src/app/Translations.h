#pragma once
// Qt's own texts (the file dialogs' buttons and labels, standard buttons) in Russian, like the
// rest of the window. The translations come from the system's Qt translations folder.

class QCoreApplication;

namespace app {

// Loads Qt's Russian translations into `application`, which owns them from then on. False
// when they are not installed; Qt's texts then stay English and nothing else changes.
bool installRussianTranslations(QCoreApplication& application);

}  // namespace app
