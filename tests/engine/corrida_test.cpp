// How a run handles what goes wrong: failing employees, a definition that cannot be
// generated, the file-location dialog, the stop button.

#include "engine/support/CorridaDemo.h"
#include "engine/support/ImprimirQt.h"

#include "engine/Progreso.h"
#include "support/VxTestDatabase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using vx::test::Golden;
using vx::test::TCorridaDemo;

class Corrida : public vx::test::DemoDatabaseTest
{
};

QList<QByteArray> Lineas(const QByteArray& bytes)
{
    QList<QByteArray> lineas = bytes.split('\n');
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

TEST_P(Corrida, EmpleadosQueFallanVanAlLogYAlControlYLaCorridaSigue)
{
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1});
    corrida.Correr();

    EXPECT_EQ(corrida.Errores(),
              QStringList({QStringLiteral("44120358:  Valor de Ingresos menos Egresos menor o igual a cero"),
                           QStringLiteral("45236781:  Empleado no liquidado en esta fecha de acumulado")}));
    EXPECT_EQ(corrida.Resultado.Archivo(1)->Errores, corrida.Errores());

    int incluidos = 0;
    for (const auto& fila : corrida.Control()) {
        if (fila.CodEmpl == 44120358) {
            EXPECT_EQ(fila.Estado, QStringLiteral("N"));
            EXPECT_EQ(fila.Observacion, QStringLiteral("Valor de Ingresos menos Egresos menor o igual a cero"));
        } else if (fila.CodEmpl == 45236781) {
            EXPECT_EQ(fila.Estado, QStringLiteral("N"));
            EXPECT_EQ(fila.Observacion, QStringLiteral("Empleado no liquidado en esta fecha de acumulado"));
        } else {
            EXPECT_EQ(fila.Estado, QStringLiteral("S")) << fila.CodEmpl;
            EXPECT_EQ(fila.Observacion, QString()) << fila.CodEmpl;
            ++incluidos;
        }
    }
    EXPECT_EQ(incluidos, 27);
    EXPECT_EQ(corrida.Archivo(1), Golden(QStringLiteral("banco_aurora_pen.txt")));
}

TEST_P(Corrida, ElTemporalDeEmpleadosNoQuedaTrasLaCorridaNiSigueUnEnlace)
{
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1});
    const QString temporal = vx::MapPath(vx::suite::TemporaryEmployeesFile());
    const QString victima = corrida.CarpetaRaiz() + QStringLiteral("/victima.txt");
    vx::WriteTextLines(victima, {QStringLiteral("no tocar")});
    QDir().mkpath(QFileInfo(temporal).path());
    ASSERT_TRUE(QFile::link(victima, temporal));
    corrida.Correr();
    EXPECT_FALSE(QFileInfo::exists(temporal));
    EXPECT_FALSE(QFileInfo(temporal).isSymLink());
    EXPECT_EQ(vx::ReadTextLines(victima), QStringList(QStringLiteral("no tocar")));
    EXPECT_EQ(Lineas(corrida.Archivo(1)).size(), 29);
}

// A run that fails after the employees' file was complete (here the listing cannot be put
// under its name) does not leave that file behind either.
TEST_P(Corrida, ElTemporalDeEmpleadosNoQuedaSiLaCorridaFallaAlFinal)
{
    struct TListadoImposible : TProgreso
    {
        void MensajeDelProceso(const QString& Value) override
        {
            TProgreso::MensajeDelProceso(Value);
            if (Value == QStringLiteral("Cerrando Archivo de Magnético..."))
                QDir().mkpath(vx::MapPath(vx::suite::ListingFile()));
        }
    } progreso;
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1});
    corrida.Progreso = &progreso;
    corrida.Correr();
    EXPECT_TRUE(QFileInfo(vx::MapPath(vx::suite::ListingFile())).isDir());
    EXPECT_FALSE(corrida.Resultado.Mensaje.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(vx::MapPath(vx::suite::TemporaryEmployeesFile())));
}

TEST_P(Corrida, GrupoDeDetalleSinCamposHaceFallarACadaEmpleado)
{
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({7});
    corrida.Correr();
    const QStringList errores = corrida.Errores();
    const auto control = corrida.Control();
    ASSERT_EQ(errores.size(), 4);
    ASSERT_EQ(control.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(errores.at(i), QStringLiteral("%1:  La descripción del registro 2 no existe.")
                                     .arg(control.at(i).CodEmpl));
        EXPECT_EQ(control.at(i).Estado, QStringLiteral("N"));
        EXPECT_EQ(control.at(i).Observacion, QStringLiteral("La descripción del registro 2 no existe."));
    }
    // No employee record reached the file, so the header and totals count none.
    EXPECT_EQ(corrida.Archivo(7), QByteArray("CAB00000\r\nTOT00000000000000\r\n"));
}

// Answers every company lookup (LE) with a server error.
struct TEmpresaQueFalla
{
    explicit TEmpresaQueFalla(TCorridaDemo& corrida)
    {
        Empresa.ProviderName = QStringLiteral("DtsPNoExiste");
        Empresa.RemoteServer = &corrida.Conexion;
        corrida.Engine.AsignarEmpresaVentana(&Empresa);
    }
    SClientDataSet Empresa;
};

TEST_P(Corrida, EmpleadoCuyaLineaFallaNoDejaLineaNiTotales)
{
    // The company's RUC in the detail record: its lookup fails for every employee, after the
    // net amount and the totals were taken.
    Server().Execute(QStringLiteral(
        "UPDATE NM_DEBAN SET TIP_INFO = 'LE' WHERE COD_EMPR = 1 AND COD_MAGN = 3 AND ORD_REGI = 2 AND ORD_CAMP = 3"));
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    TEmpresaQueFalla empresa(corrida);
    corrida.Definiciones({3});
    corrida.Correr();
    EXPECT_EQ(corrida.Errores().size(), 3);
    for (const auto& fila : corrida.Control())
        EXPECT_EQ(fila.Estado, QStringLiteral("N")) << fila.CodEmpl;
    EXPECT_EQ(corrida.Listado(), QByteArray());
    // CE, SN and NL of the header, CR and LG of the totals: as for a file without employees.
    EXPECT_EQ(corrida.Archivo(3), QByteArray("CAB2811260000000000000000000000\r\nTOT000020000000000000000002\r\n"));
}

TEST_P(Corrida, CuentaDeUnEmpleadoQueFallaNoEntraEnLaSumaDeControl)
{
    // The last employee of the bank file has no payroll rows: it fails after its account
    // number was read.
    Server().Execute(QStringLiteral("DELETE FROM NM_PRENO WHERE COD_EMPR = 1 AND COD_EMPL = 72456187"));
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1});
    corrida.Correr();
    const QList<QByteArray> lineas = Lineas(corrida.Archivo(1));
    ASSERT_EQ(lineas.size(), 28);
    // After CTA-4521-AX resets the sum only 1910245701641 is left in the file:
    // 0245701641 + 19901029 = 265602670.
    EXPECT_EQ(lineas.first().mid(40, 20), QByteArray("00000000000265602670"));
    EXPECT_EQ(lineas.first().mid(19, 21), QByteArray("000026000000005928347"));
    EXPECT_EQ(lineas.last().mid(1, 6), QByteArray("000028"));
    EXPECT_EQ(lineas.last().mid(68, 6), QByteArray("000028"));
}

TEST_P(Corrida, NlCuentaLasLineasDeDetalleDelArchivo)
{
    for (short registrosPorLinea : {1, 2, 5}) {
        Server().Execute(QStringLiteral("UPDATE NM_CABAN SET REG_LINE = %1 WHERE COD_EMPR = 1 AND COD_MAGN = 1")
                             .arg(registrosPorLinea));
        TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
        corrida.Definiciones({1});
        corrida.Correr();
        const QList<QByteArray> lineas = Lineas(corrida.Archivo(1));
        ASSERT_GE(lineas.size(), 3) << registrosPorLinea;
        const int detalle = int(lineas.size()) - 2;
        EXPECT_EQ(lineas.last().mid(7, 6), QByteArray::number(detalle).rightJustified(6, '0'))
            << registrosPorLinea << " registros por línea";
    }
}

TEST_P(Corrida, DetalleMarcadoComoRegistroAdicionalNoLlegaAlArchivo)
{
    Server().Execute(QStringLiteral(
        "UPDATE NM_DEBAN SET GEN_INTE = 'S' WHERE COD_EMPR = 1 AND COD_MAGN = 3 AND ORD_REGI = 2"));
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({3});
    corrida.Correr();
    // Written to the temporary file (once as detail, once as an extra record), never copied.
    EXPECT_EQ(corrida.Archivo(3),
              QByteArray("CAB2811260003000000007109400002\r\nTOT000050000000071094000002\r\n"));
}

TEST_P(Corrida, SinDecimalesCadaNetoSeRedondeaAntesDeSumar)
{
    Server().Execute(QStringLiteral("UPDATE NM_CABAN SET CAN_DECI = 0 WHERE COD_EMPR = 1 AND COD_MAGN = 1"));
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1});
    corrida.Correr();
    const QList<QByteArray> lineas = Lineas(corrida.Archivo(1));
    ASSERT_EQ(lineas.size(), 29);
    // 27 net amounts adding up to 60308.47; rounded one by one they add up to 60309.
    EXPECT_EQ(lineas.first().mid(25, 15), QByteArray("000000000060309"));
    EXPECT_EQ(lineas.at(4).mid(31, 12), QByteArray("000040987256"));
    EXPECT_EQ(lineas.at(4).mid(83, 15), QByteArray("000000000001531")) << "1530.53";
    // NT and ND of the rounded sum; the class sums add the same rounded amounts, so savings
    // (52180: 52179.47 one by one) and current accounts (8129) add up to SN again.
    EXPECT_EQ(lineas.last().mid(13, 13), QByteArray("0000000060309"));
    EXPECT_EQ(lineas.last().mid(26, 2), QByteArray("00"));
    EXPECT_EQ(lineas.last().mid(28, 15), QByteArray("000000000052180"));
    EXPECT_EQ(lineas.last().mid(48, 15), QByteArray("000000000008129"));
}

TEST_P(Corrida, DefinicionConMenosDeUnRegistroPorLineaSeRechazaSinArchivo)
{
    Server().Execute(QStringLiteral("UPDATE NM_CABAN SET REG_LINE = 0 WHERE COD_EMPR = 1 AND COD_MAGN = 1"));
    {
        TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
        corrida.Definiciones({1});
        corrida.Correr();
        EXPECT_FALSE(QFile::exists(corrida.Ruta(1)));
        EXPECT_EQ(corrida.Errores(),
                  QStringList(QStringLiteral("1:  La definición de magnético 1 (BANCO AURORA SOLES) tiene 0 "
                                             "registros por línea; debe tener al menos 1. No se generó el archivo.")));
    }
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1, 3});
    corrida.Correr();
    EXPECT_FALSE(QFile::exists(corrida.Ruta(1)));
    EXPECT_EQ(corrida.Archivo(3), Golden(QStringLiteral("banco_pacifico_doble.txt")));
    EXPECT_EQ(corrida.Errores().size(), 1) << "the refused definition keeps its error in the run";
}

TEST_P(Corrida, FuenteDeDatosNoValidaTerminaLaDefinicion)
{
    vx::test::TParametrosCorrida parametros;
    parametros.FntData = QStringLiteral("X");
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"), parametros);
    corrida.Definiciones({1});
    corrida.Correr();
    EXPECT_EQ(corrida.Errores(), QStringList(QStringLiteral("Fuente de Datos no válida")));
    EXPECT_FALSE(QFile::exists(corrida.Ruta(1)));
}

TEST_P(Corrida, DefinicionQueNoEstaEnLaListaSeRegistraConSuCodigo)
{
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({99});
    corrida.Correr();
    EXPECT_EQ(corrida.Errores(),
              QStringList(QStringLiteral("99:  No pudo ser localizada la definición de magnético")));
}

// Each file's error lines are its own: a definition that cannot be located after one that
// had failing employees carries only its own line, and the run's list has each line once.
TEST_P(Corrida, CadaArchivoLlevaSoloSusErrores)
{
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1, 99});
    corrida.Correr();
    const QString noEsta = QStringLiteral("99:  No pudo ser localizada la definición de magnético");
    ASSERT_EQ(corrida.Resultado.Archivos.size(), 2);
    EXPECT_EQ(corrida.Resultado.Archivo(99)->Errores, QStringList(noEsta));
    EXPECT_EQ(corrida.Errores(), corrida.Resultado.Archivo(1)->Errores + QStringList(noEsta));
    EXPECT_EQ(corrida.Errores().size(), 3);
}

TEST_P(Corrida, CancelarLaUbicacionNoEscribeNada)
{
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1});
    const QString listado = vx::MapPath(vx::suite::ListingFile());
    QDir().mkpath(QFileInfo(listado).path());
    vx::WriteTextLines(listado, {QStringLiteral("corrida anterior")});
    corrida.Ui.dialogAnswers[QStringLiteral("TFrmDirect")] = [](const vx::UiRequest&, QVariantMap&) {
        return int(vx::mrCancel);
    };
    corrida.Correr();
    EXPECT_FALSE(QFile::exists(corrida.Ruta(1)));
    EXPECT_FALSE(QFile::exists(vx::MapPath(vx::suite::TemporaryEmployeesFile())));
    EXPECT_EQ(corrida.Listado(), QByteArray("corrida anterior\r\n"));
    EXPECT_EQ(corrida.Errores(), QStringList());
}

TEST_P(Corrida, LaRutaElegidaEnElDialogoEsLaDelArchivoYSeSobrescribe)
{
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1, 3});
    const QString elegida = QDir(corrida.CarpetaRaiz()).filePath(QStringLiteral("elegidos/PACIFICO-NOV.TXT"));
    // A longer file of an earlier run is overwritten, not appended to nor left with a tail.
    QDir().mkpath(QFileInfo(elegida).path());
    vx::WriteTextLines(elegida, QStringList(QString(400, QLatin1Char('X'))) << QStringLiteral("cola"));
    QString preguntado;
    corrida.Ui.dialogAnswers[QStringLiteral("TFrmDirect")] = [&](const vx::UiRequest& pedido, QVariantMap& datos) {
        preguntado = pedido.caption;
        QVariantList filas = datos.value(QStringLiteral("filas")).toList();
        QVariantMap segunda = filas.at(1).toMap();
        segunda[QStringLiteral("dir_fisi")] = elegida;
        filas[1] = segunda;
        datos[QStringLiteral("filas")] = filas;
        return int(vx::mrOk);
    };
    corrida.Correr();
    EXPECT_EQ(preguntado, QStringLiteral("Ubicación de Archivos"));
    EXPECT_EQ(corrida.Ruta(3), elegida);
    QFile archivo(elegida);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(archivo.readAll(), Golden(QStringLiteral("banco_pacifico_doble.txt")));
    EXPECT_EQ(corrida.Archivo(1), Golden(QStringLiteral("banco_aurora_pen.txt")));
}

// Asks to stop once a number of employees is finished, as the "Detener Proceso" button does.
class TProgresoQueSeDetiene : public TProgreso
{
public:
    explicit TProgresoQueSeDetiene(int despues) : FDespues(despues) {}
    void EmpleadoActualTerminado() override
    {
        TProgreso::EmpleadoActualTerminado();
        if (++FTerminados == FDespues)
            DetenerProceso();
    }

private:
    int FDespues;
    int FTerminados = 0;
};

TEST_P(Corrida, DetenerTerminaElCicloDeEmpleadosYLaCorridaEscribeLoHecho)
{
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1, 3});
    TProgresoQueSeDetiene progreso(2);
    progreso.Inicializar(10, true);
    corrida.Progreso = &progreso;
    corrida.Correr();

    const QList<QByteArray> aurora = Lineas(corrida.Archivo(1));
    const QList<QByteArray> completo = Lineas(Golden(QStringLiteral("banco_aurora_pen.txt")));
    ASSERT_EQ(aurora.size(), 4);
    EXPECT_EQ(aurora.at(1), completo.at(1));
    EXPECT_EQ(aurora.at(2), completo.at(2));
    EXPECT_TRUE(aurora.at(0).startsWith("1PLANILLA  20261128000002")) << aurora.at(0).constData();
    // The next definition still runs, with no employee left to take: header and totals only.
    EXPECT_EQ(corrida.Archivo(3), QByteArray("CAB2811260000000000000000000000\r\nTOT000020000000000000000002\r\n"));
    EXPECT_EQ(corrida.Errores(), QStringList());
}

VX_INSTANTIATE_ENGINES(Corrida);

} // namespace

// The plain error line and its marked form: the key (what stands before ":  ", without a
// blank) in bold; a line without a key stays as it is.
TEST(LineaError, LlanaYMarcada)
{
    struct Caso
    {
        const char* nombre;
        QVariant clave;
        const char* mensaje;
        const char* llana;
        const char* marcada;
    };
    const Caso casos[] = {
        {"clave numerica", 44120358.0, "  Sin cuenta ", "44120358:  Sin cuenta", "<b>44120358:</b>  Sin cuenta"},
        {"clave de texto con ceros", QStringLiteral("0007"), "m", "7:  m", "<b>7:</b>  m"},
        {"clave nula", QVariant(QMetaType::fromType<QString>()), "m", ":  m", "<b>:</b>  m"},
        {"etiquetas del driver fuera", 3, "[ODBC][SQL Server]falla", "3:  falla", "<b>3:</b>  falla"},
        {"dos puntos dentro del mensaje", 5, "Estructura 18: x:  y", "5:  Estructura 18: x:  y",
         "<b>5:</b>  Estructura 18: x:  y"},
    };
    for (const Caso& c : casos) {
        const QString llana = LineaErrorCorrida(c.clave, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(llana, QString::fromUtf8(c.llana)) << c.nombre;
        EXPECT_EQ(LineaErrorMarcada(llana), QString::fromUtf8(c.marcada)) << c.nombre;
    }
    for (const char* sinClave : {"Fuente de Datos no válida", "Estructura 18: algo:  falla", "C:\\ruta sin:  clave"}) {
        const QString llana = LineaErrorCorrida(QString::fromUtf8(sinClave));
        EXPECT_EQ(LineaErrorMarcada(llana), llana) << sinClave;
    }
}
