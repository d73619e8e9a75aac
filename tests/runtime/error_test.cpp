// The platform's failures keep their whole message.
#include "runtime/VxError.h"

#include <gtest/gtest.h>

namespace {

// A quoted value may carry a NUL (a filter text with one, a field read from a file); the
// message names it whole, so what follows it (the reason) is not lost.
TEST(EVxError, ElMensajeConUnNulSeConservaEntero)
{
    const QString texto = QStringLiteral("El filtro «fec_inic = '3") + QChar(0) + QStringLiteral("6'» no es válido: falta cerrar.");
    const vx::EVxError e(texto);
    EXPECT_EQ(e.message(), texto);
    EXPECT_TRUE(e.message().endsWith(QStringLiteral("falta cerrar.")));
}

TEST(EVxError, ElMensajeSinNulEsElDeWhat)
{
    const vx::EConvertError e(QStringLiteral("'12a' no es un valor numérico válido"));
    EXPECT_EQ(e.message(), QString::fromUtf8(e.what()));
}

} // namespace
