#include "runtime/VxTraducciones.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

namespace vx {

bool CargarTraduccionesQt(QCoreApplication& pAplicacion, const QString& pCarpeta)
{
    const QLocale espanol(QLocale::Spanish, QLocale::Peru);
    QLocale::setDefault(espanol);
    auto* traductor = new QTranslator(&pAplicacion);
    // "qt_es" gathers the catalogues of Qt's modules; "qtbase_es" alone when it is missing.
    if (!traductor->load(espanol, QStringLiteral("qt"), QStringLiteral("_"), pCarpeta)
        && !traductor->load(espanol, QStringLiteral("qtbase"), QStringLiteral("_"), pCarpeta)) {
        delete traductor;
        return false;
    }
    QCoreApplication::installTranslator(traductor);
    return true;
}

bool CargarTraduccionesQt(QCoreApplication& pAplicacion)
{
    return CargarTraduccionesQt(pAplicacion, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace vx
