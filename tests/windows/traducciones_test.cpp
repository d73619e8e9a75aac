// Qt's own texts in Spanish when the system has Qt's catalogues; a folder without them is
// no error and leaves the texts as they were.
#include "support/AplicacionPrueba.h"

#include "runtime/VxTraducciones.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTemporaryDir>

namespace {

QString Cancelar()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

TEST(TraduccionesQt, SinCatalogoNoEsErrorYNadaCambia)
{
    QTemporaryDir vacia;
    ASSERT_TRUE(vacia.isValid());
    EXPECT_FALSE(vx::CargarTraduccionesQt(*QCoreApplication::instance(), vacia.path()));
    EXPECT_EQ(Cancelar(), QStringLiteral("Cancel"));
}

TEST(TraduccionesQt, ConElCatalogoDelSistemaLosBotonesHablanEspanol)
{
    const QString carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(carpeta + QStringLiteral("/qtbase_es.qm")))
        GTEST_SKIP() << "sin qt6-translations-l10n en " << carpeta.toStdString();
    ASSERT_TRUE(vx::CargarTraduccionesQt(*QCoreApplication::instance()));
    EXPECT_EQ(Cancelar(), QStringLiteral("Cancelar"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Sí"));
    EXPECT_EQ(QLocale().monthName(11), QStringLiteral("noviembre"));
}

} // namespace
