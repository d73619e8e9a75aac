#pragma once
// A SUNAT run over the demo company, from a request: the parameters module, the engine and
// the SUNAT run on a connection to the test database, the general library, a scripted UI
// seam, the root folder in a temporary directory and a fixed clock (27/11/2026 10:15:30).
// The product has no structure routine yet for some numbers: tests give their own.

#include "engine/DMgEngin.h"
#include "parameters/DNmGenmg.h"
#include "session/VxUi.h"
#include "data/SDCOMConnection.h"
#include "library/UGnLibre.h"
#include "server/VxAppServer.h"
#include "sunat/DMgSunat.h"

#include <QByteArray>
#include <QTemporaryDir>

namespace vx::test {

class TCorridaSunat
{
public:
    explicit TCorridaSunat(TAppServer& servidor);
    ~TCorridaSunat();
    TCorridaSunat(const TCorridaSunat&) = delete;
    TCorridaSunat& operator=(const TCorridaSunat&) = delete;

    // Structures to run, in the order the user checked them.
    void Estructuras(const QList<int>& numeros);
    void Correr();
    QByteArray Archivo(const QString& nombre) const;   // bytes of a file of the SUNAT folder
    QString CarpetaSunat() const;
    QString CarpetaRaiz() const { return FCarpeta.path(); }

    SDCOMConnection Conexion;
    TDtmGnLibre Libreria;
    TDtmNmGenmg Genmg;
    TDtmMgEngine Engine;
    TDtmMgSunat Sunat;
    ScriptedUi Ui;
    TPedidoCorrida Pedido;
    TResultadoCorrida Resultado;
    IProgreso* Progreso = nullptr;   // a quiet one when not set

private:
    QTemporaryDir FCarpeta;
    TDtmGnLibre* FLibreriaAnterior;
};

// Bytes of a golden file under tests/sunat/golden. With VX_GRABAR_GOLDEN=1 in the environment,
// a non-empty `actual` is written there first (a new golden is checked by hand before it is
// committed).
QByteArray Golden(const QString& nombre, const QByteArray& actual = {});

} // namespace vx::test
