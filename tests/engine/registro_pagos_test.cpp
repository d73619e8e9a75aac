// The payment register of a bank run (NM_CHEGI) from the run's listing lines.
#include "engine/DMgEngin_Listado.h"
#include "parameters/DNmGenmg.h"
#include "session/Ugnproce.h"
#include "session/VxProgreso.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "support/VxTestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Every call the register makes, in order.
class TProgresoGrabado : public IProgreso
{
public:
    void Inicializar(int n, bool reset) override
    {
        Llamadas << QStringLiteral("Inicializar(%1,%2)").arg(n).arg(reset ? "true" : "false");
    }
    void NombreItemActual(const QString& v) override { Llamadas << QStringLiteral("Item(") + v + QLatin1Char(')'); }
    void NombreItemActual(const QString& v, int n) override
    {
        Llamadas << QStringLiteral("Item(%1,%2)").arg(v).arg(n);
    }
    void EmpleadoActual(const QString& n, vx::extended) override { Llamadas << QStringLiteral("Empleado(") + n + ')'; }
    void EmpleadoActual(const QString& n, int, vx::extended) override { Llamadas << QStringLiteral("Empleado(") + n + ')'; }
    void ItemActualTerminado() override { Llamadas << QStringLiteral("Terminado"); }
    void EmpleadoActualTerminado() override { Llamadas << QStringLiteral("EmpleadoTerminado"); }
    void EmpleadoActualTerminado(int) override { Llamadas << QStringLiteral("EmpleadoTerminado"); }
    void MensajeDelProceso(const QString& v) override { Llamadas << QStringLiteral("Mensaje(") + v + ')'; }
    void UltimoError(const QString& v) override { Llamadas << QStringLiteral("Error(") + v + ')'; }
    void Finalizar() override { Llamadas << QStringLiteral("Finalizar"); }
    bool ContinuarProceso() const override { return true; }
    void DetenerProceso() override {}
    QStringList Llamadas;
};

const QString kMensaje = QStringLiteral("Mensaje(Procesando listado de Empleados...)");

// Two paid employees and one without an account, as a bank run of company 1 lists them.
const QStringList kListado = {
    QStringLiteral("AHORROS;20456178;1910245702772;HERMINIA;ACOSTA VELA;BANCO AURORA;1131.00;BAN;1;2;C-01;100;PEN"),
    QStringLiteral("AHORROS;40123876;;ERNESTO;SILVA ORTIZ;BANCO AURORA;2649.00;BAN;1;1;C-02;100;PEN"),
    QStringLiteral("CORRIENTE;40315982;0011223344556677;LUIS;RAMIREZ;BANCO AURORA;4736.50;BAN;3;0;C-03;200;USD"),
};

class Registro : public vx::test::DemoDatabaseTest
{
protected:
    void SetUp() override
    {
        DemoDatabaseTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        vx::SetRootFolder(dir.path());
        empresaAnterior = Application()->Tag;
        usuarioAnterior = gStCodiUsua;
        Application()->Tag = 1;
        gStCodiUsua = QStringLiteral("PRUEBA");
        conexion.SetAppServer(&Server());
        g.AsignarConexion(&conexion);
        g.AbrirConsultaCabeceraGenmg();
        SClientDataSet& corrida = *g.QryNmPemag;
        corrida.Append();
        corrida.FieldByName(QStringLiteral("cod_empr"))->SetAsInteger(1);
        corrida.FieldByName(QStringLiteral("cod_magn"))->SetAsInteger(1);
        corrida.FieldByName(QStringLiteral("fec_apli"))->SetAsDateTime(vx::EncodeDate(2026, 11, 28));
        corrida.FieldByName(QStringLiteral("fec_inic"))->SetAsDateTime(vx::EncodeDate(2026, 11, 1));
        corrida.FieldByName(QStringLiteral("fec_fina"))->SetAsDateTime(vx::EncodeDate(2026, 11, 30));
        corrida.Post();
    }
    void TearDown() override
    {
        Application()->Tag = empresaAnterior;
        gStCodiUsua = usuarioAnterior;
        vx::SetRootFolder(QString());
        DemoDatabaseTest::TearDown();
    }
    static QString Listado() { return vx::suite::ListingFile(); }
    void EscribirListado(const QStringList& pLineas) { lineas = pLineas; }
    QStringList lineas; // the run's listing lines the register reads

    void Fila(qint64 empleado, const char* contrato, vx::TDateTime inicio, vx::TDateTime fin, const char* estado,
              double valor)
    {
        Server().Execute(QStringLiteral("INSERT INTO NM_CHEGI (ACT_USUA, ACT_ESTA, COD_EMPR, COD_EMPL, NRO_CONT, VAL_PAGA,"
                                        " EST_CHEQ, FEC_INIC, FEC_FINA) VALUES ('OTRO', 'A', 1, :C, :N, :V, :E, :I, :F)"),
                         {{QStringLiteral("C"), {}, empleado},
                          {QStringLiteral("N"), {}, QString::fromLatin1(contrato)},
                          {QStringLiteral("V"), {}, valor},
                          {QStringLiteral("E"), {}, QString::fromLatin1(estado)},
                          {QStringLiteral("I"), {}, vx::ToQDateTime(inicio)},
                          {QStringLiteral("F"), {}, vx::ToQDateTime(fin)}});
    }

    // The whole table, one text per row, in a fixed order.
    QStringList Tabla()
    {
        const vx::RowSet filas = Server().Query(QStringLiteral(
            "SELECT ACT_USUA, ACT_ESTA, COD_EMPR, TIP_ENTI, COD_ENTI, COD_SUCU, COD_EMPL, NRO_CONT, NUM_CHEQ,"
            " VAL_PAGA, FEC_IMPR, EST_CHEQ, FEC_INIC, FEC_FINA, COD_CCOS FROM NM_CHEGI"
            " ORDER BY COD_EMPL, EST_CHEQ, FEC_INIC"));
        QStringList tabla;
        for (const QVariantList& fila : filas.rows) {
            QStringList valores;
            for (int i = 0; i < fila.size(); ++i) {
                const QVariant& v = fila[i];
                if (v.isNull())
                    valores << QStringLiteral("-");
                else if (v.typeId() == QMetaType::QDateTime)
                    valores << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
                else if (filas.columns[i].name.compare(QLatin1String("VAL_PAGA"), Qt::CaseInsensitive) == 0)
                    valores << QString::number(v.toDouble(), 'f', 2);
                else
                    valores << v.toString();
            }
            tabla << valores.join(QLatin1Char('|'));
        }
        return tabla;
    }
    int FilasSinHora()
    {
        return Server().Query(QStringLiteral("SELECT COUNT(*) FROM NM_CHEGI WHERE ACT_USUA = 'PRUEBA' AND ACT_HORA IS NULL"))
            .rows.value(0).value(0).toInt();
    }

    QTemporaryDir dir;
    TDtmNmGenmg g;
    SDCOMConnection conexion;
    int empresaAnterior = 0;
    QString usuarioAnterior;
};

const vx::TDateTime kInicio = vx::EncodeDate(2026, 11, 1);
const vx::TDateTime kFin = vx::EncodeDate(2026, 11, 30);

// The rows of kListado as the table holds them (every column of the register).
const QStringList kFilasDelListado = {
    "PRUEBA|A|1|BAN|1|2|20456178|C-01|1910245|1131.00|2026-11-28 00:00|N|2026-11-01 00:00|2026-11-30 00:00|100",
    "PRUEBA|A|1|BAN|3|0|40315982|C-03|11223|4736.50|2026-11-28 00:00|N|2026-11-01 00:00|2026-11-30 00:00|200",
};

TEST_P(Registro, DosVecesDaUnaFilaPorEmpleadoYLasDeOtroEstadoQuedan)
{
    Fila(20456178, "C-01", kInicio, kFin, "P", 999);                                        // printed: stays
    Fila(20456178, "C-01", vx::EncodeDate(2026, 10, 1), vx::EncodeDate(2026, 10, 31), "N", 50); // other period
    Fila(40315982, "C-03", kInicio, kFin, "N", 1);                                          // replaced
    EscribirListado(kListado);
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        TProgresoGrabado progreso;
        g.GenerarRegistro(lineas, progreso);
        EXPECT_FALSE(g.gErro);
        EXPECT_EQ(Tabla(), QStringList({
                               "OTRO|A|1|-|-|-|20456178|C-01|-|50.00|-|N|2026-10-01 00:00|2026-10-31 00:00|-",
                               kFilasDelListado[0],
                               "OTRO|A|1|-|-|-|20456178|C-01|-|999.00|-|P|2026-11-01 00:00|2026-11-30 00:00|-",
                               kFilasDelListado[1],
                           }));
        EXPECT_EQ(FilasSinHora(), 0) << "ACT_HORA is the server's time";
        EXPECT_FALSE(g.QryNmCheGi->Active()) << "its rows would be stale after the deletes";
    }
}

TEST_P(Registro, CadaLineaPasaPorElProgresoTambienLaQueNoTieneCuenta)
{
    EscribirListado(kListado);
    TProgresoGrabado progreso;
    g.GenerarRegistro(lineas, progreso);
    QStringList esperadas = {QStringLiteral("Inicializar(3,true)")};
    for (const QString& linea : kListado)
        esperadas << QStringLiteral("Item(") + linea + ')' << kMensaje << QStringLiteral("Error()")
                  << QStringLiteral("Terminado");
    esperadas << QStringLiteral("Finalizar");
    EXPECT_EQ(progreso.Llamadas, esperadas);
    EXPECT_EQ(Tabla(), kFilasDelListado) << "the line without an account writes nothing";
}

TEST_P(Registro, UnaLineaQueFallaDejaLaTablaComoEstabaYNombraLaLinea)
{
    // A first register of the period, and a printed row the unique key below refuses to repeat.
    EscribirListado(kListado);
    TProgresoGrabado primero;
    g.GenerarRegistro(lineas, primero);
    Fila(50000001, "C-09", kInicio, kFin, "P", 10);
    Server().Execute(QStringLiteral(
        "CREATE UNIQUE INDEX NM_CHEGI_PRUEBA ON NM_CHEGI (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, FEC_FINA)"));
    const QStringList antes = Tabla();

    const QString bien1 = kListado[0];
    const QString bien2 = kListado[2];
    struct Caso
    {
        const char* nombre;
        QString malo;
        int numero;
        const char* causa;
    };
    const Caso casos[] = {
        {"importe que no es numero", "AHORROS;40123876;1910245701984;E;S;B;12,x;BAN;1;1;C-02;100;PEN", 3,
         "El importe \"12,x\" no es un número válido."},
        {"codigo de entidad que no es numero", "AHORROS;40123876;1910245701984;E;S;B;10.00;BAN;X1;1;C-02;100;PEN", 3,
         "El código de la entidad \"X1\" no es un número válido."},
        {"menos de doce valores: el centro de costo falta", "AHORROS;40123876;1910245701984;E;S;B;10.00;BAN;1;1;C-02",
         3, "El centro de costo \"\" no es un número válido."},
        {"insercion rechazada", "AHORROS;50000001;1910245701984;E;S;B;10.00;BAN;1;1;C-09;100;PEN", 3, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscribirListado({bien1, bien2, c.malo, kListado[1]});
        TProgresoGrabado progreso;
        QString mensaje;
        try {
            g.GenerarRegistro(lineas, progreso);
        } catch (const vx::EVxError& e) {
            mensaje = e.message();
        }
        EXPECT_TRUE(g.gErro);
        // The employee and the account of the line, as the listing has them.
        const QStringList v = c.malo.split(QLatin1Char(';'));
        EXPECT_TRUE(mensaje.startsWith(QStringLiteral("Problemas Generando Registro del empleado %1 (%2 %3), cuenta \"%4\": ")
                                           .arg(v[1], v[4], v[3], v[2])))
            << mensaje.toStdString();
        if (c.causa) {
            EXPECT_TRUE(mensaje.contains(QString::fromUtf8(c.causa))) << mensaje.toStdString();
        }
        EXPECT_TRUE(mensaje.endsWith(QStringLiteral("No se grabó ninguna línea del registro.")));
        EXPECT_EQ(Tabla(), antes) << "all the lines or none";
        ASSERT_GE(progreso.Llamadas.size(), 3);
        EXPECT_EQ(progreso.Llamadas.first(), QStringLiteral("Inicializar(4,true)"));
        EXPECT_EQ(progreso.Llamadas.count(QStringLiteral("Terminado")), c.numero - 1);
        EXPECT_EQ(progreso.Llamadas.last(), QStringLiteral("Finalizar"));
        EXPECT_EQ(progreso.Llamadas[progreso.Llamadas.size() - 2], QStringLiteral("Error(") + mensaje + ')');
    }

    // The same dataset still works once the faulty line is gone.
    EscribirListado(kListado);
    TProgresoGrabado despues;
    g.GenerarRegistro(lineas, despues);
    EXPECT_FALSE(g.gErro);
    EXPECT_EQ(Tabla(), antes);
}

TEST_P(Registro, SinLineasNoHayRegistro)
{
    // A stale listing file of another run is no payment of this one.
    vx::WriteTextLines(Listado(), kListado);
    EscribirListado({});
    TProgresoGrabado progreso;
    QString mensaje;
    try {
        g.GenerarRegistro(lineas, progreso);
    } catch (const vx::EVxError& e) {
        mensaje = e.message();
    }
    EXPECT_TRUE(g.gErro);
    EXPECT_EQ(mensaje, QStringLiteral("No Hay Datos Para Generar"));
    EXPECT_TRUE(progreso.Llamadas.isEmpty()) << "nothing to show progress of";
    EXPECT_TRUE(Tabla().isEmpty());
}

TEST_P(Registro, SinTablaDeRegistroLoDice)
{
    Server().Execute(QStringLiteral("DROP TABLE NM_CHEGI"));
    EscribirListado(kListado);
    TProgresoGrabado progreso;
    const QString aviso = QStringLiteral(
        "Problemas Generando Registro. Posiblemente la Tabla de Registro \"nm_chegi\" No Existe. "
        "Por Favor Verifique.\r\r");
    try {
        g.GenerarRegistro(lineas, progreso);
        ADD_FAILURE() << "no error";
    } catch (const vx::EVxError& e) {
        EXPECT_TRUE(e.message().startsWith(aviso)) << e.message().toStdString();
        EXPECT_GT(e.message().size(), aviso.size() + 5) << "the failure's own message follows";
    }
    EXPECT_TRUE(progreso.Llamadas.isEmpty());
    EXPECT_TRUE(g.gErro);
}

TEST_P(Registro, BorrarChegiSoloLasFilasNDelEmpleadoContratoYPeriodo)
{
    Fila(20456178, "C-01", kInicio, kFin, "N", 1);
    Fila(20456178, "C-01", kInicio, kFin, "P", 2);
    Fila(20456178, "C-02", kInicio, kFin, "N", 3);
    Fila(20456178, "C-01", vx::EncodeDate(2026, 10, 1), kFin, "N", 4);
    Fila(20456179, "C-01", kInicio, kFin, "N", 5);
    Fila(20456178, "X' OR '1'='1", kInicio, kFin, "N", 6);
    g.BorrarChegi(QStringLiteral("C-01"), kFin, kInicio, 20456178);
    g.BorrarChegi(QStringLiteral("X' OR '1'='1"), kFin, kInicio, 20456178); // a value, never SQL
    const vx::RowSet quedan =
        Server().Query(QStringLiteral("SELECT VAL_PAGA FROM NM_CHEGI ORDER BY VAL_PAGA"));
    QStringList valores;
    for (const QVariantList& fila : quedan.rows)
        valores << QString::number(fila.value(0).toDouble());
    EXPECT_EQ(valores, QStringList({"2", "3", "4", "5"}));
}

// A ";" in a name is written as ",": the register and the listing table read the later values
// of the line where they are.
TEST_P(Registro, PuntoYComaEnElApellidoNoCorreLosValores)
{
    TLineaListado l;
    l.ClaCuen = QStringLiteral("AHORROS");
    l.NI = 20456178;
    l.NC = QStringLiteral("1910245702772");
    l.NO = QStringLiteral("ANA");
    l.AP = QStringLiteral("PÉREZ; LUNA");
    l.NomEnti = QStringLiteral("BANCO AURORA");
    l.Importe = QStringLiteral("1131.00");
    l.TipEnti = QStringLiteral("BAN");
    l.CodEnti = 1;
    l.SC = 2;
    l.NroCont = QStringLiteral("C-01");
    l.CodCcos = 100;
    l.TipMone = QStringLiteral("PEN");
    TMgListado listado;
    listado.CrearArchivoListado();
    listado.GrabarArchivoListado(l);
    listado.CerrarArchivoListado();

    TProgresoGrabado progreso;
    g.GenerarRegistro(vx::ReadTextLines(Listado()), progreso);
    EXPECT_EQ(Tabla(), QStringList{kFilasDelListado[0]});

    listado.CargarDTS(false, 1, kInicio, kFin);
    SClientDataSet& cds = *listado.CdsListado;
    ASSERT_EQ(cds.RecordCount(), 1);
    EXPECT_EQ(cds.FieldByName(QStringLiteral("CdsNombre"))->AsString(), QStringLiteral("PÉREZ, LUNA ANA"));
    EXPECT_EQ(cds.FieldByName(QStringLiteral("CdsSucursal"))->AsString(), QStringLiteral("BANCO AURORA"));
    EXPECT_DOUBLE_EQ(double(cds.FieldByName(QStringLiteral("CdsNeto"))->AsFloat()), 1131.0);
    EXPECT_EQ(cds.FieldByName(QStringLiteral("CdsMoneda"))->AsString(), QStringLiteral("PEN"));
}

TEST_P(Registro, UnaCuentaConLetrasSeGrabaSinNumeroDeCheque)
{
    // Accounts like "CTA-4521-AX" are common in real data: the payment is recorded, with no
    // cheque number since the account's beginning is not one.
    EscribirListado(kListado + QStringList{QStringLiteral(
                                   "AHORROS;40999001;CTA-4521-AX;ROSA;PAZ;BANCO AURORA;500.00;BAN;1;1;C-05;100;PEN")});
    TProgresoGrabado progreso;
    const TDtmNmGenmg::TRegistroGenerado hecho = g.GenerarRegistro(lineas, progreso);
    EXPECT_FALSE(g.gErro);
    EXPECT_EQ(hecho.Grabadas, 3);
    EXPECT_EQ(hecho.YaRegistradas, 0);
    EXPECT_EQ(TDtmNmGenmg::PagosDelListado(lineas), 3);
    EXPECT_EQ(Tabla(), QStringList({kFilasDelListado[0], kFilasDelListado[1],
                                    "PRUEBA|A|1|BAN|1|1|40999001|C-05|-|500.00|2026-11-28 00:00|N|2026-11-01 00:00|"
                                    "2026-11-30 00:00|100"}));
}

TEST_P(Registro, UnContratoPagadoPorDosArchivosDejaSusDosFilas)
{
    // Soles and dollars of one contract, each through its own file of the run: two payments.
    const QString dolares =
        QStringLiteral("AHORROS;20456178;1920034561276;HERMINIA;ACOSTA VELA;BANCO AURORA;300.00;BAN;1;2;C-01;100;USD");
    Fila(20456178, "C-01", kInicio, kFin, "N", 1); // an earlier register's: replaced
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        EscribirListado({kListado[0], dolares});
        TProgresoGrabado progreso;
        EXPECT_EQ(g.GenerarRegistro(lineas, progreso).Grabadas, 2);
        const vx::RowSet filas = Server().Query(
            QStringLiteral("SELECT VAL_PAGA, NUM_CHEQ FROM NM_CHEGI WHERE COD_EMPL = 20456178 ORDER BY VAL_PAGA"));
        ASSERT_EQ(filas.rows.size(), 2);
        EXPECT_DOUBLE_EQ(filas.rows.at(0).value(0).toDouble(), 300.0);
        EXPECT_EQ(filas.rows.at(0).value(1).toLongLong(), 1920034);
        EXPECT_DOUBLE_EQ(filas.rows.at(1).value(0).toDouble(), 1131.0);
    }
}

TEST_P(Registro, UnPagoYaRegistradoEnOtroEstadoNoSeRepite)
{
    const struct
    {
        const char* nombre;
        const char* estado;
        vx::TDateTime abono;   // FEC_IMPR of the row the register already has
        int grabadas, yaRegistradas;
    } casos[] = {
        {"impreso para el mismo dia de abono", "I", vx::EncodeDate(2026, 11, 28), 1, 1},
        {"anulado para el mismo dia de abono", "A", vx::EncodeDate(2026, 11, 28), 1, 1},
        {"impreso para otro dia de abono del periodo", "I", vx::EncodeDate(2026, 11, 15), 2, 0},
        {"pendiente: se reemplaza", "N", vx::EncodeDate(2026, 11, 28), 2, 0},
    };
    EscribirListado(kListado);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Server().Execute(QStringLiteral("DELETE FROM NM_CHEGI"));
        Server().Execute(QStringLiteral("INSERT INTO NM_CHEGI (ACT_USUA, ACT_ESTA, COD_EMPR, COD_EMPL, NRO_CONT, VAL_PAGA,"
                                        " EST_CHEQ, FEC_INIC, FEC_FINA, FEC_IMPR) VALUES ('OTRO', 'A', 1, 20456178, 'C-01',"
                                        " 1131, :E, :I, :F, :A)"),
                         {{QStringLiteral("E"), {}, QString::fromLatin1(c.estado)},
                          {QStringLiteral("I"), {}, vx::ToQDateTime(kInicio)},
                          {QStringLiteral("F"), {}, vx::ToQDateTime(kFin)},
                          {QStringLiteral("A"), {}, vx::ToQDateTime(c.abono)}});
        TProgresoGrabado progreso;
        const TDtmNmGenmg::TRegistroGenerado hecho = g.GenerarRegistro(lineas, progreso);
        EXPECT_EQ(hecho.Grabadas, c.grabadas);
        EXPECT_EQ(hecho.YaRegistradas, c.yaRegistradas);
        const bool pendiente = QLatin1String(c.estado) == QLatin1String("N");
        EXPECT_EQ(Tabla().size(), pendiente ? 2 : 1 + c.grabadas);
        // A second register after it adds nothing more.
        const QStringList antes = Tabla();
        g.GenerarRegistro(lineas, progreso);
        EXPECT_EQ(Tabla(), antes);
    }
}

VX_INSTANTIATE_ENGINES(Registro);

} // namespace
