// Definition checks; definitions as rows and as JSON files (round trip, refusals, concurrent
// changes, copies); a run of a definition with findings.

#include "engine/support/CorridaDemo.h"

#include "engine/DMgEngin_Chequeo.h"
#include "engine/DMgEngin_Definiciones.h"
#include "support/VxTestDatabase.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

namespace {

using vx::test::Golden;
using vx::test::TCorridaDemo;
using TGravedad = THallazgoDefinicion::TGravedad;

class Definiciones : public vx::test::DemoDatabaseTest
{
protected:
    TRegistroDefinicion Demo(short empresa, short codigo)
    {
        const auto r = TAlmacenDefiniciones(Server()).Leer(empresa, codigo);
        EXPECT_TRUE(r.has_value());
        return r.value_or(TRegistroDefinicion());
    }
    // Every stored row of both tables, every column as the database gives it.
    QStringList Filas()
    {
        QStringList filas;
        for (const char* sql : {"SELECT * FROM NM_CABAN ORDER BY COD_EMPR, COD_MAGN",
                                "SELECT * FROM NM_DEBAN ORDER BY COD_EMPR, COD_MAGN, ORD_REGI, ORD_CAMP"}) {
            const vx::RowSet rs = Server().Query(QString::fromLatin1(sql));
            for (const QVariantList& fila : rs.rows) {
                QStringList valores;
                for (qsizetype i = 0; i < fila.size(); ++i)
                    valores << rs.columns.at(i).name.toUpper() + QLatin1Char('=') +
                                   (fila.at(i).isNull() ? QStringLiteral("<NULL>") : fila.at(i).toString());
                filas << valores.join(QLatin1Char('|'));
            }
        }
        return filas;
    }
    // A third company with company 1's data (no definitions): every table with COD_EMPR.
    void ClonarEmpresa(short destino)
    {
        QFile f(QStringLiteral(VX_TESTS_DIR "/../server/sql/schema.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString esquema = QString::fromUtf8(f.readAll());
        static const QRegularExpression tabla(QStringLiteral("CREATE TABLE (\\w+) \\(([^;]*)\\);"));
        for (auto it = tabla.globalMatch(esquema); it.hasNext();) {
            const auto m = it.next();
            const QString nombre = m.captured(1);
            if (nombre == QLatin1String("NM_CABAN") || nombre == QLatin1String("NM_DEBAN"))
                continue;
            QStringList columnas;
            for (const QString& linea : m.captured(2).split(QLatin1Char('\n'))) {
                const QString l = linea.trimmed();
                static const QRegularExpression columna(QStringLiteral("^([A-Z][A-Z0-9_]*) "));
                const auto c = columna.match(l);
                if (c.hasMatch() && !l.startsWith(QLatin1String("PRIMARY")) && !l.startsWith(QLatin1String("UNIQUE")))
                    columnas << c.captured(1);
            }
            if (!columnas.contains(QStringLiteral("COD_EMPR")))
                continue;
            QStringList origen = columnas;
            origen.replace(origen.indexOf(QStringLiteral("COD_EMPR")), QStringLiteral(":DESTINO"));
            Server().Execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE COD_EMPR = 1")
                                 .arg(nombre, columnas.join(QStringLiteral(", ")), origen.join(QStringLiteral(", "))),
                             {{QStringLiteral("DESTINO"), QMetaType::Int, int(destino)}});
        }
    }
};

// --- Checks -------------------------------------------------------------------------------------

struct TCasoChequeo
{
    const char* cambio;
    std::function<void(TDefinicionMagnetico&)> aplicar;
    TGravedad gravedad;
    short ordRegi, ordCamp;
    const char* mensaje;
};

// Through the non-const lists, so that the copy detaches from the base definition.
TGrupoMagnetico& Grupo(TDefinicionMagnetico& d, short grupo)
{
    for (TGrupoMagnetico& g : d.Grupos)
        if (g.OrdRegi == grupo)
            return g;
    throw std::out_of_range("grupo");
}

TCampoMagnetico& Campo(TDefinicionMagnetico& d, short grupo, short campo)
{
    return Grupo(d, grupo).Campos[campo - 1];
}

TEST_P(Definiciones, CadaChequeoNombraSuFilaYSuGravedad)
{
    // Definition 1 of company 1: fixed width, header 1 (1-94), detail 2, totals 3.
    const TDefinicionMagnetico base = DefinicionDeRegistro(Demo(1, 1));
    ASSERT_TRUE(ChequearDefinicion(base).isEmpty());
    const TCasoChequeo casos[] = {
        {"campo que se superpone al anterior", [](auto& d) { Campo(d, 1, 2).PosInic = 1; }, TGravedad::Error, 1, 2,
         "Registro 1, campo 2: las posiciones 1 a 11 se superponen con las del campo 1 (1 a 1)."},
        {"hueco entre dos campos (los anchos siguen iguales)",
         [](auto& d) {
             for (short c = 2; c <= 9; ++c) {
                 ++Campo(d, 1, c).PosInic;
                 ++Campo(d, 1, c).PosFina;
             }
         },
         TGravedad::Aviso, 1, 2,
         "Registro 1, campo 2: las posiciones 2 a 2, antes de este campo, no son de ningún campo; el archivo no las "
         "deja en blanco, escribe este campo desde la posición 2."},
        {"posición final antes de la inicial", [](auto& d) { Campo(d, 3, 10).PosFina = 68; }, TGravedad::Error, 3, 10,
         "Registro 3, campo 10: la posición final (POS_FINA) 68 es anterior a la inicial (POS_INIC) 69; el campo no "
         "escribe nada."},
        {"código de valor que no existe", [](auto& d) { Campo(d, 2, 3).TipInfo = QStringLiteral("ZZ"); },
         TGravedad::Error, 2, 3,
         "Registro 2, campo 3: el código de valor (TIP_INFO) \"ZZ\" no existe; el campo se llena solo con el carácter "
         "de relleno."},
        {"código por empleado en la cabecera", [](auto& d) { Campo(d, 1, 4).TipInfo = QStringLiteral("NE"); },
         TGravedad::Error, 1, 4,
         "Registro 1, campo 4: el código \"NE\" (Neto a pagar) es de cada empleado y este es un registro de "
         "cabecera; ahí no tiene valor."},
        {"código por empleado en los totales", [](auto& d) { Campo(d, 3, 2).TipInfo = QStringLiteral("AP"); },
         TGravedad::Error, 3, 2,
         "Registro 3, campo 2: el código \"AP\" (Apellidos) es de cada empleado y este es un registro de totales; "
         "ahí no tiene valor."},
        {"menos de un registro por línea", [](auto& d) { d.RegLine = 0; }, TGravedad::Error, 0, 0,
         "Cabecera: tiene 0 registros por línea (REG_LINE); debe tener al menos 1."},
        {"registro de detalle que no existe", [](auto& d) { d.RegRepi = 9; }, TGravedad::Error, 0, 0,
         "Cabecera: el registro de detalle (REG_REPI) 9 no existe; ningún empleado llegaría al archivo."},
        {"registro de detalle sin campos",
         [](auto& d) { Grupo(d, 2).Campos.clear(); }, TGravedad::Error, 2, 0,
         "Registro 2: es el registro de detalle (REG_REPI) y no tiene campos; ningún empleado llegaría al archivo."},
        {"nombre de archivo que sube de carpeta", [](auto& d) { d.NomFisi = QStringLiteral("../AURORA.TXT"); },
         TGravedad::Error, 0, 0,
         "Cabecera: el nombre del archivo (NOM_FISI) \"../AURORA.TXT\" lleva una ruta; debe ser solo un nombre, sin "
         "\"/\", \"\\\" ni \"..\"."},
        {"nombre de archivo con barra invertida", [](auto& d) { d.NomFisi = QStringLiteral("wrk\\A.TXT"); },
         TGravedad::Error, 0, 0,
         "Cabecera: el nombre del archivo (NOM_FISI) \"wrk\\A.TXT\" lleva una ruta; debe ser solo un nombre, sin "
         "\"/\", \"\\\" ni \"..\"."},
        {"nombre de archivo con NUL", [](auto& d) { d.NomFisi = QStringLiteral("PAGO.TXT") + QChar(0) + QStringLiteral("B"); },
         TGravedad::Error, 0, 0,
         "Cabecera: el nombre del archivo (NOM_FISI) \"PAGO.TXT\\x00B\" lleva un carácter de control; el archivo no "
         "se podría escribir con ese nombre."},
        {"nombre de archivo con salto de línea", [](auto& d) { d.NomFisi = QStringLiteral("PAGO\n.TXT"); },
         TGravedad::Error, 0, 0,
         "Cabecera: el nombre del archivo (NOM_FISI) \"PAGO\\x0a.TXT\" lleva un carácter de control; el archivo no "
         "se podría escribir con ese nombre."},
        {"sin nombre de archivo", [](auto& d) { d.NomFisi = QStringLiteral("   "); }, TGravedad::Error, 0, 0,
         "Cabecera: falta el nombre del archivo (NOM_FISI)."},
        {"formato de fecha que no escribe nada (con FA y FP)", [](auto& d) { d.FmtFech = QStringLiteral("\"\""); },
         TGravedad::Error, 0, 0, "Cabecera: el formato de fecha (FMT_FECH) \"\"\"\" no escribe nada."},
        {"formato de fecha sin partes de la fecha (sin FA ni FP)",
         [](auto& d) {
             d.FmtFech = QStringLiteral("'X'");
             Campo(d, 1, 3).TipInfo = QStringLiteral("VF");
             Campo(d, 1, 9).TipInfo = QStringLiteral("VF");
         },
         TGravedad::Aviso, 0, 0,
         "Cabecera: el formato de fecha (FMT_FECH) \"'X'\" no escribe ninguna parte de la fecha."},
        {"fin de línea desconocido", [](auto& d) { d.FinLine = QStringLiteral("CR"); }, TGravedad::Error, 0, 0,
         "Cabecera: el fin de línea (FIN_LINE) \"CR\" no existe; vale CRLF, LF."},
        {"última línea con una letra desconocida", [](auto& d) { d.FinUlti = QStringLiteral("X"); }, TGravedad::Error, 0,
         0, "Cabecera: el fin de línea de la última línea (FIN_ULTI) \"X\" no existe; vale S, N."},
        {"ajuste de importes desconocido", [](auto& d) { d.RedImpo = QStringLiteral("A"); }, TGravedad::Error, 0, 0,
         "Cabecera: el ajuste de los importes (RED_IMPO) \"A\" no existe; vale R, T."},
        {"moneda de cargo desconocida", [](auto& d) { d.MonCarg = QStringLiteral("EUR"); }, TGravedad::Error, 0, 0,
         "Cabecera: la moneda de la cuenta de cargo (MON_CARG) \"EUR\" no existe; vale PEN, USD."},
        {"total de control sin cuenta de cargo", [](auto& d) { Campo(d, 1, 6).TipInfo = QStringLiteral("TK"); },
         TGravedad::Aviso, 0, 0,
         "Cabecera: falta la cuenta de cargo de la empresa (CTA_CARG); el archivo no se podrá generar hasta "
         "completarla."},
        {"total de control con una cuenta de cargo que no es de dígitos",
         [](auto& d) {
             Campo(d, 1, 6).TipInfo = QStringLiteral("TK");
             d.CtaCarg = QStringLiteral("191-0001");
         },
         TGravedad::Error, 0, 0,
         "Cabecera: el total de control (TK) suma la cuenta de cargo (CTA_CARG), que debe ser solo de dígitos; tiene "
         "\"191-0001\"."},
        {"texto de moneda sin textos", [](auto& d) { Campo(d, 2, 3).TipInfo = QStringLiteral("TM"); }, TGravedad::Aviso,
         0, 0,
         "Cabecera: un campo escribe el texto de una moneda (TM o MG) y no hay texto para PEN (STR_MOSO) ni para USD "
         "(STR_MODO); el campo queda solo con relleno."},
    };
    for (const TCasoChequeo& c : casos) {
        TDefinicionMagnetico d = base;
        c.aplicar(d);
        const QList<THallazgoDefinicion> h = ChequearDefinicion(d);
        ASSERT_EQ(h.size(), 1) << c.cambio << ": " << TextosHallazgos(h).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(h.first().Mensaje, QString::fromUtf8(c.mensaje)) << c.cambio;
        EXPECT_EQ(h.first().Gravedad, c.gravedad) << c.cambio;
        EXPECT_EQ(h.first().OrdRegi, c.ordRegi) << c.cambio;
        EXPECT_EQ(h.first().OrdCamp, c.ordCamp) << c.cambio;
    }
}

TEST_P(Definiciones, UnaDefinicionDelimitadaNoSeMidePorPosiciones)
{
    // Definition 2 is delimited: every field starts at 1 and POS_FINA is the most it writes.
    EXPECT_TRUE(ChequearDefinicion(DefinicionDeRegistro(Demo(1, 2))).isEmpty());
}

// --- Rows and files -----------------------------------------------------------------------------

TEST_P(Definiciones, ExportarEImportarDevuelveCadaColumnaDeCadaDefinicion)
{
    // Values the run does not read, NULL beside empty texts, so that each column counts.
    Server().Execute(QStringLiteral("UPDATE NM_CABAN SET MAG_RUTA = 'C:\\Banco\\', HOM_CONS = '', HOM_DESP = 'DSP', "
                                    "CAS_CONT = 41, USU_WIND = 'S' WHERE COD_EMPR = 1 AND COD_MAGN = 3"));
    Server().Execute(QStringLiteral("UPDATE NM_DEBAN SET CAR_ENCI = '\"', VAL_FIJO = 'Ñandú ' WHERE COD_EMPR = 2 "
                                    "AND COD_MAGN = 1 AND ORD_REGI = 1 AND ORD_CAMP = 1"));
    const QStringList antes = Filas();
    TAlmacenDefiniciones almacen(Server());
    QList<QPair<short, QByteArray>> archivos;
    int definiciones = 0;
    for (short empresa : {1, 2, 5})
        for (const TRegistroDefinicion& r : almacen.LeerEmpresa(empresa)) {
            ++definiciones;
            const QByteArray json = DefinicionAJson(r);
            EXPECT_TRUE(MismosDatos(DefinicionDeJson(json), r)) << r.CodMagn();
            archivos.append({empresa, json});
            almacen.Borrar(r);
        }
    EXPECT_EQ(definiciones, 10);
    ASSERT_TRUE(Server().Query(QStringLiteral("SELECT * FROM NM_DEBAN")).rows.isEmpty());
    for (const auto& [empresa, json] : archivos) {
        const TVistaImportacion v = almacen.Importar(json, empresa, false);
        EXPECT_EQ(v.Cambio, TCambioImportacion::Nueva) << v.Motivo.toStdString();
        // The demo's definition 7 has no detail rows on purpose: it comes back with its finding.
        EXPECT_EQ(HayErrores(v.Hallazgos), empresa == 1 && v.CodMagn == 7) << v.CodMagn;
    }
    EXPECT_EQ(Filas(), antes);
    EXPECT_EQ(almacen.LeerEmpresa(1).size(), 7);
}

TEST_P(Definiciones, LasDefinicionesExportadasEntranEnUnaEmpresaVacia)
{
    ClonarEmpresa(3);
    TAlmacenDefiniciones almacen(Server());
    const QList<TRegistroDefinicion> origen = almacen.LeerEmpresa(1);
    ASSERT_EQ(origen.size(), 7);
    for (const TRegistroDefinicion& r : origen) {
        const TVistaImportacion v = almacen.Importar(DefinicionAJson(r), 3, false);
        EXPECT_EQ(v.Cambio, TCambioImportacion::Nueva) << r.CodMagn() << ": " << v.Motivo.toStdString();
        EXPECT_EQ(TextosHallazgos(v.Hallazgos), TextosHallazgos(ChequearDefinicion(DefinicionDeRegistro(r))));
    }
    const QList<TRegistroDefinicion> copia = almacen.LeerEmpresa(3);
    ASSERT_EQ(copia.size(), origen.size());
    for (qsizetype i = 0; i < origen.size(); ++i) {
        TRegistroDefinicion esperada = origen.at(i);
        esperada.AsignarClave(3, esperada.CodMagn());
        EXPECT_TRUE(MismosDatos(copia.at(i), esperada)) << esperada.CodMagn();
    }
    // The stricter import still refuses the faulty one, and stores nothing of it.
    almacen.Borrar(*almacen.Leer(3, 7));
    const TVistaImportacion estricta = almacen.Importar(DefinicionAJson(origen.last()), 3, false, QString(), true);
    EXPECT_EQ(estricta.Cambio, TCambioImportacion::Rechazada);
    EXPECT_TRUE(estricta.Motivo.startsWith(QStringLiteral("la definición tiene errores: Cabecera: el registro de detalle "
                                                          "(REG_REPI) 2 no existe")))
        << estricta.Motivo.toStdString();
    EXPECT_FALSE(almacen.Leer(3, 7).has_value());
}

TEST_P(Definiciones, DosArchivosDeUnaDefinicionSeRechazanAmbos)
{
    TAlmacenDefiniciones almacen(Server());
    TRegistroDefinicion a = Demo(1, 1);
    a.AsignarClave(1, 40);
    TRegistroDefinicion b = a;
    b.Cabecera.insert(QStringLiteral("NOM_MAGN"), QStringLiteral("OTRA"));
    const QByteArray tres = DefinicionAJson(Demo(1, 3));
    for (bool reemplazar : {false, true}) {
        QList<TVistaImportacion> vistas = {almacen.VistaImportacion(DefinicionAJson(a), 1, reemplazar, "a.json"),
                                           almacen.VistaImportacion(tres, 1, reemplazar, "tres.json"),
                                           almacen.VistaImportacion(DefinicionAJson(b), 1, reemplazar, "b.json")};
        RechazarRepetidas(vistas);
        for (qsizetype i : {0, 2}) {
            EXPECT_EQ(vistas.at(i).Cambio, TCambioImportacion::Rechazada) << reemplazar;
            EXPECT_EQ(vistas.at(i).Motivo,
                      QStringLiteral("dos archivos para la definición 40 (a.json, b.json); importe uno solo"));
        }
        EXPECT_EQ(vistas.at(1).Cambio, TCambioImportacion::Identica);
    }
}

// A file written before the banks' header columns existed reads as it did: those columns
// NULL, the definition the same. Any other missing column is still refused.
TEST_P(Definiciones, UnArchivoSinLasColumnasNuevasSeLeeIgual)
{
    const TRegistroDefinicion original = Demo(1, 1);
    QJsonObject o = QJsonDocument::fromJson(DefinicionAJson(original)).object();
    QJsonObject cabecera = o.value(QStringLiteral("cabecera")).toObject();
    int quitadas = 0;
    for (const TColumnaDefinicion& c : ColumnasCabecera())
        if (c.Ampliada) {
            EXPECT_TRUE(cabecera.value(c.Nombre).isNull()) << c.Nombre.toStdString();
            cabecera.remove(c.Nombre);
            ++quitadas;
        }
    EXPECT_EQ(quitadas, 12);
    o.insert(QStringLiteral("cabecera"), cabecera);
    const TRegistroDefinicion leida = DefinicionDeJson(QJsonDocument(o).toJson());
    EXPECT_TRUE(MismosDatos(leida, original));
    cabecera.remove(QStringLiteral("STR_CEEX"));
    o.insert(QStringLiteral("cabecera"), cabecera);
    EXPECT_THROW(DefinicionDeJson(QJsonDocument(o).toJson()), EDefinicionRechazada);
}

TEST_P(Definiciones, ImportadaEnOtraEmpresaEscribeLosMismosBytes)
{
    ClonarEmpresa(3);
    TAlmacenDefiniciones almacen(Server());
    struct TCaso { const char* tipo; const char* nominas; short codigo; };
    const TCaso casos[] = {{"BAN", "N", 1}, {"BAN", "N", 2}, {"BAN", "N", 3}, {"BAN", "N", 4},
                           {"AFC", "C", 5}, {"AFP", "N", 6}};
    for (const TCaso& c : casos) {
        const TVistaImportacion v = almacen.Importar(DefinicionAJson(Demo(1, c.codigo)), 3, false);
        ASSERT_EQ(v.Cambio, TCambioImportacion::Nueva) << v.Motivo.toStdString();
    }
    for (const TCaso& c : casos) {
        vx::test::TParametrosCorrida parametros;
        parametros.Nominas = QString::fromLatin1(c.nominas);
        QByteArray original;
        {
            TCorridaDemo corrida(Server(), QString::fromLatin1(c.tipo), parametros);
            corrida.Definiciones({c.codigo});
            corrida.Correr();
            original = corrida.Archivo(c.codigo);
        }
        TCorridaDemo corrida(Server(), QString::fromLatin1(c.tipo), parametros);
        corrida.Pedido.Empresa = 3;
        corrida.Definiciones({c.codigo});
        corrida.Correr();
        ASSERT_FALSE(original.isEmpty()) << c.codigo;
        EXPECT_EQ(corrida.Archivo(c.codigo), original) << c.codigo;
    }
}

TEST_P(Definiciones, UnaImportacionRechazadaNoCambiaLaBase)
{
    TAlmacenDefiniciones almacen(Server());
    const QByteArray uno = DefinicionAJson(Demo(1, 1));
    const auto cambiado = [&](const std::function<void(QJsonObject&)>& cambio) {
        QJsonObject o = QJsonDocument::fromJson(uno).object();
        cambio(o);
        return QJsonDocument(o).toJson();
    };
    const auto enCabecera = [&](const char* columna, const QJsonValue& valor) {
        return cambiado([=](QJsonObject& o) {
            QJsonObject c = o.value(QStringLiteral("cabecera")).toObject();
            c.insert(QString::fromLatin1(columna), valor);
            c.insert(QStringLiteral("COD_MAGN"), 60);   // a new code: only the value is wrong
            o.insert(QStringLiteral("cabecera"), c);
        });
    };
    const auto enCampo = [&](const char* columna, const QJsonValue& valor) {
        return cambiado([=](QJsonObject& o) {
            QJsonArray campos = o.value(QStringLiteral("campos")).toArray();
            QJsonObject c = campos.at(1).toObject();
            c.insert(QString::fromLatin1(columna), valor);
            campos.replace(1, c);
            o.insert(QStringLiteral("campos"), campos);
        });
    };
    // The JSON text itself, for what a JSON writer would never produce.
    const auto enTexto = [&](const QByteArray& de, const QByteArray& a) {
        QByteArray json = uno;
        EXPECT_TRUE(json.contains(de));
        return json.replace(de, a).replace("\"COD_MAGN\": 1,", "\"COD_MAGN\": 60,");
    };
    struct TCaso { const char* que; QByteArray json; short empresa; const char* motivo; bool estricto = false; };
    const TCaso casos[] = {
        {"UTF-8 inválido", enTexto("AURORA", "AUR\xC3\x28ORA"), 1,
         "El archivo no es una definición de magnético en JSON (no es texto UTF-8 válido)."},
        {"sustituto suelto", enTexto("AURORA", "AUR\\ud800ORA"), 1,
         "Cabecera, columna NOM_MAGN: trae un carácter que no es UTF-8 válido (U+D800, suelto)"},
        {"sustituto bajo suelto", enTexto("AURORA", "\\udc00AURORA\\ud83d"), 1,
         "Cabecera, columna NOM_MAGN: trae un carácter que no es UTF-8 válido (U+DC00, suelto)"},
        {"salto de línea en el nombre del archivo", enCabecera("NOM_FISI", QStringLiteral("PAGO\nB.TXT")), 1,
         "Cabecera, columna NOM_FISI: trae un carácter de control (U+000A), que ninguna columna admite"},
        {"NUL en el nombre del archivo", enCabecera("NOM_FISI", QStringLiteral("PAGO.TXT") + QChar(0) + u'B'), 1,
         "Cabecera, columna NOM_FISI: trae un carácter de control (U+0000), que ninguna columna admite"},
        {"tabulador en el nombre", enCabecera("NOM_MAGN", QStringLiteral("A\tB")), 1,
         "Cabecera, columna NOM_MAGN: trae un carácter de control (U+0009), que ninguna columna admite"},
        {"control C1 en un valor fijo", enCampo("VAL_FIJO", QString(QChar(0x85))), 1,
         "Fila de campo 2, columna VAL_FIJO: trae un carácter de control (U+0085), que ninguna columna admite"},
        {"retorno en un relleno", enCampo("CAR_RELL", QStringLiteral("\r")), 1,
         "Fila de campo 2, columna CAR_RELL: trae un carácter de control (U+000D), que ninguna columna admite"},
        {"otra versión", cambiado([](QJsonObject& o) { o.insert(QStringLiteral("version"), 2); }), 2,
         "La versión del archivo (2) no es la que este programa lee (1)."},
        {"versión que solo se ve como 1 redondeada", cambiado([](QJsonObject& o) {
             o.insert(QStringLiteral("version"), 1.0000000000000002);
         }), 2, "La versión del archivo (1.0000000000000002) no es la que este programa lee (1)."},
        {"no es JSON", QByteArray("{\"formato\": "), 2, "El archivo no es una definición de magnético en JSON"},
        {"texto demasiado largo", enCabecera("NOM_MAGN", QString(41, QLatin1Char('A'))), 1,
         "Cabecera, columna NOM_MAGN: admite 40 caracteres y trae 41"},
        {"número como texto", enCabecera("REG_LINE", QStringLiteral("1")), 1,
         "Cabecera, columna REG_LINE: espera un número entero, no \"1\""},
        {"número fuera de rango", enCabecera("CAN_DECI", 40000), 1,
         "Cabecera, columna CAN_DECI: el valor 40000 está fuera del rango de -32768 a 32767"},
        {"vacío donde se exige", enCabecera("FMT_FECH", QJsonValue(QJsonValue::Null)), 1,
         "Cabecera, columna FMT_FECH: no puede quedar vacía (NULL)"},
        {"columna que no existe", enCabecera("COLOR", QStringLiteral("rojo")), 1,
         "Cabecera: la columna COLOR no existe"},
        {"falla el chequeo, con la opción estricta", DefinicionAJson(Demo(1, 7)), 2,
         "la definición tiene errores: Cabecera: el registro de detalle (REG_REPI) 2 no existe", true},
        {"código que ya existe", cambiado([](QJsonObject& o) {
             QJsonObject c = o.value(QStringLiteral("cabecera")).toObject();
             c.insert(QStringLiteral("NOM_MAGN"), QStringLiteral("OTRO"));
             o.insert(QStringLiteral("cabecera"), c);
         }),
         1, "ya existe la definición 1 de la empresa 1 (\"BANCO AURORA SOLES\"); para reemplazarla pida reemplazar"},
        {"empresa que no existe", uno, 9, "la empresa 9 no existe"},
    };
    const QStringList antes = Filas();
    for (const TCaso& c : casos) {
        const TVistaImportacion vista = almacen.VistaImportacion(c.json, c.empresa, false, QString(), c.estricto);
        EXPECT_EQ(vista.Cambio, TCambioImportacion::Rechazada) << c.que;
        EXPECT_TRUE(vista.Motivo.contains(QString::fromUtf8(c.motivo))) << c.que << ": " << vista.Motivo.toStdString();
        const TVistaImportacion hecha = almacen.Importar(c.json, c.empresa, false, QString(), c.estricto);
        EXPECT_EQ(hecha.Cambio, TCambioImportacion::Rechazada) << c.que;
        EXPECT_EQ(Filas(), antes) << c.que;
    }
}

TEST_P(Definiciones, UnFalloDeLaBaseEsUnMotivoEnCastellano)
{
    TAlmacenDefiniciones almacen(Server());
    TRegistroDefinicion r = Demo(1, 1);
    r.AsignarClave(1, 63);
    // The field rows' table gone: the header goes in, the first field row fails.
    Server().Execute(QStringLiteral("ALTER TABLE NM_DEBAN RENAME TO NM_DEBAN_FUERA"));
    const TVistaImportacion v = almacen.Importar(DefinicionAJson(r), 1, false);
    Server().Execute(QStringLiteral("ALTER TABLE NM_DEBAN_FUERA RENAME TO NM_DEBAN"));
    EXPECT_EQ(v.Cambio, TCambioImportacion::Rechazada);
    EXPECT_TRUE(v.Motivo.startsWith(QStringLiteral("la base de datos no aceptó la definición 63 de la empresa 1; no se guardó nada (el servidor dice: ")))
        << v.Motivo.toStdString();
    EXPECT_TRUE(v.Motivo.contains(QStringLiteral("nm_deban"), Qt::CaseInsensitive)) << v.Motivo.toStdString();
    for (const char* crudo : {"QPSQL", "QSQLITE", "Unable to", "(42"})
        EXPECT_FALSE(v.Motivo.contains(QLatin1String(crudo))) << v.Motivo.toStdString();
    EXPECT_FALSE(almacen.Leer(1, 63).has_value());
}

TEST_P(Definiciones, UnTabuladorEntraDondeElArchivoLoEscribe)
{
    TAlmacenDefiniciones almacen(Server());
    TRegistroDefinicion r = Demo(1, 2);
    r.AsignarClave(1, 62);
    r.Cabecera.insert(QStringLiteral("CAR_SEPA"), QStringLiteral("\t"));
    r.Campos[0].insert(QStringLiteral("VAL_FIJO"), QStringLiteral("A\tB"));
    const TVistaImportacion v = almacen.Importar(DefinicionAJson(r), 1, false);
    ASSERT_EQ(v.Cambio, TCambioImportacion::Nueva) << v.Motivo.toStdString();
    EXPECT_TRUE(MismosDatos(*almacen.Leer(1, 62), r));
}

TEST_P(Definiciones, LaVistaDiceQueCambiaCadaImportacion)
{
    TAlmacenDefiniciones almacen(Server());
    TRegistroDefinicion r = Demo(1, 1);
    EXPECT_EQ(almacen.VistaImportacion(DefinicionAJson(r), 1, false).Cambio, TCambioImportacion::Identica);
    TRegistroDefinicion otra = r;
    otra.AsignarClave(2, 61);
    EXPECT_EQ(almacen.VistaImportacion(DefinicionAJson(otra), 2, false).Cambio, TCambioImportacion::Nueva);
    r.Cabecera.insert(QStringLiteral("NOM_MAGN"), QStringLiteral("AURORA NUEVO"));
    const QStringList antes = Filas();
    EXPECT_EQ(almacen.VistaImportacion(DefinicionAJson(r), 1, false).Cambio, TCambioImportacion::Rechazada);
    const TVistaImportacion vista = almacen.VistaImportacion(DefinicionAJson(r), 1, true);
    EXPECT_EQ(vista.Cambio, TCambioImportacion::Reemplaza);
    EXPECT_EQ(Filas(), antes);   // a view writes nothing
    EXPECT_EQ(almacen.Importar(DefinicionAJson(r), 1, true).Cambio, TCambioImportacion::Reemplaza);
    EXPECT_EQ(almacen.Leer(1, 1)->NomMagn(), QStringLiteral("AURORA NUEVO"));
}

TEST_P(Definiciones, UnCambioAjenoNoSeSobrescribe)
{
    TAlmacenDefiniciones almacen(Server());
    const TRegistroDefinicion cargada = Demo(1, 1);

    // Someone else, on a connection of their own, saves first.
    auto otro = Database().OpenServer();
    TAlmacenDefiniciones suyo(*otro);
    TRegistroDefinicion suya = *suyo.Leer(1, 1);
    suya.Campos[1].insert(QStringLiteral("VAL_FIJO"), QStringLiteral("NOMINA"));
    suyo.Guardar(suya, *suyo.Leer(1, 1));
    const QStringList conSuCambio = Filas();

    TRegistroDefinicion mia = cargada;
    mia.Cabecera.insert(QStringLiteral("NOM_MAGN"), QStringLiteral("MIO"));
    try {
        almacen.Guardar(mia, cargada);
        ADD_FAILURE() << "se guardó sobre el cambio de otro usuario";
    } catch (const EDefinicionRechazada& e) {
        EXPECT_EQ(e.message(), QStringLiteral("La definición 1 de la empresa 1 fue cambiada por otro usuario después de "
                                              "cargarla; no se guardó nada. Vuelva a cargarla y repita sus cambios."));
    }
    EXPECT_THROW(almacen.Borrar(cargada), EDefinicionRechazada);
    EXPECT_EQ(Filas(), conSuCambio);

    // Loaded again, the same change goes in, with header and rows in one piece.
    const TRegistroDefinicion deNuevo = Demo(1, 1);
    mia = deNuevo;
    mia.Cabecera.insert(QStringLiteral("NOM_MAGN"), QStringLiteral("MIO"));
    mia.Campos.removeLast();
    almacen.Guardar(mia, deNuevo);
    EXPECT_TRUE(MismosDatos(Demo(1, 1), mia));
}

TEST_P(Definiciones, GuardarRechazadoPorElChequeoNoCambiaLaBase)
{
    TAlmacenDefiniciones almacen(Server());
    const TRegistroDefinicion cargada = Demo(1, 1);
    TRegistroDefinicion mala = cargada;
    mala.Cabecera.insert(QStringLiteral("NOM_MAGN"), QStringLiteral("OTRO NOMBRE"));
    mala.Campos[2].insert(QStringLiteral("TIP_INFO"), QStringLiteral("ZZ"));
    const QStringList antes = Filas();
    try {
        almacen.Guardar(mala, cargada);
        ADD_FAILURE() << "se guardó una definición con errores";
    } catch (const EDefinicionRechazada& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Registro 1, campo 3: el código de valor (TIP_INFO) \"ZZ\" no existe")))
            << e.message().toStdString();
    }
    EXPECT_THROW(almacen.Guardar(cargada, std::nullopt), EDefinicionRechazada);   // the code exists
    EXPECT_EQ(Filas(), antes);
}

TEST_P(Definiciones, CopiarAOtroCodigoYAOtraEmpresa)
{
    TAlmacenDefiniciones almacen(Server());
    const TRegistroDefinicion origen = Demo(1, 3);
    almacen.Copiar(origen, 1, 30);
    almacen.Copiar(origen, 2, 3);
    for (const auto& [empresa, codigo] : {std::pair<short, short>{1, 30}, {2, 3}}) {
        TRegistroDefinicion esperada = origen;
        esperada.AsignarClave(empresa, codigo);
        const auto copia = almacen.Leer(empresa, codigo);
        ASSERT_TRUE(copia.has_value());
        EXPECT_TRUE(MismosDatos(*copia, esperada));
        EXPECT_EQ(copia->Campos.size(), origen.Campos.size());
    }
    EXPECT_THROW(almacen.Copiar(origen, 2, 1), EDefinicionRechazada);   // 2/1 exists
    EXPECT_TRUE(MismosDatos(Demo(1, 3), origen));
}

TEST_P(Definiciones, ExportarEscribeUnArchivoCompleto)
{
    QTemporaryDir carpeta;
    const TRegistroDefinicion r = Demo(1, 4);
    const QString ruta = carpeta.filePath(NombreArchivoDefinicion(r));
    EXPECT_EQ(NombreArchivoDefinicion(r), QStringLiteral("definicion_1_4.json"));
    TAlmacenDefiniciones::Exportar(r, ruta);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes, DefinicionAJson(r));
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(o.value(QStringLiteral("version")).toInt(), kVersionArchivoDefinicion);
    EXPECT_EQ(o.value(QStringLiteral("cabecera")).toObject().size(), ColumnasCabecera().size());
    EXPECT_EQ(o.value(QStringLiteral("campos")).toArray().size(), r.Campos.size());
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files), QStringList(QStringLiteral("definicion_1_4.json")));
}

// --- A run --------------------------------------------------------------------------------------

TEST_P(Definiciones, UnaCorridaConAvisosLosDiceAntesYEscribeLosMismosBytes)
{
    // A gap after field 1 of the header: the widths stay, so the file stays.
    Server().Execute(QStringLiteral("UPDATE NM_DEBAN SET POS_INIC = POS_INIC + 1, POS_FINA = POS_FINA + 1 "
                                    "WHERE COD_EMPR = 1 AND COD_MAGN = 1 AND ORD_REGI = 1 AND ORD_CAMP >= 2"));
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1});
    corrida.Correr();
    const QString aviso = QStringLiteral("Registro 1, campo 2: las posiciones 2 a 2, antes de este campo, no son de "
                                         "ningún campo; el archivo no las deja en blanco, escribe este campo desde la "
                                         "posición 2.");
    EXPECT_EQ(corrida.Archivo(1), Golden(QStringLiteral("banco_aurora_pen.txt")));
    const TArchivoCorrida* archivo = corrida.Resultado.Archivo(1);
    ASSERT_NE(archivo, nullptr);
    EXPECT_TRUE(archivo->Producido);
    EXPECT_EQ(archivo->AvisosDefinicion, QStringList(aviso));
    // A warning of the file, not an error of the run, whose outcome stays.
    EXPECT_EQ(corrida.Errores(),
              QStringList({QStringLiteral("44120358:  Valor de Ingresos menos Egresos menor o igual a cero"),
                           QStringLiteral("45236781:  Empleado no liquidado en esta fecha de acumulado")}));
    EXPECT_EQ(archivo->Errores.size(), 2);
    EXPECT_EQ(corrida.Resultado.Errores.size(), 2);
    EXPECT_EQ(corrida.Resultado.Desenlace, TDesenlaceCorrida::ConErroresDeEmpleados);
}

TEST_P(Definiciones, UnAvisoSoloNoHaceErrorLaCorrida)
{
    // Definition 1 of company 2 has no faulty employee: with a warning it still ends clean.
    TCorridaDemo limpia(Server(), QStringLiteral("BAN"));
    limpia.Pedido.Empresa = 2;
    limpia.Definiciones({1});
    limpia.Correr();
    ASSERT_EQ(limpia.Resultado.Desenlace, TDesenlaceCorrida::Limpia) << limpia.Resultado.Errores.join('\n').toStdString();

    Server().Execute(QStringLiteral("UPDATE NM_DEBAN SET TIP_INFO = 'Q1' WHERE COD_EMPR = 2 AND COD_MAGN = 1 "
                                    "AND ORD_REGI = 1 AND ORD_CAMP = 1"));
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Pedido.Empresa = 2;
    corrida.Definiciones({1});
    corrida.Correr();
    EXPECT_EQ(corrida.Resultado.Desenlace, TDesenlaceCorrida::Limpia);
    EXPECT_TRUE(corrida.Resultado.Errores.isEmpty());
    ASSERT_NE(corrida.Resultado.Archivo(1), nullptr);
    EXPECT_EQ(corrida.Resultado.Archivo(1)->AvisosDefinicion.size(), 1);
    EXPECT_FALSE(corrida.Archivo(1).isEmpty());
}

} // namespace

VX_INSTANTIATE_ENGINES(Definiciones);
