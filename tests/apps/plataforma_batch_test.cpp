// vexora-batch needs no desk: with a platform that does not exist it says and does what it
// does offscreen, byte for byte, for every command (a report that draws included).
#include "apps/support/EjecutarBatch.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One root per platform; the outputs name their root as ROOT.
struct TCorrida
{
    QString plataforma;
    QTemporaryDir raiz;
    TSalidaBatch Batch(const QStringList& argumentos) const
    {
        QStringList conRaiz;
        for (const QString& a : argumentos)
            conRaiz << QString(a).replace(QStringLiteral("ROOT"), raiz.path());
        TSalidaBatch r = EjecutarBatchEn(plataforma, conRaiz);
        r.salida.replace(raiz.path(), QStringLiteral("ROOT"));
        r.errores.replace(raiz.path(), QStringLiteral("ROOT"));
        return r;
    }
};

const QStringList kCorrida = {"run", "--root", "ROOT", "--quiet", "--company", "2", "--kind", "BANCOS", "--items", "all",
                              "--from", "2026-11-01", "--to", "2026-11-30", "--pay-date", "2026-11-28", "--payroll", "N"};

} // namespace

TEST(PlataformaBatch, SinPlataformaGraficaCadaOrdenDiceYHaceLoMismo)
{
    TCorrida fuera{QStringLiteral("offscreen"), {}};
    TCorrida ninguna{QStringLiteral("nosuchplatform"), {}};
    ASSERT_TRUE(fuera.raiz.isValid() && ninguna.raiz.isValid());
    const QList<QStringList> ordenes = {
        {"init-db", "--demo", "--root", "ROOT"},
        kCorrida,
        kCorrida + QStringList{"--listing", "general", "--pdf", "ROOT/general.pdf", "--register"},
        {"run", "--root", "ROOT", "--quiet", "--kind", "BANCOS", "--from", "2026-11-01", "--to", "2026-10-01"},
        {"run", "--root", "ROOT", "--quiet", "--company", "2", "--kind", "CTS", "--items", "99", "--from", "2026-11-01",
         "--to", "2026-11-30"},
        {"run", "--root", "ROOT", "--quiet", "--kind", "SUNAT", "--process", "P", "--provision", "2", "--from",
         "2026-10-01", "--to", "2026-10-31"},
        {"check", "ROOT/no-existe.txt"},
        {"definitions", "export", "--root", "ROOT", "--items", "1,3", "ROOT/exportadas"},
        {"definitions", "check", "--root", "ROOT"},
        {"definitions", "catalog"},
        {"--help"},
    };
    for (const QStringList& orden : ordenes) {
        const TSalidaBatch a = fuera.Batch(orden);
        const TSalidaBatch b = ninguna.Batch(orden);
        const std::string nombre = orden.join(' ').toStdString();
        EXPECT_NE(b.codigo, -1) << nombre << ": crashed without a platform";
        EXPECT_EQ(a.codigo, b.codigo) << nombre;
        EXPECT_EQ(a.salida, b.salida) << nombre;
        EXPECT_EQ(a.errores, b.errores) << nombre;
    }
    // A provision the company does not have is refused as the parameters dialog refuses it.
    const TSalidaBatch provision = ninguna.Batch({"run", "--root", "ROOT", "--quiet", "--kind", "SUNAT", "--process", "P",
                                                  "--provision", "77", "--from", "2026-10-01", "--to", "2026-10-31"});
    EXPECT_EQ(provision.codigo, 2);
    EXPECT_EQ(provision.errores,
              QStringLiteral("vexora-batch: La provisión 77 no está en la lista de provisiones de la empresa 1.\n"));
    // What the runs wrote is there in both.
    for (const TCorrida* c : {&fuera, &ninguna}) {
        EXPECT_TRUE(QFile::exists(c->raiz.filePath("general.pdf"))) << c->plataforma.toStdString();
        EXPECT_TRUE(QDir(c->raiz.filePath("exportadas")).exists()) << c->plataforma.toStdString();
    }
}
