// The definition editor's preview over the demo company: the same bytes a run writes, from
// the definition as given and not as stored, and nothing else of the engine or the disk
// touched.

#include "engine/DMgEngin_VistaPrevia.h"
#include "engine/Progreso.h"
#include "engine/support/CorridaDemo.h"
#include "engine/support/ImprimirQt.h"

#include "support/VxTestDatabase.h"

#include <QDirIterator>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace {

using vx::test::Golden;
using vx::test::TCorridaDemo;

class VistaPrevia : public vx::test::DemoDatabaseTest
{
};

QStringList ArchivosBajo(const QString& carpeta)
{
    QStringList archivos;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        archivos << it.next();
    archivos.sort();
    return archivos;
}

struct TCaso
{
    const char* tipo;
    const char* nominas;
    short codMagn;
    const char* golden;
};

// Each demo definition, as the run read it, previews to its golden file; a second run on the
// same engine still writes it, so the preview left the engine as it found it.
TEST_P(VistaPrevia, CadaDefinicionComoSuArchivo)
{
    static const TCaso casos[] = {
        {"BAN", "N", 1, "banco_aurora_pen.txt"},      {"BAN", "N", 2, "banco_aurora_usd.csv"},
        {"BAN", "N", 3, "banco_pacifico_doble.txt"},  {"BAN", "N", 4, "cooperativa_san_cristobal.txt"},
        {"AFC", "C", 5, "cts_illari.txt"},            {"AFP", "N", 6, "afpnet.txt"},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.golden);
        vx::test::TParametrosCorrida parametros;
        parametros.Nominas = QString::fromLatin1(c.nominas);
        TCorridaDemo corrida(Server(), QString::fromLatin1(c.tipo), parametros);
        corrida.Definiciones({c.codMagn});
        corrida.Correr();
        const QByteArray archivo = corrida.Archivo(c.codMagn);
        ASSERT_EQ(archivo, Golden(QString::fromLatin1(c.golden)));
        const QStringList errores = corrida.Errores();
        const QByteArray listado = corrida.Listado();
        const int control = int(corrida.Control().size());

        const TDefinicionMagnetico definicion = corrida.Engine.Definicion();
        const TVistaPrevia vista = VistaPreviaDefinicion(corrida.Engine, definicion, corrida.Pedido, 0);
        EXPECT_TRUE(vista.Mensaje.isEmpty()) << vista.Mensaje.toStdString();
        EXPECT_EQ(vista.Bytes(), archivo);
        EXPECT_FALSE(vista.Recortada);

        // The run's own results stay: its error list, listing and control rows.
        EXPECT_EQ(corrida.Errores(), errores);
        EXPECT_EQ(corrida.Listado(), listado);
        EXPECT_EQ(int(corrida.Control().size()), control);
        EXPECT_EQ(corrida.Ruta(c.codMagn).isEmpty(), false);

        QFile::remove(corrida.Ruta(c.codMagn));
        corrida.Correr();
        EXPECT_EQ(corrida.Archivo(c.codMagn), archivo);
    }
}

// Nothing reaches the disk: not the file, not the temporary employee file, not the listing,
// not the run lock.
TEST_P(VistaPrevia, NoEscribeNadaEnDisco)
{
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1});
    corrida.Correr();
    const TDefinicionMagnetico definicion = corrida.Engine.Definicion();
    TCorridaDemo limpia(Server(), QStringLiteral("BAN"));
    const QStringList antes = ArchivosBajo(limpia.CarpetaRaiz());
    const TVistaPrevia vista = VistaPreviaDefinicion(limpia.Engine, definicion, limpia.Pedido, 20);
    EXPECT_FALSE(vista.Lineas.isEmpty());
    EXPECT_EQ(ArchivosBajo(limpia.CarpetaRaiz()), antes);
}

// The definition as edited, not as stored: a field moved and a group of two employees.
TEST_P(VistaPrevia, LaDefinicionEditadaYSusPrimerosEmpleados)
{
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1});
    corrida.Correr();
    const QList<QByteArray> archivo = corrida.Archivo(1).split('\n');
    TDefinicionMagnetico definicion = corrida.Engine.Definicion();

    const TVistaPrevia dos = VistaPreviaDefinicion(corrida.Engine, definicion, corrida.Pedido, 2);
    EXPECT_TRUE(dos.Recortada);
    EXPECT_EQ(dos.Empleados, 2);
    // Header, two detail lines, totals.
    ASSERT_EQ(dos.Lineas.size(), 4);
    EXPECT_EQ(dos.Lineas.at(1).OrdRegi, 2);
    EXPECT_EQ(vx::EncodeCp1252(dos.Lineas.at(1).Texto) + "\r", archivo.at(1));
    EXPECT_EQ(vx::EncodeCp1252(dos.Lineas.at(2).Texto) + "\r", archivo.at(2));
    // CE of the header (columns 20 to 25) counts the two employees shown.
    EXPECT_EQ(dos.Lineas.at(0).Texto.mid(19, 6), QStringLiteral("000002"));

    // Every field of a fixed-width line lies at its columns.
    for (const TLineaVistaPrevia& l : dos.Lineas) {
        int columna = 0;
        for (const TTramoVistaPrevia& t : l.Tramos) {
            EXPECT_EQ(t.Inicio, columna);
            columna += t.Largo;
        }
        EXPECT_EQ(columna, l.Texto.size());
    }
    const TTramoVistaPrevia* cuenta = dos.TramoEn(1, 12);   // NC: columns 10 to 29
    ASSERT_NE(cuenta, nullptr);
    EXPECT_EQ(cuenta->OrdRegi, 2);
    EXPECT_EQ(cuenta->OrdCamp, 4);

    // The first two fields of the detail swapped: the line changes the same way; the stored
    // definition still writes the file as before.
    TGrupoMagnetico& detalle = definicion.Grupos[1];
    ASSERT_EQ(detalle.OrdRegi, 2);
    std::swap(detalle.Campos[0].OrdCamp, detalle.Campos[1].OrdCamp);
    const TVistaPrevia movida = VistaPreviaDefinicion(corrida.Engine, definicion, corrida.Pedido, 2);
    ASSERT_EQ(movida.Lineas.size(), 4);
    const QString antes = dos.Lineas.at(1).Texto;
    EXPECT_EQ(movida.Lineas.at(1).Texto, antes.mid(1, 5) + antes.left(1) + antes.mid(6));
    // The sequence (five columns) is now the first field of the group.
    EXPECT_EQ(movida.Lineas.at(1).Tramos.first().OrdCamp, 1);
    EXPECT_EQ(movida.Lineas.at(1).Tramos.first().Largo, 5);
    QFile::remove(corrida.Ruta(1));
    corrida.Correr();
    EXPECT_EQ(corrida.Archivo(1), Golden(QStringLiteral("banco_aurora_pen.txt")));
}

// Delimited fields and records side by side are told apart too.
TEST_P(VistaPrevia, TramosDeDelimitadoYDeDosRegistrosPorLinea)
{
    for (short codigo : {short(2), short(3)}) {
        TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
        corrida.Definiciones({codigo});
        corrida.Correr();
        const TDefinicionMagnetico definicion = corrida.Engine.Definicion();
        const TVistaPrevia vista = VistaPreviaDefinicion(corrida.Engine, definicion, corrida.Pedido, 0);
        ASSERT_FALSE(vista.Lineas.isEmpty());
        for (int i = 0; i < vista.Lineas.size(); ++i) {
            const TLineaVistaPrevia& l = vista.Lineas.at(i);
            const TGrupoMagnetico* g = definicion.Grupo(l.OrdRegi);
            ASSERT_NE(g, nullptr);
            ASSERT_FALSE(l.Tramos.isEmpty()) << "línea " << i;
            // Each record brings all its fields, in order.
            EXPECT_EQ(l.Tramos.size() % g->Campos.size(), 0) << "línea " << i;
            for (int j = 1; j < l.Tramos.size(); ++j)
                EXPECT_GE(l.Tramos.at(j).Inicio, l.Tramos.at(j - 1).Inicio + l.Tramos.at(j - 1).Largo);
            if (codigo == 2) {
                for (const TTramoVistaPrevia& t : l.Tramos) {
                    EXPECT_EQ(l.Texto.mid(t.Inicio + t.Largo, 1), QStringLiteral(";"));
                }
            }
        }
        if (codigo == 3) {
            // Two records on a detail line: the second starts where the first ends.
            const TLineaVistaPrevia& l = vista.Lineas.at(1);
            const int campos = int(definicion.Grupo(l.OrdRegi)->Campos.size());
            ASSERT_EQ(l.Tramos.size(), 2 * campos);
            EXPECT_EQ(l.Tramos.at(campos).Inicio * 2, l.Texto.size());
            EXPECT_EQ(l.Tramos.at(campos).OrdCamp, l.Tramos.at(0).OrdCamp);
        }
    }
}

// A definition that cannot be written says why and gives no line.
TEST_P(VistaPrevia, UnaDefinicionSinDetalleLoDice)
{
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1});
    corrida.Correr();
    TDefinicionMagnetico definicion = corrida.Engine.Definicion();
    definicion.CanDeci = 9;
    const TVistaPrevia vista = VistaPreviaDefinicion(corrida.Engine, definicion, corrida.Pedido, 5);
    EXPECT_TRUE(vista.Lineas.isEmpty());
    EXPECT_FALSE(vista.Mensaje.isEmpty());
    definicion.CanDeci = 2;
    definicion.RegRepi = 7;
    const TVistaPrevia sinDetalle = VistaPreviaDefinicion(corrida.Engine, definicion, corrida.Pedido, 5);
    EXPECT_EQ(sinDetalle.Empleados, 0);
    ASSERT_FALSE(sinDetalle.Errores.isEmpty());
    EXPECT_TRUE(sinDetalle.Errores.first().contains(QStringLiteral("La descripción del registro 7 no existe.")))
        << sinDetalle.Errores.first().toStdString();
}

// A preview asked while a run is writing (a window's timer firing while the progress window
// lets events through) makes nothing and leaves the run's file whole.
TEST_P(VistaPrevia, DuranteUnaCorridaNoTocaSusArchivos)
{
    TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
    corrida.Definiciones({1});
    corrida.Correr();
    const TDefinicionMagnetico definicion = corrida.Engine.Definicion();

    class TProgresoQuePide : public TProgreso
    {
    public:
        std::function<void()> Pedir;
        using TProgreso::EmpleadoActual;
        void EmpleadoActual(const QString& nombre, vx::extended id) override
        {
            TProgreso::EmpleadoActual(nombre, id);
            if (Pedir)
                std::exchange(Pedir, nullptr)();
        }
    } progreso;
    TVistaPrevia enCorrida;
    progreso.Pedir = [&] { enCorrida = VistaPreviaDefinicion(corrida.Engine, definicion, corrida.Pedido, 0); };
    corrida.Progreso = &progreso;
    QFile::remove(corrida.Ruta(1));
    corrida.Correr();
    EXPECT_TRUE(enCorrida.Ocupado);
    EXPECT_TRUE(enCorrida.Lineas.isEmpty());
    EXPECT_EQ(corrida.Archivo(1), Golden(QStringLiteral("banco_aurora_pen.txt")));
    EXPECT_FALSE(VistaPreviaDefinicion(corrida.Engine, definicion, corrida.Pedido, 0).Ocupado);
}

VX_INSTANTIATE_ENGINES(VistaPrevia);

} // namespace
