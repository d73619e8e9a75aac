// The SUNAT structures over fuzzed worker rows: the input changes text columns of the demo
// company's people, dependants, addresses, contracts and accounts (any characters, "|", line
// ends and NUL included), then runs one structure. Every file it writes is whole lines that
// end in CR LF, each with its structure's field count and its closing "|": a value that
// would break a line keeps its worker out instead. Each input's changes are rolled back.
// The run registers itself with the database server's own clock, which no test can fix: two
// replays may differ by the few branches that its seconds take.
#include "engine/DMgEngin.h"
#include "session/VxProgreso.h"
#include "parameters/DNmGenmg.h"
#include "session/Ugnproce.h"
#include "session/VxUi.h"
#include "data/SDCOMConnection.h"
#include "library/UGnLibre.h"
#include "server/VxAppServer.h"
#include "sunat/DMgSunat.h"
#include "sunat/DMgSunat_Validacion.h"

#include "FuzzComun.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

struct TTabla
{
    const char* Nombre;
    QList<const char*> Columnas;
};

// The worker rows' text columns the structures read (keys that join the rows left alone).
const QList<TTabla> kTablas = {
    {"BI_EMPLE", {"NOM_EMPL", "APE_EMPL", "PRI_APEE", "SDO_APEE", "TIP_DOCU", "REL_EMPL", "SEX_EMPL", "DIR_RESI",
                  "TEL_RESI", "BOX_MAIL", "IND_DISC"}},
    {"BI_FAMIL", {"TIP_IDEN", "APE_FAMI", "NOM_FAMI", "SEX_FAMI", "TIP_RELA", "NRO_DOVI", "MOT_BAJA"}},
    {"NM_DDSUF", {"TIV_DIR1", "NBV_DIR1", "NUV_DIR1", "DTO_DIR1", "INT_DIR1", "MAN_DIR1", "LOT_DIR1", "KIL_DIR1",
                  "BLK_DIR1", "ETA_DIR1", "TIZ_DIR1", "NBZ_DIR1", "REF_DIR1", "DIR_RSUN"}},
    {"NM_CONTR", {"IND_ACTI", "TIP_RETE", "TIP_CONT", "TIP_CNFJ", "FOR_PAGO"}},
    {"NM_CUENT", {"TIP_ENTI", "CLA_CUEN", "NRO_CUEN", "TIP_MONE"}},
};

// The session a SUNAT run needs, made once: the run leaves nothing behind but its files
// and the rows that each input's rollback takes back.
struct TSesion
{
    vx::TAppServer Servidor;
    SDCOMConnection Conexion;
    TDtmGnLibre Libreria;
    TDtmNmGenmg Genmg;
    TDtmMgEngine Engine{nullptr, &Genmg};
    TDtmMgSunat Sunat{nullptr, Engine};
    vx::ScriptedUi Ui;
    QList<int> Numeros;

    TSesion()
    {
        Servidor.Open(QStringLiteral(":memory:"));
        Servidor.CreateSchema();
        Servidor.LoadDemo();
        vx::SetRootFolder(VxFuzzCarpetaTemporal());
        vx::SetClock([] { return vx::EncodeDate(2026, 11, 27) + vx::EncodeTime(10, 15, 30, 0); });
        vx::SetUi(&Ui);
        Application()->Tag = 1;
        DtmGnLibre = &Libreria;
        Conexion.SetAppServer(&Servidor);
        Genmg.AsignarConexion(&Conexion);
        Genmg.FStTipoMagnetico = QStringLiteral("SUNAT");
        Engine.Conectar(&Conexion);
        Sunat.Conectar(&Conexion);
        Numeros = RutinasEstructurasSunat().keys();
        std::sort(Numeros.begin(), Numeros.end());
    }
};

TSesion& Sesion()
{
    static TSesion* sesion = new TSesion;
    return *sesion;
}

void CambiarFila(TSesion& s, FuzzedDataProvider& fdp)
{
    const TTabla& t = kTablas.at(fdp.ConsumeIntegralInRange<qsizetype>(0, kTablas.size() - 1));
    const char* columna = t.Columnas.at(fdp.ConsumeIntegralInRange<qsizetype>(0, t.Columnas.size() - 1));
    const int fila = fdp.ConsumeIntegralInRange(0, 15);
    const std::string bytes = fdp.ConsumeRandomLengthString(40);
    const QVariant valor = fdp.ConsumeBool() ? QVariant(QMetaType::fromType<QString>())
                                             : QVariant(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
    if (qEnvironmentVariableIsSet("VX_FUZZ_MOSTRAR"))
        VxFuzzMostrar("cambio", QStringLiteral("%1.%2 fila %3 = [%4]").arg(QLatin1String(t.Nombre), QLatin1String(columna)).arg(fila).arg(valor.toString()));
    try {
        s.Servidor.Execute(QStringLiteral("UPDATE %1 SET %2 = :V WHERE rowid = (SELECT rowid FROM %1 ORDER BY rowid "
                                          "LIMIT 1 OFFSET :N)")
                               .arg(QLatin1String(t.Nombre), QLatin1String(columna)),
                           {{QStringLiteral("V"), QMetaType::QString, valor}, {QStringLiteral("N"), QMetaType::Int, fila}});
    } catch (const vx::EDatabaseError&) {
        // A NULL where the schema wants a value: the row stays as it was.
    }
}

void ComprobarArchivo(const TArchivoCorrida& a)
{
    QFile f(a.Ruta);
    VX_FUZZ_CHECK(f.open(QIODevice::ReadOnly), "a file reported written cannot be read");
    const QByteArray bytes = f.readAll();
    const TReglasEstructura* reglas = ReglasDeArchivo(QFileInfo(a.Ruta).fileName());
    if (!reglas)
        VxFuzzMostrar("archivo", a.Ruta);
    VX_FUZZ_CHECK(reglas, "a file whose name names no structure");
    VX_FUZZ_CHECK(bytes.isEmpty() || bytes.endsWith("\r\n"), "a file whose last line does not end in CR LF");
    const QList<QByteArray> lineas = bytes.split('\n');
    for (qsizetype i = 0; i + 1 < lineas.size(); ++i) {
        QByteArray linea = lineas.at(i);
        if (!linea.endsWith('\r')) {
            VxFuzzMostrar("archivo", a.Ruta);
            VxFuzzMostrar("linea", vx::DecodeCp1252(linea));
            VX_FUZZ_CHECK(false, "a line that does not end in CR LF");
        }
        linea.chop(1);
        if (linea.contains('\r') || linea.count('|') != reglas->Campos || !linea.endsWith('|')) {
            VxFuzzMostrar("archivo", a.Ruta);
            VxFuzzMostrar("linea", vx::DecodeCp1252(linea));
            VX_FUZZ_CHECK(false, "a line that is not its structure's fields each closed by \"|\"");
        }
    }
    VX_FUZZ_CHECK(lineas.size() - 1 == a.Lineas, "a file with other lines than the run counted");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TSesion& s = Sesion();
    FuzzedDataProvider fdp(data, size);
    const int numero = s.Numeros.at(fdp.ConsumeIntegralInRange<qsizetype>(0, s.Numeros.size() - 1));
    s.Servidor.BeginTransaction();
    const int cambios = fdp.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < cambios && fdp.remaining_bytes() > 0; ++i)
        CambiarFila(s, fdp);
    TPedidoCorrida pedido;
    pedido.Empresa = 1;
    pedido.Tipo = QStringLiteral("SUNAT");
    pedido.FecInic = vx::EncodeDate(2026, 11, 1);
    pedido.FecFina = vx::EncodeDate(2026, 11, 30);
    pedido.FntData = QStringLiteral("A");
    pedido.Usuario = QStringLiteral("PRUEBA");
    pedido.Salidas.append({numero, QString()});
    // Not the window's progress: it refreshes by elapsed time, so two replays would cover
    // different code.
    TProgresoMudo mudo;
    const TResultadoCorrida resultado = s.Sunat.Generar(pedido, mudo);
    for (const TArchivoCorrida& a : resultado.Archivos) {
        if (a.Producido)
            ComprobarArchivo(a);
        if (!a.Ruta.isEmpty())
            QFile::remove(a.Ruta);
    }
    s.Servidor.RollbackTransaction();
    return 0;
}
