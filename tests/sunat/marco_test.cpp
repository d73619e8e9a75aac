// The SUNAT run and the frame every structure goes through, exercised by structure routines
// that live here only: the order of the items, the file names, the numbers that select
// nothing, the worker's identification, the per-worker handler, a stop and a failure.

#include "sunat/support/CorridaSunat.h"

#include "engine/Progreso.h"
#include "sunat/DMgSunat_Validacion.h"
#include "data/SClientDataSet.h"
#include "support/VxTestDatabase.h"

#include <QDir>
#include <functional>
#include <limits>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using vx::test::TCorridaSunat;

class MarcoSunat : public vx::test::DemoDatabaseTest
{
};

QList<QByteArray> Lineas(const QByteArray& bytes)
{
    QList<QByteArray> lineas = bytes.split('\n');
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

// A structure of the tests: one line per worker, its identification and the structure's number.
TRutinaEstructura RutinaDePrueba(int numero, TFamiliaSunat familia, const QString& extension,
                                 QList<int>* orden = nullptr)
{
    return [=](TDtmMgSunat& s) {
        if (orden)
            orden->append(numero);
        TEstructuraSunat e;
        e.Numero = numero;
        e.Registro = numero;
        e.Familia = familia;
        e.Extension = extension;
        e.Campos = 3;
        e.Lineas = [&s, numero] { return QStringList{s.IdentificacionTrabajador() + QString::number(numero) + '|'}; };
        s.EjecutarEstructura(e);
    };
}

QString Ruc(vx::TAppServer& servidor)
{
    const vx::RowSet r = servidor.Query(QStringLiteral("SELECT NIT_EMPR FROM GN_EMPRE WHERE COD_EMPR = 1"));
    return QString::number(qint64(r.rows.first().value(0).toDouble()));
}

TEST_P(MarcoSunat, LosItemsCorrenDelUltimoAlPrimero)
{
    TCorridaSunat corrida(Server());
    QList<int> orden;
    corrida.Sunat.AsignarRutina(4, RutinaDePrueba(4, TFamiliaSunat::TRegistro, QStringLiteral(".ide"), &orden));
    corrida.Sunat.AsignarRutina(5, RutinaDePrueba(5, TFamiliaSunat::TRegistro, QStringLiteral(".tra"), &orden));
    corrida.Sunat.AsignarRutina(18, RutinaDePrueba(18, TFamiliaSunat::Plame, QStringLiteral(".rem"), &orden));
    corrida.Estructuras({4, 5, 18});
    corrida.Correr();
    EXPECT_EQ(orden, QList<int>({18, 5, 4}));
    ASSERT_EQ(corrida.Resultado.Archivos.size(), 3);
    EXPECT_EQ(corrida.Resultado.Archivos.at(0).Codigo, 18);
    for (const TArchivoCorrida& a : corrida.Resultado.Archivos) {
        EXPECT_TRUE(a.Producido) << a.Motivo.toStdString();
        EXPECT_EQ(a.Lineas, a.Incluidos.size());
        EXPECT_GT(a.Lineas, 0);
        EXPECT_EQ(Lineas(corrida.Archivo(QFileInfo(a.Ruta).fileName())).size(), a.Lineas);
    }
    // The demo keeps one worker out of the SUNAT worker parameters: each structure says so
    // with its own prefix. These structures write a line per contract: the second contract
    // of the worker who has two would repeat the person, and is kept out with the reason.
    const QString dos = QStringLiteral("Ya está declarado en el archivo (contrato 1): el SUNAT no admite dos líneas de "
                                       "la misma persona y clave.");
    EXPECT_EQ(corrida.Resultado.Errores,
              QStringList({QStringLiteral("42390187:  Estructura 18: Funcionario NO existe en Parametros SUNAT"),
                           QStringLiteral("42567893:  Estructura 18: ") + dos,
                           QStringLiteral("42390187:  Estructura 05: Funcionario NO existe en Parametros SUNAT"),
                           QStringLiteral("42567893:  Estructura 05: ") + dos,
                           QStringLiteral("42390187:  Estructura 04: Funcionario NO existe en Parametros SUNAT"),
                           QStringLiteral("42567893:  Estructura 04: ") + dos}));
    EXPECT_EQ(corrida.Resultado.CodigoSalida(), 1);
    // Each file is registered as a run row, in the SUNAT folder.
    SClientDataSet& filas = *corrida.Engine.CdsCorrida;
    ASSERT_EQ(filas.RecordCount(), 3);
    filas.First();
    EXPECT_EQ(filas.FieldByName(QStringLiteral("cod_magn"))->AsInteger(), 18);
    EXPECT_EQ(filas.FieldByName(QStringLiteral("tip_enti"))->AsString(), QStringLiteral("SUN"));
    EXPECT_TRUE(filas.FieldByName(QStringLiteral("dir_fisi"))->AsString().startsWith(TDtmMgSunat::CarpetaSunat()));
}

// PLAME names carry the period, the dependants' names the day of the run (the fixed clock).
TEST_P(MarcoSunat, LosNombresDeLasTresFamilias)
{
    const QString r = Ruc(Server());
    TCorridaSunat corrida(Server());
    corrida.Pedido.FecInic = vx::EncodeDate(2014, 5, 1);
    corrida.Pedido.FecFina = vx::EncodeDate(2014, 5, 31);
    corrida.Sunat.AsignarRutina(18, RutinaDePrueba(18, TFamiliaSunat::Plame, QStringLiteral(".rem")));
    corrida.Sunat.AsignarRutina(4, RutinaDePrueba(4, TFamiliaSunat::TRegistro, QStringLiteral(".ide")));
    corrida.Sunat.AsignarRutina(13, RutinaDePrueba(13, TFamiliaSunat::Dependientes, QStringLiteral("_ALTA.TXT")));
    corrida.Sunat.AsignarRutina(24, RutinaDePrueba(24, TFamiliaSunat::Dependientes, QStringLiteral("_BAJA.TXT")));
    corrida.Estructuras({18, 4, 13, 24});
    corrida.Correr();
    QStringList nombres;
    for (const TArchivoCorrida& a : corrida.Resultado.Archivos)
        nombres << QFileInfo(a.Ruta).fileName();
    EXPECT_EQ(nombres, QStringList({"RD_" + r + "_27112026_BAJA.TXT", "RD_" + r + "_27112026_ALTA.TXT",
                                    "RP_" + r + ".ide", "0601201405" + r + ".rem"}));
    for (const QString& n : nombres)
        EXPECT_TRUE(QFileInfo::exists(corrida.CarpetaSunat() + n)) << n.toStdString();
}

// Every SUNAT file carries the company's RUC: without one of 11 digits the run does not
// start, and nothing is written (not even the work folder).
TEST_P(MarcoSunat, SinRucDeOnceDigitosNoSeEscribeNada)
{
    const struct
    {
        const char* caso;
        const char* nit;   // NULL when empty
        const char* mensaje;
    } casos[] = {{"sin RUC", nullptr, "no tiene RUC"},
                 {"diez dígitos", "2060412873", "no tiene 11 dígitos"},
                 {"doce dígitos", "206041287310", "no tiene 11 dígitos"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Server().Execute(QStringLiteral("UPDATE GN_EMPRE SET NIT_EMPR = :n WHERE COD_EMPR = 1"),
                         {{QStringLiteral("n"), QMetaType::Double,
                           c.nit ? QVariant(QString::fromLatin1(c.nit).toDouble()) : QVariant()}});
        TCorridaSunat corrida(Server());
        int llamadas = 0;
        corrida.Sunat.AsignarRutina(4, [&](TDtmMgSunat&) { ++llamadas; });
        corrida.Estructuras({4, 18});
        corrida.Correr();
        EXPECT_EQ(llamadas, 0);
        EXPECT_TRUE(corrida.Resultado.Mensaje.contains(QString::fromUtf8(c.mensaje)))
            << corrida.Resultado.Mensaje.toStdString();
        EXPECT_TRUE(corrida.Resultado.Archivos.isEmpty());
        EXPECT_EQ(corrida.Resultado.CodigoSalida(), 2);
        EXPECT_FALSE(QDir(corrida.CarpetaRaiz() + QStringLiteral("/Ruda")).exists());
    }
}

TEST_P(MarcoSunat, OchoDieciseisYFueraDeRangoNoEscribenNada)
{
    TCorridaSunat corrida(Server());
    corrida.Estructuras({8, 16, 31, 0});
    corrida.Correr();
    EXPECT_TRUE(corrida.Resultado.Archivos.isEmpty());
    EXPECT_TRUE(corrida.Resultado.Errores.isEmpty());
    EXPECT_EQ(corrida.Resultado.CodigoSalida(), 0);
    EXPECT_TRUE(QDir(corrida.CarpetaSunat()).entryList(QDir::Files).isEmpty());
}

// An available number without a routine in this version is reported, not faked: no file.
TEST_P(MarcoSunat, UnaEstructuraSinRutinaSeInformaSinArchivo)
{
    TCorridaSunat corrida(Server());
    corrida.Sunat.AsignarRutina(7, RutinaDePrueba(7, TFamiliaSunat::Plame, QStringLiteral(".ps4")));
    corrida.Sunat.AsignarRutina(9, nullptr);
    corrida.Estructuras({7, 9});
    corrida.Correr();
    ASSERT_EQ(corrida.Resultado.Archivos.size(), 2);
    const TArchivoCorrida& nueve = corrida.Resultado.Archivos.at(0);
    EXPECT_EQ(nueve.Codigo, 9);
    EXPECT_FALSE(nueve.Producido);
    EXPECT_TRUE(nueve.Motivo.contains(QStringLiteral("no está disponible"))) << nueve.Motivo.toStdString();
    EXPECT_TRUE(corrida.Resultado.Archivos.at(1).Producido);
    EXPECT_EQ(corrida.Resultado.CodigoSalida(), 3);
}

TEST_P(MarcoSunat, UnTrabajadorSinParametrosSunatNoDejaLinea)
{
    TCorridaSunat corrida(Server());
    corrida.Sunat.AsignarRutina(7, RutinaDePrueba(7, TFamiliaSunat::Plame, QStringLiteral(".ps4")));
    corrida.Estructuras({7});
    corrida.Correr();
    const TArchivoCorrida completo = corrida.Resultado.Archivos.value(0);
    ASSERT_GE(completo.Incluidos.size(), 2);
    const qint64 quitado = completo.Incluidos.at(1).CodEmpl;
    Server().Execute(QStringLiteral("DELETE FROM NM_PESUN WHERE COD_EMPR = 1 AND COD_EMPL = :e"),
                     {{QStringLiteral("e"), QMetaType::UnknownType, quitado}});

    TCorridaSunat otra(Server());
    otra.Sunat.AsignarRutina(7, RutinaDePrueba(7, TFamiliaSunat::Plame, QStringLiteral(".ps4")));
    otra.Estructuras({7});
    otra.Correr();
    const TArchivoCorrida& a = otra.Resultado.Archivos.value(0);
    ASSERT_TRUE(a.Producido);
    EXPECT_EQ(a.Incluidos.size(), completo.Incluidos.size() - 1);
    ASSERT_EQ(a.NoIncluidos.size(), completo.NoIncluidos.size() + 1);
    const auto quitadoEs = [quitado](const TEmpleadoCorrida& t) { return t.CodEmpl == quitado; };
    const auto it = std::find_if(a.NoIncluidos.begin(), a.NoIncluidos.end(), quitadoEs);
    ASSERT_NE(it, a.NoIncluidos.end());
    EXPECT_EQ(it->Motivo, QStringLiteral("Estructura 7: Funcionario NO existe en Parametros SUNAT"));
    EXPECT_TRUE(otra.Resultado.Errores.contains(
        QStringLiteral("%1:  Estructura 7: Funcionario NO existe en Parametros SUNAT").arg(quitado)));
    EXPECT_FALSE(otra.Archivo(QFileInfo(a.Ruta).fileName()).contains("|" + QByteArray::number(quitado) + "|"));
    EXPECT_EQ(otra.Resultado.CodigoSalida(), 1);
    // The structure's file carries its errors too, plain as the run's.
    EXPECT_EQ(a.Errores, otra.Resultado.Errores);
}

// A worker without a document type SUNAT knows is an error for that worker: never "00|".
TEST_P(MarcoSunat, UnTrabajadorSinTipoDeDocumentoQuedaFueraConSuMotivo)
{
    TCorridaSunat primera(Server());
    primera.Sunat.AsignarRutina(5, RutinaDePrueba(5, TFamiliaSunat::TRegistro, QStringLiteral(".tra")));
    primera.Estructuras({5});
    primera.Correr();
    const qint64 codigo = primera.Resultado.Archivos.value(0).Incluidos.value(0).CodEmpl;
    ASSERT_GT(codigo, 0);
    Server().Execute(QStringLiteral("UPDATE BI_EMPLE SET TIP_DOCU = NULL, REL_EMPL = NULL WHERE COD_EMPR = 1 AND COD_EMPL = :e"),
                     {{QStringLiteral("e"), QMetaType::UnknownType, codigo}});

    TCorridaSunat corrida(Server());
    corrida.Sunat.AsignarRutina(5, RutinaDePrueba(5, TFamiliaSunat::TRegistro, QStringLiteral(".tra")));
    corrida.Estructuras({5});
    corrida.Correr();
    const TArchivoCorrida& a = corrida.Resultado.Archivos.value(0);
    const QByteArray bytes = corrida.Archivo(QStringLiteral("RP_") + Ruc(Server()) + QStringLiteral(".tra"));
    EXPECT_FALSE(bytes.contains("|" + QByteArray::number(codigo) + "|"));
    EXPECT_FALSE(bytes.startsWith("00|"));
    EXPECT_EQ(a.Incluidos.size(), primera.Resultado.Archivos.value(0).Incluidos.size() - 1);
    const auto it = std::find_if(a.NoIncluidos.begin(), a.NoIncluidos.end(),
                                 [codigo](const TEmpleadoCorrida& t) { return t.CodEmpl == codigo; });
    ASSERT_NE(it, a.NoIncluidos.end());
    EXPECT_EQ(it->Motivo, QStringLiteral("Estructura 05: El trabajador no tiene tipo de documento (TIP_DOCU)."));
}

// The identification's stored number with "|" or a line break would cut every structure's
// line: the worker stays out of the file with a message naming the column.
TEST_P(MarcoSunat, UnaRelacionQueCortariaLaLineaDejaFueraAlTrabajador)
{
    // A worker in both files: the test's structure and the pension bases (".pen").
    TCorridaSunat primera(Server());
    primera.Sunat.AsignarRutina(5, RutinaDePrueba(5, TFamiliaSunat::TRegistro, QStringLiteral(".tra")));
    primera.Estructuras({5, 19});
    primera.Correr();
    ASSERT_EQ(primera.Resultado.Archivos.size(), 2);
    qint64 codigo = 0;
    for (const TEmpleadoCorrida& t : primera.Resultado.Archivos.at(0).Incluidos)
        for (const TEmpleadoCorrida& u : primera.Resultado.Archivos.at(1).Incluidos)
            if (codigo == 0 && t.CodEmpl == u.CodEmpl)
                codigo = t.CodEmpl;
    ASSERT_GT(codigo, 0);
    const auto fijar = [&](const QVariant& valor) {
        Server().Execute(QStringLiteral("UPDATE BI_EMPLE SET REL_EMPL = :v WHERE COD_EMPR = 1 AND COD_EMPL = :e"),
                         {{QStringLiteral("v"), QMetaType::QString, valor}, {QStringLiteral("e"), QMetaType::UnknownType, codigo}});
    };
    for (const char* valor : {"12|34", "12\n34", "12\r34"}) {
        SCOPED_TRACE(valor);
        fijar(QString::fromLatin1(valor));
        TCorridaSunat corrida(Server());
        corrida.Sunat.AsignarRutina(5, RutinaDePrueba(5, TFamiliaSunat::TRegistro, QStringLiteral(".tra")));
        corrida.Estructuras({5, 19});
        corrida.Correr();
        for (const char* prefijo : {"Estructura 05: ", "Estructura 19: "})
            EXPECT_TRUE(corrida.Resultado.Errores.contains(
                QStringLiteral("%1:  %2El campo REL_EMPL contiene un salto de línea, un carácter de control o el "
                               "separador \"|\"; no puede escribirse en el archivo tal como está guardado.")
                    .arg(codigo)
                    .arg(QLatin1String(prefijo))))
                << prefijo << corrida.Resultado.Errores.join('\n').toStdString();
        for (const TArchivoCorrida& a : corrida.Resultado.Archivos) {
            SCOPED_TRACE(a.Nombre.toStdString());
            ASSERT_TRUE(a.Producido) << a.Motivo.toStdString();
            const auto quitadoEs = [codigo](const TEmpleadoCorrida& t) { return t.CodEmpl == codigo; };
            EXPECT_TRUE(std::none_of(a.Incluidos.begin(), a.Incluidos.end(), quitadoEs));
            // The test's structure writes three fields; the product's, those of its structure.
            const TReglasEstructura* reglas = ReglasDeArchivo(QFileInfo(a.Ruta).fileName());
            ASSERT_NE(reglas, nullptr);
            const int campos = a.Ruta.endsWith(QLatin1String(".tra")) ? 3 : reglas->Campos;
            for (const QByteArray& linea : Lineas(corrida.Archivo(QFileInfo(a.Ruta).fileName()))) {
                EXPECT_TRUE(linea.endsWith("|\r")) << linea.toStdString();
                EXPECT_EQ(linea.count('|'), campos) << linea.toStdString();
            }
        }
    }
    fijar(QVariant());
}

// The error prefixes of the structures: two digits for 2 to 6 only.
TEST(PrefijoSunat, DosDigitosSoloDeDosASeis)
{
    const std::pair<int, const char*> casos[] = {{1, "Estructura 1: "},   {2, "Estructura 02: "},
                                                 {6, "Estructura 06: "},  {7, "Estructura 7: "},
                                                 {9, "Estructura 9: "},   {12, "Estructura 12: "},
                                                 {30, "Estructura 30: "}};
    for (const auto& [numero, prefijo] : casos)
        EXPECT_EQ(TDtmMgSunat::PrefijoError(numero), QString::fromLatin1(prefijo)) << numero;
}

// SUNAT reads "." in amounts and "/" in dates, whatever the desk says.
TEST(FormatosSunat, PuntoYBarraAunqueElEscritorioDigaOtraCosa)
{
    vx::TFormatSettings coma = vx::TFormatSettings::Peru();
    coma.DecimalSeparator = QLatin1Char(',');
    coma.ThousandSeparator = QLatin1Char('.');
    coma.DateSeparator = QLatin1Char('-');
    const vx::ScopedFormatSettings escritorio(coma);
    EXPECT_EQ(TDtmMgSunat::FormatearMontoSunat(1234.5), QStringLiteral("1234.50"));
    EXPECT_EQ(TDtmMgSunat::FormatearMontoSunat(0), QStringLiteral("0.00"));
    EXPECT_EQ(TDtmMgSunat::FormatearFechaSunat(vx::EncodeDate(2014, 5, 31)), QStringLiteral("31/05/2014"));
    EXPECT_EQ(TDtmMgSunat::FormatearFechaSunat(0), QString());
}

// The amounts' two pictures give the general formatter's text, on either desk.
TEST(FormatosSunat, LosPatronesDeMontosComoElFormateadorGeneral)
{
    vx::TFormatSettings punto = vx::TFormatSettings::Peru();
    punto.DecimalSeparator = QLatin1Char('.');
    vx::TFormatSettings coma = vx::TFormatSettings::Peru();
    coma.DecimalSeparator = QLatin1Char(',');
    coma.ThousandSeparator = QLatin1Char('.');
    const double valores[] = {0, -0.0, 0.004, -0.004, 0.005, -0.005, 0.125, 1.005, 2.5, 10, 10.5, 10.05, 20.1,
                              -20.1, 99.995, -99.995, 1234.5, 1234.567, 1e6, 123456789012.34, 999999999999999.0,
                              1e15, -1e16, 1e300, 1e-9, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (const vx::TFormatSettings* escritorio : {&punto, &coma}) {
        const vx::ScopedFormatSettings ambiente(*escritorio);
        for (const char* patron : {"0.00", "######0.##", "#######.00"})
            for (double v : valores)
                EXPECT_EQ(TDtmMgSunat::FormatearPatronSunat(QString::fromLatin1(patron), v),
                          vx::FormatFloat(QString::fromLatin1(patron), v, punto))
                    << patron << " " << v << " decimal " << escritorio->DecimalSeparator.toLatin1();
    }
    EXPECT_EQ(TDtmMgSunat::FormatearPatronSunat(QStringLiteral("######0.##"), 10.5), QStringLiteral("10.5"));
    EXPECT_EQ(TDtmMgSunat::FormatearPatronSunat(QStringLiteral("######0.##"), 20.001), QStringLiteral("20"));
}

// A progress that asks to stop once the first structure is done.
class TProgresoQueSeDetiene : public TProgreso
{
public:
    void EmpleadoActualTerminado() override
    {
        TProgreso::EmpleadoActualTerminado();
        DetenerProceso();
    }
};

TEST_P(MarcoSunat, UnaCorridaDetenidaNombraLoQueNoEscribio)
{
    TCorridaSunat corrida(Server());
    corrida.Sunat.AsignarRutina(4, RutinaDePrueba(4, TFamiliaSunat::TRegistro, QStringLiteral(".ide")));
    corrida.Sunat.AsignarRutina(5, RutinaDePrueba(5, TFamiliaSunat::TRegistro, QStringLiteral(".tra")));
    TProgresoQueSeDetiene progreso;
    progreso.Inicializar(2, true);
    corrida.Progreso = &progreso;
    corrida.Estructuras({4, 5});
    corrida.Correr();
    ASSERT_EQ(corrida.Resultado.Archivos.size(), 2);
    EXPECT_TRUE(corrida.Resultado.Archivos.at(0).Producido);
    EXPECT_EQ(corrida.Resultado.Archivos.at(1).Codigo, 4);
    EXPECT_FALSE(corrida.Resultado.Archivos.at(1).Producido);
    EXPECT_TRUE(corrida.Resultado.Archivos.at(1).Motivo.contains(QStringLiteral("se detuvo")));
    EXPECT_TRUE(corrida.Resultado.Detenida);
    EXPECT_FALSE(QFileInfo::exists(corrida.CarpetaSunat() + QStringLiteral("RP_") + Ruc(Server()) + QStringLiteral(".ide")));
    EXPECT_EQ(corrida.Resultado.CodigoSalida(), 3);
}

// The database gone in the middle of a structure: the structure ends, no file is left under
// its name looking complete, the earlier file of that name stays.
TEST_P(MarcoSunat, UnaBaseDeDatosPerdidaAMitadDeEstructuraNoDejaUnArchivoQueParezcaCompleto)
{
    TCorridaSunat corrida(Server());
    const QString nombre = QStringLiteral("RP_") + Ruc(Server()) + QStringLiteral(".tra");
    QDir().mkpath(corrida.CarpetaSunat());
    vx::WriteTextLines(corrida.CarpetaSunat() + nombre, {QStringLiteral("declaración anterior")});
    vx::TAppServer cerrado; // never opened: every statement through it fails
    int vistos = 0;
    corrida.Sunat.AsignarRutina(5, [&](TDtmMgSunat& s) {
        TEstructuraSunat e;
        e.Numero = 5;
        e.Registro = 5;
        e.Extension = QStringLiteral(".tra");
        e.Lineas = [&] {
            if (++vistos == 3)
                corrida.Conexion.SetAppServer(&cerrado);
            // A per-worker query, as the structures make.
            s.SClntNmParam->Close();
            s.SClntNmParam->Open();
            return QStringList{s.IdentificacionTrabajador()};
        };
        s.EjecutarEstructura(e);
    });
    corrida.Estructuras({5});
    corrida.Correr();
    ASSERT_EQ(corrida.Resultado.Archivos.size(), 1);
    const TArchivoCorrida& a = corrida.Resultado.Archivos.first();
    EXPECT_EQ(vistos, 3);
    EXPECT_FALSE(a.Producido);
    EXPECT_TRUE(a.Incluidos.isEmpty());
    EXPECT_EQ(vx::ReadTextLines(corrida.CarpetaSunat() + nombre), QStringList(QStringLiteral("declaración anterior")));
    QStringList sobrantes = QDir(corrida.CarpetaSunat()).entryList(QDir::Files | QDir::Hidden);
    sobrantes.removeAll(nombre);
    EXPECT_TRUE(sobrantes.isEmpty()) << sobrantes.join(' ').toStdString();
    EXPECT_EQ(corrida.Resultado.CodigoSalida(), 3);
}

VX_INSTANTIATE_ENGINES(MarcoSunat);

} // namespace

namespace {

// The frame's last look at a line before it is written: SUNAT's field count, "|" after the
// last field and nothing after it, no control character anywhere (the field is named).
TEST(LineaSunat, LoQueElMarcoNoEscribe)
{
    const struct
    {
        const char* nombre;
        const char* linea;
        int campos;
        const char* error;   // nullptr: written
    } casos[] = {
        {"línea completa", "01|41520367|0121|2500|2500|", 5, nullptr},
        {"campos vacíos", "01|41520367||||", 5, nullptr},
        {"un campo de más", "01|41520367|0121|25|00|2500|", 5, "tiene 6 campos y la estructura 5"},
        {"un campo de menos", "01|41520367|0121|2500|", 5, "tiene 4 campos y la estructura 5"},
        {"algo tras el último separador", "01|41520367|0121|2500|2500", 5, "tiene 4 campos"},
        {"salto de línea en el campo 3", "01|41520367|01\n21|2500|2500|", 5, "El campo 3 de la línea contiene el carácter de control 0x0a"},
        {"retorno en el campo 1", "0\r1|41520367|0121|2500|2500|", 5, "El campo 1 de la línea contiene el carácter de control 0x0d"},
        {"tabulador en el campo 5", "01|41520367|0121|2500|25\t00|", 5, "El campo 5 de la línea contiene el carácter de control 0x09"},
        {"DEL en el campo 2", "01|4152\x7f" "0367|0121|2500|2500|", 5, "El campo 2 de la línea contiene el carácter de control 0x7f"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        try {
            TDtmMgSunat::VerificarLinea(QString::fromLatin1(c.linea), c.campos);
            EXPECT_EQ(c.error, nullptr);
        } catch (const vx::EVxError& e) {
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.error))) << e.what();
        }
    }
}

// SUNAT's forms of a code, a text and an amount: what is written, and what is refused
// instead of cut.
TEST(FormaSunat, CodigosTextosEImportes)
{
    const struct
    {
        const char* nombre;
        std::function<QString()> valor;
        const char* esperado;   // nullptr: refused
    } casos[] = {
        {"código 1 a dos dígitos", [] { return TDtmMgSunat::CodigoSunat(QStringLiteral("1"), 2, QStringLiteral("X")); }, "01"},
        {"código con blancos", [] { return TDtmMgSunat::CodigoSunat(QStringLiteral(" 4 "), 2, QStringLiteral("X")); }, "04"},
        {"código vacío", [] { return TDtmMgSunat::CodigoSunat(QString(), 2, QStringLiteral("X")); }, ""},
        {"código más ancho que su tabla", [] { return TDtmMgSunat::CodigoSunat(QStringLiteral("101"), 2, QStringLiteral("X")); }, nullptr},
        {"código con letras", [] { return TDtmMgSunat::CodigoSunat(QStringLiteral("0A"), 2, QStringLiteral("X")); }, nullptr},
        {"texto recortado", [] { return TDtmMgSunat::TextoSunat(QStringLiteral("  SILVA  "), 40); }, "SILVA"},
        {"texto cortado sin blanco al final", [] { return TDtmMgSunat::TextoSunat(QStringLiteral("AB CD"), 3); }, "AB"},
        {"importe menor que uno", [] { return TDtmMgSunat::MontoSunat(0.95, 7, QStringLiteral("X")); }, "0.95"},
        {"importe cero", [] { return TDtmMgSunat::MontoSunat(0, 7, QStringLiteral("X")); }, "0"},
        {"importe de siete enteros", [] { return TDtmMgSunat::MontoSunat(9999999.99, 7, QStringLiteral("X")); }, "9999999.99"},
        {"importe de ocho enteros", [] { return TDtmMgSunat::MontoSunat(10000000, 7, QStringLiteral("X")); }, nullptr},
        {"importe bajo el mínimo", [] { return TDtmMgSunat::MontoSunat(-1, 7, QStringLiteral("X"), 0); }, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        try {
            const QString valor = c.valor();
            ASSERT_NE(c.esperado, nullptr) << valor.toStdString();
            EXPECT_EQ(valor, QString::fromLatin1(c.esperado));
        } catch (const vx::EVxError& e) {
            EXPECT_EQ(c.esperado, nullptr) << e.what();
        }
    }
}

} // namespace
