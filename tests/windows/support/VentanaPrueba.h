#pragma once
// A loaded module for the main window's tests: the demo company in a fresh database, the
// three data modules and the main window over them, a scripted seam and a temporary root.

#include "AplicacionPrueba.h"
#include "support/VxTestDatabase.h"

#include <QTemporaryDir>
#include <memory>

class TFrmNmPemag;

class VentanaPrincipalTest : public vx::test::DemoDatabaseTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    TFrmNmPemag& Ventana() { return *m_ventana; }
    vx::ScriptedUi& Ui() { return m_seam->ui; }
    QString Raiz() const { return m_raiz->path(); }

    // Kind by its radio item (0 BANCOS, 1 CTS, 2 AFP.Net, 3 SUNAT), as a user click.
    void ElegirTipo(int indice);
    // Ticks the items whose codes are given.
    void Marcar(const QStringList& codigos);
    // Types the period and the payment date into their edits (dd/mm/yyyy) and leaves them.
    void Periodo(const QString& inicial, const QString& final, const QString& abono);
    // Ver Selección, then the query by example with no condition.
    void SeleccionarTodos();

private:
    std::unique_ptr<QTemporaryDir> m_raiz;
    std::unique_ptr<SeamGuionado> m_seam;
    std::unique_ptr<TFrmNmPemag> m_ventana;
};
