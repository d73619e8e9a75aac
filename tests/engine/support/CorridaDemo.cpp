#include "engine/support/CorridaDemo.h"

#include "engine/Progreso.h"
#include "session/Ugnproce.h"

#include <QDir>
#include <QFile>

namespace vx::test {

namespace {

QByteArray LeerBytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TCorridaDemo::TCorridaDemo(TAppServer& servidor, const QString& pStTipo,
                           const TParametrosCorrida& parametros)
    : Engine(nullptr, &Genmg), FServidor(servidor), FStTipo(pStTipo), FParametros(parametros),
      FLibreriaAnterior(DtmGnLibre)
{
    SetRootFolder(FCarpeta.path());
    SetClock([] { return EncodeDate(2026, 11, 27) + EncodeTime(10, 15, 30, 0); });
    SetUi(&Ui);
    Application()->Tag = 1;
    DtmGnLibre = &Libreria;
    Conexion.SetAppServer(&FServidor);
    Genmg.AsignarConexion(&Conexion);
    Genmg.FStTipoMagnetico = FStTipo;
    Engine.Conectar(&Conexion);
    Pedido.Empresa = 1;
    Pedido.Tipo = FStTipo;
    Pedido.FecInic = FParametros.FecInic;
    Pedido.FecFina = FParametros.FecFina;
    Pedido.FecApli = FParametros.FecApli;
    Pedido.FntData = FParametros.FntData;
    Pedido.Nominas = FParametros.Nominas;
    Pedido.Usuario = QStringLiteral("PRUEBA");
    Pedido.MascaraIdentificacion = QStringLiteral("00000000");
}

TCorridaDemo::~TCorridaDemo()
{
    DtmGnLibre = FLibreriaAnterior;
    SetUi(nullptr);
    SetClock(nullptr);
}

void TCorridaDemo::Definiciones(const QList<short>& codigos)
{
    for (short codigo : codigos)
        Pedido.Salidas.append({codigo, QString()});
}

void TCorridaDemo::Correr()
{
    TProgreso mudo;
    TUbicacionPorSeam ubicacion;
    Resultado = Engine.Generar(Pedido, Progreso ? *Progreso : mudo, ubicacion);
}

QString TCorridaDemo::Ruta(short codMagn) const
{
    if (const TArchivoCorrida* archivo = Resultado.Archivo(codMagn))
        return archivo->Ruta;
    return RutaDeLaDefinicion(codMagn);
}

QString TCorridaDemo::RutaDeLaDefinicion(short codMagn) const
{
    SClientDataSet& definiciones = *const_cast<TDtmMgEngine&>(Engine).QryNmCaban;
    if (!definiciones.Active() || !definiciones.Locate(QStringLiteral("COD_MAGN"), codMagn))
        return QString();
    return MapPath(vx::suite::WorkFolder() +
                   definiciones.FieldByName(QStringLiteral("NOM_FISI"))->AsString().trimmed());
}

QByteArray TCorridaDemo::Archivo(short codMagn) const
{
    return LeerBytes(Ruta(codMagn));
}

QByteArray TCorridaDemo::Listado() const
{
    return LeerBytes(MapPath(vx::suite::ListingFile()));
}

QStringList TCorridaDemo::Errores() const
{
    return Resultado.Errores;
}

QList<TFilaControl> TCorridaDemo::Control() const
{
    QList<TFilaControl> filas;
    SClientDataSet* c = &const_cast<TDtmMgEngine&>(Engine).Control.CdsCntmg();
    if (!c || !c->Active())
        return filas;
    for (c->First(); !c->Eof(); c->Next())
        filas.append({qint64(c->FieldByName(QStringLiteral("cod_empl"))->AsFloat()),
                      c->FieldByName(QStringLiteral("nro_cont"))->AsString(),
                      c->FieldByName(QStringLiteral("est_liqu"))->AsString(),
                      c->FieldByName(QStringLiteral("obs_erva"))->AsString()});
    return filas;
}

QByteArray Golden(const QString& nombre, const QByteArray& actual)
{
    const QString ruta = QStringLiteral(VX_TESTS_DIR "/engine/golden/") + nombre;
    if (!actual.isEmpty() && qEnvironmentVariableIntValue("VX_GRABAR_GOLDEN") == 1) {
        QFile f(ruta);
        if (f.open(QIODevice::WriteOnly))
            f.write(actual);
    }
    return LeerBytes(ruta);
}

} // namespace vx::test
