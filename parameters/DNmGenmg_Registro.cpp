// The payment register of a bank run: NM_CHEGI rows from the run's listing lines.
#include "parameters/DNmGenmg.h"

#include "session/Ugnproce.h"
#include "session/VxProgreso.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"

#include <QSet>

#include <exception>

namespace {

// Values of a listing line the register reads (1-based positions of the line).
constexpr int kValoresLeidos = 12;

// BorrarChegi sends the values as a plain list without names, so its order has to follow the
// placeholders here: company, employee, contract, start, end, state. The condition has no pay day,
// so the rows of the period in that state go whatever their FEC_IMPR.
const QString kSentenciaBorrar = QStringLiteral(
    "DELETE FROM NM_CHEGI WHERE COD_EMPR = :CODEMPR AND COD_EMPL = :CODEMPL AND NRO_CONT = :NROCONT"
    " AND FEC_INIC = :FECINIC AND FEC_FINA = :FECFINA AND EST_CHEQ = :PST_EST_CHEQ");

// The line's values at every ";": the first twelve, the missing ones empty.
QStringList ValoresDeLinea(const QString& pLinea)
{
    // Empty values between two ";" are kept, so the positions hold. A line "x;101;555" gives three
    // values and is padded with nine empty ones, which makes every index from 0 to 11 valid for
    // the callers.
    QStringList valores = pLinea.split(QLatin1Char(';'));
    while (valores.size() < kValoresLeidos)
        valores.append(QString());
    return valores.mid(0, kValoresLeidos);
}

[[noreturn]] void NoEsNumero(const char* pQue, const QString& pValor)
{
    // Both texts go in with a single arg call, so a "%1" inside the faulty value is shown as it is
    // and not replaced.
    throw vx::EConvertError(QStringLiteral("%1 \"%2\" no es un número válido.")
                                .arg(QString::fromUtf8(pQue), pValor));
}

// The value is trimmed for the conversion only; the error quotes it as it came in the line. The
// exception ends the whole run, because GenerarRegistro commits all the lines or none.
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

// A payment the register already holds in another state: employee, contract, period, pay day.
QString ClavePago(vx::extended codEmpl, const QString& nroCont, const QDateTime& inicio, const QDateTime& fin,
                  const QDateTime& abono)
{
    // The code is rounded to a whole number and the contract trimmed, so a row read from the table
    // and a line of text give the same key. The separator is a control character, so the
    // neighbours "1" and "23" cannot be taken for "12" and "3". An invalid date adds an empty
    // part.
    return QStringList{QString::number(qint64(qRound64(double(codEmpl)))), nroCont.trimmed(),
                       inicio.toString(Qt::ISODate), fin.toString(Qt::ISODate), abono.toString(Qt::ISODate)}
        .join(QChar(0x1F));
}

vx::TDateTime FechaDeCorrida(const SClientDataSet& pCorrida, const char* pCampo)
{
    // A null date stops the run here, before anything is deleted or written: the dates go into the
    // keys, the delete and the new rows.
    const TField* campo = pCorrida.FieldByName(QString::fromLatin1(pCampo));
    if (campo->IsNull())
        throw vx::EVxError(QStringLiteral("La fila de generación no tiene la fecha %1: genere primero el "
                                          "magnético del período.")
                               .arg(QString::fromLatin1(pCampo)));
    return campo->AsDateTime();
}

} // namespace

void TDtmNmGenmg::BorrarChegi(const QString& pStNroCont, vx::TDateTime pDtFecFina, vx::TDateTime pDtFecInic,
                              vx::extended pExCodEmpl)
{
    if (!QryNmCheGi->RemoteServer || !QryNmCheGi->RemoteServer->AppServer())
        throw vx::EVxError(QStringLiteral("Error al Borrar: no hay conexión con el servidor."));
    // The start date goes before the end date, the reverse of this method's own parameters,
    // because that is the order of the placeholders. "N" is the state GenerarRegistro writes, so
    // rows in other states stay.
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
    // Any result but 1 counts as a failure. The exception leaves GenerarRegistro's transaction
    // uncommitted, so the deletes of earlier lines do not stay either.
    if (QryNmCheGi->RemoteServer->AppServer()->EjecutarSQL(sentencia, resultado, mensaje) != 1)
        throw vx::EVxError(QStringLiteral("Error al Borrar: ") + mensaje);
}

// A line is a payment when its third value, the account, is not blank. GenerarRegistro applies the
// same test, so after a run without errors this count equals Grabadas plus YaRegistradas; change
// both tests together.
int TDtmNmGenmg::PagosDelListado(const vx::TLineasTexto& pSlLineas)
{
    int pagos = 0;
    for (const QString& linea : pSlLineas)
        if (!ValoresDeLinea(linea)[2].trimmed().isEmpty())
            ++pagos;
    return pagos;
}

TDtmNmGenmg::TRegistroGenerado TDtmNmGenmg::GenerarRegistro(const vx::TLineasTexto& pSlLineas, IProgreso& pProgreso)
{
    TRegistroGenerado hecho;
    // Cleared at the start of each run and set again in the catch blocks below, before the error
    // goes on to the caller.
    gErro = false;
    SClientDataSet& registro = *QryNmCheGi;
    // The deletes go past the dataset and a failed register is rolled back under it: its
    // rows would be stale afterwards, so it is read fresh each time and closed at the end.
    struct Cierre
    {
        SClientDataSet& ds;
        ~Cierre()
        {
            // The destructor also runs while another exception is on its way out, and a second one
            // leaving it would end the program.
            try {
                if (ds.Active())
                    ds.Close();
            } catch (...) { // closing a client table loses nothing
            }
        }
    } cierre{registro};

    try {
        if (!registro.Active())
            registro.Open();
    } catch (const std::exception& e) {
        gErro = true;
        // The library's own errors carry their text as a QString; other exceptions only give bytes
        // in the local encoding.
        const vx::EVxError* vxe = dynamic_cast<const vx::EVxError*>(&e);
        throw vx::EVxError(QStringLiteral("Problemas Generando Registro. Posiblemente la Tabla de Registro "
                                          "\"nm_chegi\" No Existe. Por Favor Verifique.\r\r") +
                           (vxe ? vxe->message() : QString::fromLocal8Bit(e.what())));
    }

    const vx::TLineasTexto& lineas = pSlLineas;
    vx::TDateTime fecApli = 0, fecInic = 0, fecFina = 0;
    vx::TDateTime ahora = 0;
    QSet<QString> otrosEstados;
    try {
        if (lineas.isEmpty())
            throw vx::EVxError(QStringLiteral("No Hay Datos Para Generar"));
        SClientDataSet& corrida = *QryNmPemag;
        // The dates come from the current row of QryNmPemag, so that dataset must be open and
        // standing on the run's row before the call.
        if (!corrida.Active() || corrida.IsEmpty())
            throw vx::EVxError(QStringLiteral("No hay fila de generación: genere primero el magnético del período."));
        fecApli = FechaDeCorrida(corrida, "fec_apli");
        fecInic = FechaDeCorrida(corrida, "fec_inic");
        fecFina = FechaDeCorrida(corrida, "fec_fina");
        // Read once, so all the rows of a run carry the same ACT_HORA, taken from the server and
        // not from this machine's clock.
        ahora = registro.RemoteServer->AppServer()->BuscarFechaServidor();
        // The payments of this period and pay day the register holds in another state.
        const auto fecha = [&registro](const char* campo) {
            return registro.FieldByName(QString::fromLatin1(campo))->AsDateTime();
        };
        // Rows in state "N" are left out because they are to be replaced, not respected. Rows of
        // other periods may enter the set without harm: their dates are part of the key, so they
        // do not match a line of this run.
        for (registro.First(); !registro.Eof(); registro.Next()) {
            if (registro.FieldByName(QStringLiteral("COD_EMPR"))->AsInteger() != CodigoEmpresa()
                || registro.FieldByName(QStringLiteral("EST_CHEQ"))->AsString().trimmed() == QLatin1String("N")
                || registro.FieldByName(QStringLiteral("FEC_IMPR"))->IsNull())
                continue;
            const QString clave = ClavePago(registro.FieldByName(QStringLiteral("COD_EMPL"))->AsFloat(),
                                            registro.FieldByName(QStringLiteral("NRO_CONT"))->AsString(),
                                            vx::ToQDateTime(fecha("FEC_INIC")), vx::ToQDateTime(fecha("FEC_FINA")),
                                            vx::ToQDateTime(fecha("FEC_IMPR")));
            otrosEstados.insert(clave);
        }
    } catch (...) {
        // The progress has not been started at this point, so there is nothing to finish, and the
        // error goes on unchanged.
        gErro = true;
        throw;
    }

    // The total counts all the lines, also those without an account, so each path through the loop
    // that goes on to the next line must call ItemActualTerminado.
    pProgreso.Inicializar(int(lineas.size()), true);
    QString quien; // the employee and account of the line being written
    QSet<QString> reemplazados; // contracts whose earlier pending rows are gone
    try {
        // All the lines or none: a register half written for a pay day is worse than none.
        vx::UnitOfWork transaccion(*registro.RemoteServer->AppServer());
        const QDateTime inicio = vx::ToQDateTime(fecInic), fin = vx::ToQDateTime(fecFina),
                        abono = vx::ToQDateTime(fecApli);
        for (const QString& linea : lineas) {
            const QStringList v = ValoresDeLinea(linea);
            pProgreso.NombreItemActual(linea);
            pProgreso.MensajeDelProceso(QStringLiteral("Procesando listado de Empleados..."));
            pProgreso.UltimoError(QString());
            if (!v[2].trimmed().isEmpty()) {
                quien = QStringLiteral("del empleado %1 (%2 %3), cuenta \"%4\"")
                            .arg(v[1].trimmed(), v[4].trimmed(), v[3].trimmed(), v[2].trimmed());
                // The numbers are converted before the register is consulted or touched for this
                // line. A wrong amount therefore stops the run even when the payment is already
                // registered.
                const vx::extended codEmpl = Numero(v[1], "La identificación");
                // The account's beginning as a number where it is one; an account with letters
                // (common in real data) is still a payment to record.
                int numCheq = 0;
                // Only the first seven characters count: "1234567890" gives 1234567, while
                // "AB12345678" gives no number and leaves NUM_CHEQ null. Seven digits fit in an
                // int.
                const bool conNumero = vx::TryStrToInt(v[2].left(7).trimmed(), numCheq);
                const vx::extended valPaga = Numero(v[6], "El importe");
                const int codEnti = Entero(v[8], "El código de la entidad");
                const int codSucu = Entero(v[9], "La sucursal");
                const int codCcos = Entero(v[11], "El centro de costo");
                // The pay day is part of this key. A match is counted and skipped before the
                // delete, so neither the registered payment nor the pending rows of its contract
                // are touched by this line.
                if (otrosEstados.contains(ClavePago(codEmpl, v[10], inicio, fin, abono))) {
                    ++hecho.YaRegistradas;
                    pProgreso.ItemActualTerminado();
                    quien.clear();
                    continue;
                }
                // The pending rows an earlier register left are replaced once: a second line of
                // the same contract in this run (paid through two files) is another payment.
                const QString contrato = ClavePago(codEmpl, v[10], inicio, fin, QDateTime());
                if (!reemplazados.contains(contrato)) {
                    // Must run before the Append. For two lines of employee 101 with the same
                    // contract, the first deletes and adds, the second only adds; a second delete
                    // would match the row just written for the first.
                    BorrarChegi(v[10], fecFina, fecInic, codEmpl);
                    reemplazados.insert(contrato);
                }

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
                    if (conNumero)
                        registro.FieldByName(QStringLiteral("NUM_CHEQ"))->SetAsInteger(numCheq);
                    else
                        registro.FieldByName(QStringLiteral("NUM_CHEQ"))->Clear();
                    registro.FieldByName(QStringLiteral("VAL_PAGA"))->SetAsFloat(valPaga);
                    registro.FieldByName(QStringLiteral("FEC_IMPR"))->SetAsDateTime(fecApli);
                    // The new row starts in the state BorrarChegi deletes, so generating the same
                    // period again replaces it for as long as it stays in "N".
                    registro.FieldByName(QStringLiteral("EST_CHEQ"))->SetAsString(QStringLiteral("N"));
                    registro.FieldByName(QStringLiteral("FEC_INIC"))->SetAsDateTime(fecInic);
                    registro.FieldByName(QStringLiteral("FEC_FINA"))->SetAsDateTime(fecFina);
                    registro.FieldByName(QStringLiteral("COD_CCOS"))->SetAsInteger(codCcos);
                    registro.Post();
                } catch (...) {
                    // Takes the dataset out of its insert state before the error goes to the outer
                    // handler, which words the message.
                    registro.Cancel();
                    throw;
                }
                ++hecho.Grabadas;
                // Cleared once the line is settled, so a later failure, such as one in the commit,
                // is not blamed on this employee.
                quien.clear();
            }
            pProgreso.ItemActualTerminado();
        }
        // Reached only when all the lines went through; an exception before this point leaves the
        // deletes and the new rows uncommitted.
        transaccion.Commit();
    } catch (const std::exception& e) {
        gErro = true;
        const vx::EVxError* vxe = dynamic_cast<const vx::EVxError*>(&e);
        const QString causa = vxe ? vxe->message() : QString::fromLocal8Bit(e.what());
        // With an employee at hand the message names the payment that failed. The full stop is
        // added only if the cause lacks one, because another sentence follows it.
        const QString mensaje =
            !quien.isEmpty() ? QStringLiteral("Problemas Generando Registro %1: %2%3 "
                                              "No se grabó ninguna línea del registro.")
                                   .arg(quien, causa, causa.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."))
                             : QStringLiteral("Problemas Generando Registro: ") + causa;
        pProgreso.UltimoError(mensaje);
        pProgreso.Finalizar();
        throw vx::EVxError(mensaje);
    }
    pProgreso.Finalizar();
    return hecho;
}
