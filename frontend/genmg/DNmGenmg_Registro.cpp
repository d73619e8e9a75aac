// The payment register of a bank run: NM_CHEGI rows from the run's listing file.
#include "frontend/genmg/DNmGenmg.h"

#include "host/Ugnproce.h"
#include "host/VxProgreso.h"
#include "host/data/SClientDataSet.h"
#include "host/data/SDCOMConnection.h"

#include <exception>

namespace {

// Values of a listing line the register reads (1-based positions of the line).
constexpr int kValoresLeidos = 12;

// The markers are filled by position from the list BorrarChegi builds, so the conditions here and
// that list must change together. The state is part of the condition: a row of the same employee,
// contract and period whose EST_CHEQ is no longer the bound value survives the delete.
const QString kSentenciaBorrar = QStringLiteral(
    "DELETE FROM NM_CHEGI WHERE COD_EMPR = :CODEMPR AND COD_EMPL = :CODEMPL AND NRO_CONT = :NROCONT"
    " AND FEC_INIC = :FECINIC AND FEC_FINA = :FECFINA AND EST_CHEQ = :PST_EST_CHEQ");

// The line's values at every ";": the first twelve, the missing ones empty.
QStringList ValoresDeLinea(const QString& pLinea)
{
    // "a;b" comes back as "a", "b" and ten empty texts, and anything after a twelfth value is
    // dropped. GenerarRegistro relies on the fixed size to read up to v[11] without checking it.
    QStringList valores = pLinea.split(QLatin1Char(';'));
    while (valores.size() < kValoresLeidos)
        valores.append(QString());
    return valores.mid(0, kValoresLeidos);
}

[[noreturn]] void NoEsNumero(const char* pQue, const QString& pValor)
{
    throw vx::EConvertError(QStringLiteral("%1 \"%2\" no es un número válido.")
                                .arg(QString::fromUtf8(pQue), pValor));
}

// Spaces around the number are accepted. pQue names the value in the error text, and
// GenerarRegistro puts the line number in front of it.
vx::extended Numero(const QString& pValor, const char* pQue)
{
    vx::extended valor = 0;
    if (!vx::TryStrToFloat(pValor.trimmed(), valor))
        NoEsNumero(pQue, pValor);
    return valor;
}

int Entero(const QString& pValor, const char* pQue)
{
    int valor = 0;
    if (!vx::TryStrToInt(pValor.trimmed(), valor))
        NoEsNumero(pQue, pValor);
    return valor;
}

// A null date is refused here, before the transaction starts, because the period dates become part
// of the key of the deletes and of the new rows.
vx::TDateTime FechaDeCorrida(const SClientDataSet& pCorrida, const char* pCampo)
{
    const TField* campo = pCorrida.FieldByName(QString::fromLatin1(pCampo));
    if (campo->IsNull())
        throw vx::EVxError(QStringLiteral("La fila de generación no tiene la fecha %1: genere primero el "
                                          "magnético del período.")
                               .arg(QString::fromLatin1(pCampo)));
    return campo->AsDateTime();
}

} // namespace

// The delete goes straight to the server and opens no transaction of its own. GenerarRegistro
// opens one on the same server object first, which is what undoes these deletes together with the
// inserts when a later line fails.
void TDtmNmGenmg::BorrarChegi(const QString& pStNroCont, vx::TDateTime pDtFecFina, vx::TDateTime pDtFecInic,
                              vx::extended pExCodEmpl)
{
    if (!QryNmCheGi->RemoteServer || !QryNmCheGi->RemoteServer->AppServer())
        throw vx::EVxError(QStringLiteral("Error al Borrar: no hay conexión con el servidor."));
    // The statement comes first and its values follow in the order of the markers: the start date
    // goes before the end date, although the arguments arrive the other way round. The employee
    // code is rounded to a whole number, so it is bound as an integer and not as a floating value.
    const QVariantList sentencia = {
        kSentenciaBorrar,
        CodigoEmpresa(),
        qint64(qRound64(double(pExCodEmpl))),
        pStNroCont,
        vx::ToQDateTime(pDtFecInic),
        vx::ToQDateTime(pDtFecFina),
        QStringLiteral("N"),
    };
    QVariant resultado;
    QString mensaje;
    if (QryNmCheGi->RemoteServer->AppServer()->EjecutarSQL(sentencia, resultado, mensaje) != 1)
        throw vx::EVxError(QStringLiteral("Error al Borrar: ") + mensaje);
}

void TDtmNmGenmg::GenerarRegistro(const QString& pStArchivoListado, IProgreso& pProgreso)
{
    gErro = false;
    SClientDataSet& registro = *QryNmCheGi;
    // The deletes go past the dataset and a failed register is rolled back under it: its
    // rows would be stale afterwards, so it is read fresh each time and closed at the end.
    struct Cierre
    {
        SClientDataSet& ds;
        ~Cierre()
        {
            try {
                if (ds.Active())
                    ds.Close();
            } catch (...) { // closing a client table loses nothing
            }
        }
    } cierre{registro};

    // The opening has its own handler because its message points to the table itself. Progress has
    // not started at this point, so the error leaves without Finalizar.
    try {
        if (!registro.Active())
            registro.Open();
    } catch (const std::exception& e) {
        gErro = true;
        // An EVxError hands over its text as a QString; any other exception only offers what(),
        // which is read in the local 8-bit encoding.
        const vx::EVxError* vxe = dynamic_cast<const vx::EVxError*>(&e);
        throw vx::EVxError(QStringLiteral("Problemas Generando Registro. Posiblemente la Tabla de Registro "
                                          "\"nm_chegi\" No Existe. Por Favor Verifique.\r\r") +
                           (vxe ? vxe->message() : QString::fromLocal8Bit(e.what())));
    }

    QStringList lineas;
    vx::TDateTime fecApli = 0, fecInic = 0, fecFina = 0;
    vx::TDateTime ahora = 0;
    // Whatever can fail without touching the register is done here: the listing, the generation
    // row, its dates and the server's clock. The clock is read once, so all rows of a run carry
    // the same ACT_HORA.
    try {
        lineas = vx::ReadTextLines(pStArchivoListado);
        if (lineas.isEmpty())
            throw vx::EVxError(QStringLiteral("No Hay Datos Para Generar"));
        SClientDataSet& corrida = *QryNmPemag;
        if (!corrida.Active() || corrida.IsEmpty())
            throw vx::EVxError(QStringLiteral("No hay fila de generación: genere primero el magnético del período."));
        fecApli = FechaDeCorrida(corrida, "fec_apli");
        fecInic = FechaDeCorrida(corrida, "fec_inic");
        fecFina = FechaDeCorrida(corrida, "fec_fina");
        ahora = registro.RemoteServer->AppServer()->BuscarFechaServidor();
    } catch (...) {
        gErro = true;
        throw;
    }

    pProgreso.Inicializar(int(lineas.size()), true);
    // Line being written, counted from 1; 0 means that a failure belongs to no line in particular.
    // The handler below chooses its message by it.
    int numero = 0;
    try {
        // All the lines or none: a register half written for a pay day is worse than none.
        vx::UnitOfWork transaccion(*registro.RemoteServer->AppServer());
        for (const QString& linea : lineas) {
            ++numero;
            const QStringList v = ValoresDeLinea(linea);
            pProgreso.NombreItemActual(linea);
            pProgreso.MensajeDelProceso(QStringLiteral("Procesando listado de Empleados..."));
            pProgreso.UltimoError(QString());
            // A line without an account number writes nothing and deletes nothing, but it still
            // counts as a line and is reported as finished, so the progress reaches the total
            // given to Inicializar.
            if (!v[2].trimmed().isEmpty()) {
                // Positions count from 0 here, so v[1] is the second value of the line. All six
                // conversions come before the delete, so a malformed number stops the line before
                // anything is sent for it.
                const vx::extended codEmpl = Numero(v[1], "La identificación");
                // Only the first seven characters are read: "12345678901" gives 1234567. Seven
                // digits reach 9999999 at most, which fits an int.
                const int numCheq = Entero(v[2].left(7), "El número de cuenta");
                const vx::extended valPaga = Numero(v[6], "El importe");
                const int codEnti = Entero(v[8], "El código de la entidad");
                const int codSucu = Entero(v[9], "La sucursal");
                const int codCcos = Entero(v[11], "El centro de costo");
                // Runs before Append, so it meets earlier rows and not the one about to be
                // written. The contract and both dates must be the same values stored below, or a
                // repeated run would not find its own rows.
                BorrarChegi(v[10], fecFina, fecInic, codEmpl);

                registro.Append();
                try {
                    registro.FieldByName(QStringLiteral("ACT_USUA"))->SetAsString(gStCodiUsua);
                    registro.FieldByName(QStringLiteral("ACT_HORA"))->SetAsDateTime(ahora);
                    registro.FieldByName(QStringLiteral("ACT_ESTA"))->SetAsString(QStringLiteral("A"));
                    registro.FieldByName(QStringLiteral("COD_EMPR"))->SetAsInteger(CodigoEmpresa());
                    registro.FieldByName(QStringLiteral("TIP_ENTI"))->SetAsString(v[7]);
                    registro.FieldByName(QStringLiteral("COD_ENTI"))->SetAsInteger(codEnti);
                    registro.FieldByName(QStringLiteral("COD_SUCU"))->SetAsInteger(codSucu);
                    registro.FieldByName(QStringLiteral("COD_EMPL"))->SetAsFloat(codEmpl);
                    registro.FieldByName(QStringLiteral("NRO_CONT"))->SetAsString(v[10]);
                    registro.FieldByName(QStringLiteral("NUM_CHEQ"))->SetAsInteger(numCheq);
                    registro.FieldByName(QStringLiteral("VAL_PAGA"))->SetAsFloat(valPaga);
                    registro.FieldByName(QStringLiteral("FEC_IMPR"))->SetAsDateTime(fecApli);
                    // This is the state BorrarChegi looks for, which makes the row replaceable by
                    // the next run of the same period.
                    registro.FieldByName(QStringLiteral("EST_CHEQ"))->SetAsString(QStringLiteral("N"));
                    registro.FieldByName(QStringLiteral("FEC_INIC"))->SetAsDateTime(fecInic);
                    registro.FieldByName(QStringLiteral("FEC_FINA"))->SetAsDateTime(fecFina);
                    registro.FieldByName(QStringLiteral("COD_CCOS"))->SetAsInteger(codCcos);
                    registro.Post();
                } catch (...) {
                    // Drops the half-filled row, so the dataset is no longer inserting when the
                    // error reaches the outer handler and cierre closes it.
                    registro.Cancel();
                    throw;
                }
            }
            pProgreso.ItemActualTerminado();
        }
        numero = 0; // what fails now is the whole register, not a line
        transaccion.Commit();
    } catch (const std::exception& e) {
        // The transaction object belongs to the try block, so it is already destroyed here without
        // its Commit: the work is undone before the message says that no line was recorded.
        gErro = true;
        const vx::EVxError* vxe = dynamic_cast<const vx::EVxError*>(&e);
        const QString causa = vxe ? vxe->message() : QString::fromLocal8Bit(e.what());
        // With numero = 3 and a cause already ending in a period, %3 is empty and the sentence is
        // not closed twice. The cause and the period go in one arg call, so a "%3" inside the
        // cause is not taken for a marker.
        const QString mensaje =
            numero > 0 ? QStringLiteral("Problemas Generando Registro en la línea %1 del listado: %2%3 "
                                        "No se grabó ninguna línea del registro.")
                             .arg(numero)
                             .arg(causa, causa.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."))
                       : QStringLiteral("Problemas Generando Registro: ") + causa;
        pProgreso.UltimoError(mensaje);
        pProgreso.Finalizar();
        throw vx::EVxError(mensaje);
    }
    pProgreso.Finalizar();
}
