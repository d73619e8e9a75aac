// A separator typed with a line end in it (pasted text) is saved and read back without it.
#include "engine/UFmtFech_Reglas.h"
#include "runtime/VxRuntime.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SeparadorTecleado, SinSaltosDeLinea)
{
    EXPECT_EQ(SeparadorDeEleccion(esOtro, QStringLiteral("a\r\nb")), QStringLiteral("ab"));
    EXPECT_EQ(SeparadorDeEleccion(esOtro, QStringLiteral("\n1234567")), QStringLiteral("12345"));
}

TEST(SeparadorTecleado, ConSaltoDeLineaSeGuardaYSeLeeEntero)
{
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    vx::SetRootFolder(raiz.path());
    TFormatoFecha f;
    f.SePuedeArmar = true;
    f.PrimerSeparador = SeparadorDeEleccion(esOtro, QStringLiteral(" \n- "));
    f.SegundoSeparador = SeparadorDeEleccion(esOtro, QStringLiteral("x\r"));
    f.ArmarFormato();
    ASSERT_NO_THROW(f.Escribir());
    TFormatoFecha leido;
    leido.Leer();
    EXPECT_EQ(leido.PrimerSeparador, QStringLiteral(" - "));
    EXPECT_EQ(leido.SegundoSeparador, QStringLiteral("x"));
    vx::SetRootFolder(QString());
}

} // namespace
