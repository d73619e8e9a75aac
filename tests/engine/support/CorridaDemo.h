#pragma once
// A layout run over the demo company, from a request: the generation parameters module, the
// engine on a connection to the test database, the general library, a scripted UI seam (the
// file-location dialog goes through it), the root folder in a temporary directory and a fixed
// clock (27/11/2026 10:15:30). The engine opens the definitions and the employees itself.
// Files are read back as bytes.

#include "engine/DMgEngin.h"
#include "parameters/DNmGenmg.h"
#include "session/VxUi.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "library/UGnLibre.h"
#include "server/VxAppServer.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace vx::test {

struct TParametrosCorrida
{
    TDateTime FecInic = EncodeDate(2026, 11, 1);
    TDateTime FecFina = EncodeDate(2026, 11, 30);
    TDateTime FecApli = EncodeDate(2026, 11, 28);
    QString FntData = QStringLiteral("P");
    QString Nominas = QStringLiteral("N");   // letters of the ticked payroll types
};

struct TFilaControl
{
    qint64 CodEmpl = 0;
    QString NroCont;
    QString Estado;
    QString Observacion;
};

class TCorridaDemo
{
public:
    // pStTipo: "BAN", "AFC" or "AFP".
    TCorridaDemo(TAppServer& servidor, const QString& pStTipo,
                 const TParametrosCorrida& parametros = {});
    ~TCorridaDemo();
    TCorridaDemo(const TCorridaDemo&) = delete;
    TCorridaDemo& operator=(const TCorridaDemo&) = delete;

    // One output per definition, in the order given, each to its definition's own file.
    void Definiciones(const QList<short>& codigos);
    // Generar over Pedido; the result stays in Resultado.
    void Correr();

    // Where the run put the definition's file (the result's path), or where the definition
    // writes it when the run did not get to it.
    QString Ruta(short codMagn) const;
    // The work folder and the definition's NOM_FISI, mapped.
    QString RutaDeLaDefinicion(short codMagn) const;
    QByteArray Archivo(short codMagn) const;      // bytes of its file ("" when missing)
    QByteArray Listado() const;
    QStringList Errores() const;                  // the run's error lines (plain text)
    QList<TFilaControl> Control() const;          // the control table, in order
    QString CarpetaRaiz() const { return FCarpeta.path(); }

    SDCOMConnection Conexion;
    TDtmGnLibre Libreria;
    TDtmNmGenmg Genmg;
    TDtmMgEngine Engine;
    ScriptedUi Ui;
    TPedidoCorrida Pedido;
    TResultadoCorrida Resultado;
    IProgreso* Progreso = nullptr;   // a quiet one when not set

private:

    QTemporaryDir FCarpeta;
    TAppServer& FServidor;
    QString FStTipo;
    TParametrosCorrida FParametros;
    TDtmGnLibre* FLibreriaAnterior;
};


// Bytes of a golden file under tests/engine/golden. With VX_GRABAR_GOLDEN=1 in the
// environment, a non-empty `actual` is written there first (a new golden is checked by hand before it
// is committed).
QByteArray Golden(const QString& nombre, const QByteArray& actual = {});

} // namespace vx::test
