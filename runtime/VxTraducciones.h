#pragma once
// Qt's own texts (the buttons of a question, the file dialogs, the calendar's month and day
// names) in Spanish, from the translations the system has (Debian: qt6-translations-l10n).

class QCoreApplication;
class QString;

namespace vx {

// Loads Qt's Spanish catalogue from pCarpeta (by default Qt's own translations folder) and
// installs it in the application; makes Spanish (Peru) the default locale of Qt's controls.
// A catalogue that is missing is no error: Qt's texts then stay in English. True when it
// was loaded.
bool CargarTraduccionesQt(QCoreApplication& pAplicacion, const QString& pCarpeta);
bool CargarTraduccionesQt(QCoreApplication& pAplicacion);

} // namespace vx
