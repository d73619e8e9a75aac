#include "sunat/support/CorridaSunat.h"

#include "engine/Progreso.h"
#include "session/Ugnproce.h"

#include <QFile>

namespace vx::test {

TCorridaSunat::TCorridaSunat(TAppServer& servidor)
    : Engine(nullptr, &Genmg), Sunat(nullptr, Engine), FLibreriaAnterior(DtmGnLibre)
{
    SetRootFolder(FCarpeta.path());
    SetClock([] { return EncodeDate(2026, 11, 27) + EncodeTime(10, 15, 30, 0); });
    SetUi(&Ui);
    Application()->Tag = 1;
    DtmGnLibre = &Libreria;
    Conexion.SetAppServer(&servidor);
    Genmg.AsignarConexion(&Conexion);
    Genmg.FStTipoMagnetico = QStringLiteral("SUNAT");
    Engine.Conectar(&Conexion);
    Sunat.Conectar(&Conexion);
    Pedido.Empresa = 1;
    Pedido.Tipo = QStringLiteral("SUNAT");
    Pedido.FecInic = EncodeDate(2026, 11, 1);
    Pedido.FecFina = EncodeDate(2026, 11, 30);
    Pedido.FntData = QStringLiteral("A");
    Pedido.Usuario = QStringLiteral("PRUEBA");
}

TCorridaSunat::~TCorridaSunat()
{
    DtmGnLibre = FLibreriaAnterior;
    SetUi(nullptr);
    SetClock(nullptr);
}

void TCorridaSunat::Estructuras(const QList<int>& numeros)
{
    for (int n : numeros)
        Pedido.Salidas.append({n, QString()});
}

void TCorridaSunat::Correr()
{
    TProgreso mudo;
    Resultado = Sunat.Generar(Pedido, Progreso ? *Progreso : mudo);
}

QString TCorridaSunat::CarpetaSunat() const
{
    return MapPath(TDtmMgSunat::CarpetaSunat());
}

QByteArray TCorridaSunat::Archivo(const QString& nombre) const
{
    QFile f(CarpetaSunat() + nombre);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Golden(const QString& nombre, const QByteArray& actual)
{
    const QString ruta = QStringLiteral(VX_TESTS_DIR "/sunat/golden/") + nombre;
    if (!actual.isEmpty() && qEnvironmentVariableIntValue("VX_GRABAR_GOLDEN") == 1) {
        QFile f(ruta);
        if (f.open(QIODevice::WriteOnly))
            f.write(actual);
    }
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace vx::test
