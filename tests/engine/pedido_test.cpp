// A run from a request alone (no window): the result's figures against the file it wrote, and
// the requests that must not write anything.

#include "engine/support/CorridaDemo.h"
#include "engine/support/ImprimirQt.h"

#include "runtime/VxPaths.h"
#include "runtime/VxRunLock.h"
#include "support/VxTestDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using vx::test::TCorridaDemo;

// The tests work on the demo data and change rows with UPDATE to set up their case. Those that
// depend on how an engine stores text or files ask GetParam which one is running.
class Pedido : public vx::test::DemoDatabaseTest
{
};

// Splits at "\n" alone, so a line ended by "\r\n" keeps its "\r": "a\r\nb\r\n" gives "a\r" and
// "b\r". Only the one empty piece after the final line end is dropped, so a blank line at the end
// of the file still counts.
QList<QByteArray> Lineas(const QByteArray& bytes)
{
    QList<QByteArray> lineas = bytes.split('\n');
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

QStringList ArchivosBajo(const QString& carpeta)
{
    QStringList archivos;
    // Hidden files are included because the lock and the writer's temporaries start with a dot.
    // Links to folders are not followed, which matters where a test links the root into itself.
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        archivos << it.next();
    // The iterator promises no order, and the lists taken before and after a run are compared as a
    // whole.
    archivos.sort();
    return archivos;
}

// The identification mask is the request's: one engine writes NI through each request's
// mask and keeps none of it for the next run.
TEST_P(Pedido, LaMascaraDeIdentificacionEsLaDelPedido)
{
    // NI of the detail record (columns 32 to 43) filled with blanks, so the mask shows.
    Server().Execute(QStringLiteral("UPDATE NM_DEBAN SET CAR_RELL = ' ' WHERE COD_EMPR = 1 AND COD_MAGN = 1 "
                                    "AND ORD_REGI = 2 AND ORD_CAMP = 6"));
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1});
    // Runs the same engine again with another mask and returns the NI field of the detail lines.
    const auto identificaciones = [&corrida](const QString& mascara) {
        corrida.Pedido.MascaraIdentificacion = mascara;
        corrida.Correr();
        const QList<QByteArray> lineas = Lineas(corrida.Archivo(1));
        QList<QByteArray> campos;
        // Leaves out the header and the totals record: of 30 lines it takes the 28 from index 1.
        // Columns 32 to 43 counted from 1 are offset 31, length 12.
        for (const QByteArray& l : lineas.mid(1, lineas.size() - 2))
            campos << l.mid(31, 12);
        return campos;
    };
    const QList<QByteArray> conDiez = identificaciones(QStringLiteral("0000000000"));
    const QList<QByteArray> sinMascara = identificaciones(QString());
    ASSERT_FALSE(conDiez.isEmpty());
    ASSERT_EQ(sinMascara.size(), conDiez.size());
    for (int i = 0; i < conDiez.size(); ++i) {
        // With ten zeros as the mask an NI of 40123456 comes out as 0040123456, ten characters;
        // without a mask it stays shorter, and both must be the same number.
        EXPECT_EQ(conDiez.at(i).trimmed().size(), 10) << conDiez.at(i).constData();
        EXPECT_LT(sinMascara.at(i).trimmed().size(), 10) << sinMascara.at(i).constData();
        EXPECT_EQ(conDiez.at(i).trimmed().toLongLong(), sinMascara.at(i).trimmed().toLongLong());
    }
    // The first mask again, after a run without one: the output must match the first run exactly.
    EXPECT_EQ(identificaciones(QStringLiteral("0000000000")), conDiez);
}

TEST_P(Pedido, LasCifrasDelResultadoSonLasDelArchivoEscrito)
{
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1});
    corrida.Correr();
    const TResultadoCorrida& r = corrida.Resultado;

    ASSERT_EQ(r.Archivos.size(), 1);
    const TArchivoCorrida& a = r.Archivos.first();
    EXPECT_TRUE(a.Producido);
    EXPECT_EQ(a.Ruta, corrida.RutaDeLaDefinicion(1));
    const QList<QByteArray> lineas = Lineas(corrida.Archivo(1));
    EXPECT_EQ(a.Lineas, lineas.size());
    // One header, one totals record, one detail record per included employee.
    EXPECT_EQ(a.Incluidos.size(), lineas.size() - 2);
    // The control table says the same, employee by employee.
    QList<qint64> enControl;
    // Collected in the control table's own order and compared as lists, so the sequence of
    // employees has to agree as well as the set.
    for (const auto& fila : corrida.Control())
        if (fila.Estado == QLatin1String("S"))
            enControl << fila.CodEmpl;
    QList<qint64> incluidos;
    for (const TEmpleadoCorrida& e : a.Incluidos)
        incluidos << e.CodEmpl;
    EXPECT_EQ(incluidos, enControl);

    // Both are left out because their incomes do not exceed their deductions. The file is still
    // produced, and each of them also counts as an error of the run.
    ASSERT_EQ(a.NoIncluidos.size(), 2);
    EXPECT_EQ(a.NoIncluidos.at(0).CodEmpl, 44120358);
    EXPECT_EQ(a.NoIncluidos.at(0).Motivo, QStringLiteral("Valor de Ingresos menos Egresos menor o igual a cero"));
    EXPECT_EQ(a.NoIncluidos.at(1).CodEmpl, 45236781);
    EXPECT_EQ(a.Errores.size(), 2);
    EXPECT_EQ(r.Errores, a.Errores);
    EXPECT_EQ(r.Desenlace, TDesenlaceCorrida::ConErroresDeEmpleados);
    // The exit codes met in these tests are 0 for a run without errors, 1 when employees were left
    // out, 2 when the run was refused and 3 when a file was not produced.
    EXPECT_EQ(r.CodigoSalida(), 1);
    // The listing holds one line per included employee.
    EXPECT_EQ(Lineas(corrida.Listado()).size(), a.Incluidos.size());
    EXPECT_FALSE(QFileInfo::exists(vx::MapPath(vx::suite::TemporaryEmployeesFile())));
}

TEST_P(Pedido, LosEmpleadosDelPedidoAcotanLaSeleccion)
{
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1});
    corrida.Correr();
    // value(0) gives an empty result when the run produced no file, so the check fails with a
    // message where first() would be out of bounds.
    ASSERT_GE(corrida.Resultado.Archivos.value(0).Incluidos.size(), 3);
    const QList<TEmpleadoCorrida> todos = corrida.Resultado.Archivos.first().Incluidos;

    TCorridaDemo acotada(Server(), QStringLiteral("BAN"));
    acotada.Definiciones({1});
    // The first and third employees, with the second skipped, so a selection treated as a range
    // from one to the other would fail.
    acotada.Pedido.Seleccion.Empleados = {todos.at(0).CodEmpl, todos.at(2).CodEmpl};
    acotada.Correr();
    const TArchivoCorrida& a = acotada.Resultado.Archivos.first();
    ASSERT_EQ(a.Incluidos.size(), 2);
    EXPECT_EQ(a.Incluidos.at(0).CodEmpl, todos.at(0).CodEmpl);
    EXPECT_EQ(a.Incluidos.at(1).CodEmpl, todos.at(2).CodEmpl);
    EXPECT_TRUE(a.NoIncluidos.isEmpty());
    // The demo's two employees without a positive net are outside this selection, so nothing is
    // left to report.
    EXPECT_EQ(acotada.Resultado.CodigoSalida(), 0);
    // Header, two details and totals.
    EXPECT_EQ(Lineas(acotada.Archivo(1)).size(), 4);
}

TEST_P(Pedido, UnaSalidaQueNoPuedeSerNoDejaEscribirNada)
{
    struct Caso
    {
        const char* nombre;
        QList<TSalidaCorrida> salidas;   // paths under the root ("<raiz>" replaced)
        const char* motivo;
    };
    const bool sqlite = GetParam() == vx::test::Engine::SQLite;
    // An SQLite address carries the prefix "sqlite:", seven characters, in front of the file's
    // path.
    const QString baseDatos = Server().Address().startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)
                                  ? Server().Address().mid(7)
                                  : Server().Address();
    // Several cases name one file by two spellings, through "./" or through the link rl, so the
    // check has to compare the places that paths lead to and not their text. Others aim an output
    // at the run's own work files, at a folder, or at a name with a control character.
    QList<Caso> casos = {
        {"dos salidas, un archivo", {{1, QStringLiteral("<raiz>/a.txt")}, {3, QStringLiteral("<raiz>/./a.txt")}},
         "escriben el mismo archivo"},
        {"el listado de la corrida", {{1, QStringLiteral("C:\\Vexora\\Ruda\\nm\\wrk\\VNmPemag.Lst")}},
         "archivo de trabajo de la generación"},
        {"el temporal de empleados", {{1, QStringLiteral("<raiz>/Ruda/nm/wrk/VNmPemag.tmp")}},
         "archivo de trabajo de la generación"},
        {"una carpeta", {{1, QStringLiteral("<raiz>/Ruda/nm/wrk/")}}, "no tiene un nombre válido"},
        {"un punto", {{1, QStringLiteral("<raiz>/.")}}, "no tiene un nombre válido"},
        {"dos salidas, un archivo por una carpeta enlazada",
         {{1, QStringLiteral("<raiz>/a.txt")}, {3, QStringLiteral("<raiz>/rl/a.txt")}}, "escriben el mismo archivo"},
        {"el bloqueo de la carpeta de trabajo", {{1, QStringLiteral("<raiz>/Ruda/nm/wrk/.vexora-run.lock")}},
         "archivo de trabajo de la generación"},
        {"otro archivo de trabajo por una carpeta enlazada", {{1, QStringLiteral("<raiz>/rl/Ruda/nm/wrk/VNmPemag.dat")}},
         "archivo de trabajo de la generación"},
        {"un temporal del escritor", {{1, QStringLiteral("<raiz>/.a.txt.vxtmp.AbCd12")}},
         "archivo de trabajo de la generación"},
        {"un NUL que cortaría el nombre",
         {{1, QStringLiteral("<raiz>/b.txt")}, {3, QStringLiteral("<raiz>/b.txt") + QChar(0) + QStringLiteral("X")}},
         "carácter de control"},
    };
    // Only here is the database a file that an output could overwrite; a sibling in its folder is
    // refused as well as the file itself.
    if (sqlite) {
        casos.append({"la base de datos", {{1, baseDatos}}, "carpeta de la base de datos"});
        casos.append({"junto a la base de datos",
                      {{1, QFileInfo(baseDatos).absolutePath() + QStringLiteral("/otro.txt")}},
                      "carpeta de la base de datos"});
    }
    QFile db(baseDatos);
    // With another engine the condition stops before open, since baseDatos is then no file path,
    // and antes stays empty.
    const QByteArray antes = sqlite && db.open(QIODevice::ReadOnly) ? db.readAll() : QByteArray();
    db.close();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
        QDir().mkpath(corrida.CarpetaRaiz() + QStringLiteral("/Ruda/nm/wrk"));
        // rl points back at the root, so <raiz>/rl/a.txt and <raiz>/a.txt are one file. The link
        // is made before the file list is taken and so cannot show up as a difference.
        ASSERT_TRUE(QFile::link(corrida.CarpetaRaiz(), corrida.CarpetaRaiz() + QStringLiteral("/rl")));
        const QStringList existentes = ArchivosBajo(corrida.CarpetaRaiz());
        // Copied, not referenced, because the table of cases is const and the placeholder is
        // replaced in place.
        for (TSalidaCorrida s : c.salidas) {
            s.Ruta.replace(QStringLiteral("<raiz>"), corrida.CarpetaRaiz());
            corrida.Pedido.Salidas.append(s);
        }
        corrida.Correr();
        EXPECT_EQ(corrida.Resultado.Desenlace, TDesenlaceCorrida::NoSePudo);
        EXPECT_EQ(corrida.Resultado.CodigoSalida(), 2);
        EXPECT_TRUE(corrida.Resultado.Mensaje.contains(QString::fromUtf8(c.motivo))) << corrida.Resultado.Mensaje.toStdString();
        EXPECT_TRUE(corrida.Resultado.Archivos.isEmpty());
        QStringList despues = ArchivosBajo(corrida.CarpetaRaiz());
        // The lock file may remain after a refused run, and it is the only addition allowed.
        despues.removeAll(corrida.CarpetaRaiz() + QStringLiteral("/Ruda/nm/wrk/.vexora-run.lock"));
        EXPECT_EQ(despues, existentes);
    }
    if (sqlite) {
        QFile despues(baseDatos);
        ASSERT_TRUE(despues.open(QIODevice::ReadOnly));
        // The refusal must leave the database as it was, byte for byte, after all the cases and
        // not only those that named it.
        EXPECT_EQ(despues.readAll(), antes);
    }
}

// A file name stored with a control character would be cut or garbled on disk: the run
// refuses it before writing anything, the first definition's file included.
TEST_P(Pedido, UnNombreDeArchivoConCaracteresDeControlNoDejaEscribirNada)
{
    // The escape \x01 ends at the dot, which is no hexadecimal digit; a letter from A to F right
    // after it would be read as part of the number.
    QList<QString> nombres = {QStringLiteral("PAGO\n.TXT"), QStringLiteral("PAGO\x01.TXT")};
    // The NUL is added as a QChar so that it counts as one character of the string and does not
    // end it.
    if (GetParam() == vx::test::Engine::SQLite) // PostgreSQL's text holds no NUL
        nombres << QStringLiteral("AURORA_PEN.TXT") + QChar(0) + QStringLiteral("B");
    for (const QString& nombre : nombres) {
        SCOPED_TRACE(vx::EscapeControls(nombre).toStdString());
        Server().Execute(QStringLiteral("UPDATE NM_CABAN SET NOM_FISI = :N WHERE COD_EMPR = 1 AND COD_MAGN = 3"),
                         {{QStringLiteral("N"), QMetaType::QString, nombre}});
        TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
        // Definition 1 has a valid name and comes first, so a check made file by file would
        // already have written it when definition 3 is refused.
        corrida.Definiciones({1, 3});
        QDir().mkpath(corrida.CarpetaRaiz() + QStringLiteral("/Ruda/nm/wrk"));
        const QStringList existentes = ArchivosBajo(corrida.CarpetaRaiz());
        corrida.Correr();
        EXPECT_EQ(corrida.Resultado.CodigoSalida(), 2);
        EXPECT_TRUE(corrida.Resultado.Mensaje.contains(QStringLiteral("del magnético 3 no es válido: lleva un carácter de control")))
            << corrida.Resultado.Mensaje.toStdString();
        // The message quotes the name, and a raw NUL in it could cut the text where it is shown.
        EXPECT_FALSE(corrida.Resultado.Mensaje.contains(QChar(0)));
        QStringList despues = ArchivosBajo(corrida.CarpetaRaiz());
        despues.removeAll(corrida.CarpetaRaiz() + QStringLiteral("/Ruda/nm/wrk/.vexora-run.lock"));
        EXPECT_EQ(despues, existentes);
    }
}

// A control character in a name (a NUL on SQLite, a tab, a line feed) becomes a blank in the
// listing, as the bank file writes it: no line of either is cut or shifted.
TEST_P(Pedido, LosCaracteresDeControlDeUnNombreSonBlancosEnElListado)
{
    QString nombre = QStringLiteral("ANA\tMARIA\nLUZ\x01");
    if (GetParam() == vx::test::Engine::SQLite)
        nombre += QChar(0) + QStringLiteral("FIN");
    // There is no WHERE, so all the employees get this name and any line of the listing can show
    // the fault.
    Server().Execute(QStringLiteral("UPDATE BI_EMPLE SET NOM_EMPL = :N"), {{QStringLiteral("N"), QMetaType::QString, nombre}});
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1});
    corrida.Correr();
    ASSERT_TRUE(corrida.Resultado.Archivos.value(0).Producido) << corrida.Resultado.Mensaje.toStdString();
    const QByteArray listado = corrida.Listado();
    // Each control character gives one blank: on SQLite the \x01 and the NUL leave two before FIN,
    // elsewhere the \x01 alone leaves one at the end.
    const QByteArray limpio = GetParam() == vx::test::Engine::SQLite ? "ANA MARIA LUZ  FIN" : "ANA MARIA LUZ ";
    EXPECT_TRUE(listado.contains(";" + limpio)) << listado.constData();
    const QList<QByteArray> lineas = Lineas(listado);
    EXPECT_EQ(lineas.size(), corrida.Resultado.Archivos.value(0).Incluidos.size());
    for (const QByteArray& linea : lineas)
        for (const char c : linea.chopped(linea.endsWith('\r') ? 1 : 0))
            EXPECT_GE(static_cast<unsigned char>(c), 0x20) << linea.toHex().constData();
}

TEST_P(Pedido, OtraCorridaEnLaMismaCarpetaDetieneEstaSinEscribir)
{
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1});
    const QString carpeta = vx::MapPath(QStringLiteral("C:\\Vexora\\Ruda\\nm\\wrk\\"));
    vx::TRunLock otra;
    QString titular;
    // Takes the work folder's lock as another user before the run starts; the run's message must
    // then name that user.
    ASSERT_TRUE(otra.Acquire(carpeta, QStringLiteral("OTRO"), 0, titular));
    corrida.Correr();
    EXPECT_EQ(corrida.Resultado.CodigoSalida(), 2);
    EXPECT_TRUE(corrida.Resultado.Mensaje.startsWith(QStringLiteral("Otra generación está en curso en ")))
        << corrida.Resultado.Mensaje.toStdString();
    EXPECT_TRUE(corrida.Resultado.Mensaje.contains(QStringLiteral("usuario OTRO")));
    EXPECT_FALSE(QFileInfo::exists(corrida.Ruta(1)));
    EXPECT_FALSE(QFileInfo::exists(vx::MapPath(vx::suite::ListingFile())));
    otra.Release();
    // The same object runs normally once the lock is free, so the refusal left nothing behind.
    // Code 1 is the usual one for this definition, with its two employees left out.
    corrida.Correr();
    EXPECT_EQ(corrida.Resultado.CodigoSalida(), 1);
}

// A record that cannot be built after the file was opened: the file is not produced, the
// earlier one of that name stays, and no employee is counted into it.
TEST_P(Pedido, UnArchivoQueFallaNoSeProduceYDejaElAnterior)
{
    // The header's company RUC (LE) cannot be read: the header fails once the employees'
    // records are all in the temporary file.
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    // The provider does not exist, so the dataset fails when it is read, not when it is assigned.
    // The engine is given its address, so it has to live through Correr.
    SClientDataSet empresaQueFalla;
    empresaQueFalla.ProviderName = QStringLiteral("DtsPNoExiste");
    empresaQueFalla.RemoteServer = &corrida.Conexion;
    corrida.Engine.AsignarEmpresaVentana(&empresaQueFalla);
    corrida.Definiciones({1, 3});
    const QString aurora = vx::MapPath(QStringLiteral("C:\\Vexora\\Ruda\\nm\\wrk\\AURORA_PEN.TXT"));
    QDir().mkpath(QFileInfo(aurora).path());
    // Stands at the exact path the run will write to, so the test can tell whether a failed file
    // replaces it.
    vx::WriteTextLines(aurora, {QStringLiteral("archivo del mes pasado")});
    corrida.Correr();
    const TResultadoCorrida& r = corrida.Resultado;
    ASSERT_EQ(r.Archivos.size(), 2);
    const TArchivoCorrida& fallido = r.Archivos.at(0);
    EXPECT_EQ(fallido.Ruta, aurora);
    EXPECT_FALSE(fallido.Producido);
    EXPECT_TRUE(fallido.Motivo.contains(QStringLiteral("DtsPNoExiste"))) << fallido.Motivo.toStdString();
    EXPECT_TRUE(fallido.Incluidos.isEmpty());
    EXPECT_EQ(fallido.Lineas, 0);
    // Employees whose records had already been built are moved to the ones not included, since no
    // file holds them.
    EXPECT_GE(fallido.NoIncluidos.size(), 27);
    EXPECT_EQ(vx::ReadTextLines(aurora), QStringList(QStringLiteral("archivo del mes pasado")));
    // A failure in one definition does not stop the next, but the exit code still tells that a
    // file is absent.
    EXPECT_TRUE(r.Archivos.at(1).Producido);
    EXPECT_EQ(r.Desenlace, TDesenlaceCorrida::ArchivosNoProducidos);
    EXPECT_EQ(r.CodigoSalida(), 3);
    // The writer's temporaries are hidden files, so a name that starts with a dot and is not the
    // lock was left by the failed write.
    QStringList sobrantes = QDir(QFileInfo(aurora).path()).entryList(QDir::Files | QDir::Hidden);
    sobrantes.removeAll(QStringLiteral(".vexora-run.lock"));
    for (const QString& s : sobrantes)
        EXPECT_FALSE(s.startsWith(QLatin1Char('.'))) << "temporal abandonado: " << s.toStdString();
}

// What the formatter changed or refused reaches the result under its employee: a name with
// characters outside the code page is written with "?" and noted; an amount too big for its
// field keeps the employee out of the file and its totals.
TEST_P(Pedido, LosValoresCambiadosYLosImportesQueNoCabenLleganAlResultado)
{
    // A first run on unchanged data tells which employees the file includes and gives the line
    // width to compare with.
    TCorridaDemo previa(Server(), QStringLiteral("BAN"));
    previa.Definiciones({3});
    previa.Correr();
    const QList<TEmpleadoCorrida> incluidos = previa.Resultado.Archivos.value(0).Incluidos;
    ASSERT_EQ(incluidos.size(), 3);
    const qint64 conEmoji = incluidos.at(0).CodEmpl;
    const qint64 millonario = incluidos.at(1).CodEmpl;
    // The character takes four bytes in UTF-8 and two units in a QString, yet it must become a
    // single "?", or the fields after the name would shift.
    Server().Execute(QStringLiteral("UPDATE BI_EMPLE SET NOM_EMPL = :n WHERE COD_EMPR = 1 AND COD_EMPL = :e"),
                     {{QStringLiteral("n"), QMetaType::UnknownType, QString::fromUtf8("ANA \xF0\x9F\x98\x80 LUZ")},
                      {QStringLiteral("e"), QMetaType::UnknownType, conEmoji}});
    // Raises only the income concepts, so the net becomes too large for the amount field instead
    // of falling below zero, which is a different reason for leaving someone out.
    Server().Execute(QStringLiteral("UPDATE NM_PRENO SET VAL_ACUM = 5e13 WHERE COD_EMPR = 1 AND COD_EMPL = :e"
                                    " AND COD_CONC IN (SELECT COD_CONC FROM NM_CONCE WHERE COD_EMPR = 1 AND TIP_CONC LIKE 'I%')"),
                     {{QStringLiteral("e"), QMetaType::UnknownType, millonario}});

    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({3});
    corrida.Correr();
    // value returns a copy; the const reference keeps that copy alive to the end of the test.
    const TArchivoCorrida& a = corrida.Resultado.Archivos.value(0);
    ASSERT_TRUE(a.Producido) << a.Motivo.toStdString();
    ASSERT_EQ(a.Incluidos.size(), 2);
    ASSERT_EQ(a.NoIncluidos.size(), 1);
    EXPECT_EQ(a.NoIncluidos.first().CodEmpl, millonario);
    EXPECT_TRUE(a.NoIncluidos.first().Motivo.contains(QStringLiteral("no cabe"))) << a.NoIncluidos.first().Motivo.toStdString();
    ASSERT_FALSE(a.Avisos.isEmpty());
    EXPECT_EQ(a.Avisos.first().CodEmpl, conEmoji);
    // Two records side by side on one detail line, each of its full width.
    const QList<QByteArray> lineas = Lineas(corrida.Archivo(3));
    // Header, one detail line with both remaining employees, and totals.
    ASSERT_EQ(lineas.size(), 3);
    EXPECT_TRUE(lineas.at(1).contains("ANA ? LUZ")) << lineas.at(1).constData();
    // The earlier run's first detail line is the measure: neither the replaced character nor the
    // employee left out may change the width.
    EXPECT_EQ(lineas.at(1).size(), Lineas(previa.Archivo(3)).at(1).size());
    EXPECT_EQ(corrida.Resultado.CodigoSalida(), 1);
}

// Instantiates the suite by name, so a TEST_P of Pedido further down is run for the same engines.
VX_INSTANTIATE_ENGINES(Pedido);

} // namespace

namespace {

// A definition changed between two runs of one engine (in the editor, by another user) is
// run as it is now, not as the engine read it the first time.
TEST_P(Pedido, CadaCorridaLeeLasDefinicionesComoEstanAhora)
{
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1});
    corrida.Correr();
    ASSERT_TRUE(corrida.Resultado.Archivos.value(0).Producido);
    EXPECT_TRUE(corrida.Resultado.Archivos.value(0).Ruta.endsWith(QStringLiteral("AURORA_PEN.TXT")));

    // Only the stored name changes; the request and the engine stay as they were, so the new name
    // can come only from reading the definition again.
    Server().Execute(QStringLiteral("UPDATE NM_CABAN SET NOM_FISI = 'AURORA_NUEVO.TXT' WHERE COD_EMPR = 1 AND COD_MAGN = 1"));
    corrida.Correr();
    // One file, not two: the second run replaces the result of the first instead of adding to it.
    ASSERT_EQ(corrida.Resultado.Archivos.size(), 1);
    EXPECT_TRUE(corrida.Resultado.Archivos.first().Producido);
    EXPECT_TRUE(corrida.Resultado.Archivos.first().Ruta.endsWith(QStringLiteral("AURORA_NUEVO.TXT")))
        << corrida.Resultado.Archivos.first().Ruta.toStdString();
}

} // namespace
