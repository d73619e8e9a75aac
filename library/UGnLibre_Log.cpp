/*
 * Collects error lines in an in-memory dataset, exchanges such lists as JSON text, and answers the
 * variables of the error report. GrabarLogCli and GrabarLogQ2Cli clean the message, raise
 * gBoIndErro and store the line through AgregarLinea, the one place where lines are cut and
 * posted. InicLog_2 lowers the indicator and empties the list, so it belongs at the start of a
 * run. CopiarErrores brings in lines from a list serialised elsewhere.
 */
#include "library/UGnLibre_Log.h"

#include "host/data/SClientDataSet.h"
#include "library/UGnLibre_Utilidades.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kCampoError = QStringLiteral("TXT_ERRO");
// Also the key in the JSON packets, written by SerializarListaErrores and read by CopiarErrores;
// both ends must agree on it.
const QString kCampoErrorAux = QStringLiteral("TEX_EROR");

// Driver tags removed from every logged message, in this order.
const char* const kEtiquetasDriver[] = {
    "[Phys]",
    "[ODBC]",
    "[Microsoft]",
    "[SQL Server Native Client 10.0]",
    "[SQL Server Native Client 11.0]",
    "[SQL Server Native Client 12.0]",
    "[SQL Server]",
    "dbo.",
    "[Firedac]",
};

// Applied to the finished line, so the key and its bold tags count towards the limit. Shorter
// texts are unchanged.
QString Cortar(const QString& texto)
{
    return texto.left(TGnLibreLog::kLongitudMaximaError);
}

} // namespace

TGnLibreLog::TGnLibreLog() = default;
TGnLibreLog::~TGnLibreLog() = default;

// ---------------------------------------------------------------------------- messages

QString TGnLibreLog::LimpiarMensaje(const QString& pStMensaje)
{
    // For example, "[Microsoft][ODBC]Error en dbo.TABLA" becomes "Error en TABLA". Blanks between
    // tags remain, which is why the callers trim afterwards.
    QString limpio = pStMensaje;
    for (const char* etiqueta : kEtiquetasDriver)
        limpio.remove(QLatin1String(etiqueta), Qt::CaseInsensitive);
    return limpio;
}

QString TGnLibreLog::LineaConClave(const QVariant& pVaCodigo, const QString& pStMensaje)
{
    QString clave;
    // The null test comes first because a null key also converts to an empty text, yet it must
    // give an empty key and not "0". A text such as "007", if EsNumero accepts it, is written as
    // "7".
    if (pVaCodigo.isNull())
        clave.clear();
    else if (pVaCodigo.toString().isEmpty())
        clave = QStringLiteral("0"); // an empty key converts to the number 0
    else if (TGnLibreUtilidades::EsNumero(pVaCodigo))
        clave = vx::FormatFloat(QStringLiteral("0"), pVaCodigo.toString().trimmed().toDouble());
    else
        clave = pVaCodigo.toString();
    return QStringLiteral("<b>") + clave + QStringLiteral(":</b>  ") + pStMensaje;
}

// ---------------------------------------------------------------------------- local list

void TGnLibreLog::PrepararListaLocal()
{
    // The dataset is created once and later only emptied, so a pointer obtained from
    // CdsRptErrores() stays valid when a new log starts.
    if (!FCdsRptErrores) {
        FCdsRptErrores = std::make_unique<SClientDataSet>();
        FCdsRptErrores->setObjectName(QStringLiteral("CdsRptErrores"));
        FCdsRptErrores->FieldDefs->Add(kCampoError, ftString, kLongitudMaximaError);
        FCdsRptErrores->CreateDataSet();
        return;
    }
    FCdsRptErrores->EmptyDataSet();
}

void TGnLibreLog::AgregarLinea(const QString& linea)
{
    // A line can be logged without a previous InicLog_2. The null test is essential:
    // PrepararListaLocal on an existing list would erase the lines collected so far.
    if (!FCdsRptErrores)
        PrepararListaLocal();
    FCdsRptErrores->Append();
    FCdsRptErrores->FieldByName(kCampoError)->SetAsString(Cortar(linea));
    FCdsRptErrores->Post();
}

QStringList TGnLibreLog::LineasError() const
{
    QStringList lineas;
    if (!FCdsRptErrores)
        return lineas;
    // Reading moves the list's cursor even though the method is const, so the position is put back
    // afterwards. The bookmark is tested first because an empty list may have no position to
    // return to.
    const TBookmark posicion = FCdsRptErrores->GetBookmark();
    for (FCdsRptErrores->First(); !FCdsRptErrores->Eof(); FCdsRptErrores->Next())
        lineas.append(FCdsRptErrores->FieldByName(kCampoError)->AsString());
    if (FCdsRptErrores->BookmarkValid(posicion))
        FCdsRptErrores->GotoBookmark(posicion);
    return lineas;
}

void TGnLibreLog::InicLog_2()
{
    gBoIndErro = false;
    PrepararListaLocal();
}

void TGnLibreLog::GrabarLogCli(const QVariant& pVaCodigo, const QString& pStMenErro)
{
    gBoIndErro = true;
    // Trimming happens before the key is added, so blanks left by removed tags do not end up
    // between key and message.
    AgregarLinea(LineaConClave(pVaCodigo, LimpiarMensaje(pStMenErro).trimmed()));
}

void TGnLibreLog::GrabarLogQ2Cli(const QString& pStMenErro)
{
    gBoIndErro = true;
    AgregarLinea(LimpiarMensaje(pStMenErro).trimmed());
}

// Two lines "a" and "b" give [{"TEX_EROR":"a"},{"TEX_EROR":"b"}]. No lines give "[]", from which
// CopiarErrores adds nothing.
QString TGnLibreLog::SerializarListaErrores(const QStringList& lineas)
{
    QJsonArray filas;
    for (const QString& linea : lineas)
        filas.append(QJsonObject{{kCampoErrorAux, linea}});
    return QString::fromUtf8(QJsonDocument(filas).toJson(QJsonDocument::Compact));
}

// The incoming texts are gathered whole in a memo column and cut only when copied to the local
// list. They go straight to AgregarLinea, so driver tags are not removed here and gBoIndErro keeps
// its value.
void TGnLibreLog::CopiarErrores(const QString& pStErrores)
{
    if (!FCdsRptErrorAux) {
        FCdsRptErrorAux = std::make_unique<SClientDataSet>();
        FCdsRptErrorAux->setObjectName(QStringLiteral("CdsRptErrorAux"));
        FCdsRptErrorAux->FieldDefs->Add(kCampoErrorAux, ftMemo);
    }
    FCdsRptErrorAux->CreateDataSet();

    QJsonParseError error{};
    const QJsonDocument paquete = QJsonDocument::fromJson(pStErrores.toUtf8(), &error);
    auto agregarAux = [this](const QString& texto) {
        FCdsRptErrorAux->Append();
        FCdsRptErrorAux->FieldByName(kCampoErrorAux)->SetAsString(texto);
        FCdsRptErrorAux->Post();
    };
    // An array element that is not an object, or lacks the key, yields a blank line. Valid JSON
    // that is not an array is treated as plain text, and an empty string adds nothing.
    if (error.error == QJsonParseError::NoError && paquete.isArray()) {
        for (const QJsonValue& fila : paquete.array())
            agregarAux(fila.toObject().value(kCampoErrorAux).toString());
    } else if (!pStErrores.isEmpty()) {
        agregarAux(pStErrores);
    }

    for (FCdsRptErrorAux->First(); !FCdsRptErrorAux->Eof(); FCdsRptErrorAux->Next())
        AgregarLinea(FCdsRptErrorAux->FieldByName(kCampoErrorAux)->AsString());
}

// ---------------------------------------------------------------------------- log file

void TGnLibreLog::GrabarTitulo(const QString& pStMenErro)
{
    // The pointer is read on each call, so whoever destroys the writer must first set gTxArcErro
    // to null.
    if (gTxArcErro && gTxArcErro->IsOpen())
        gTxArcErro->WriteLine(pStMenErro + QLatin1Char(' '));
}

// Names are matched with exact case, and for an unknown name pVaValor is left untouched. The
// variable gStNomProg is answered with gStCodProg.
bool TGnLibreLog::RptErroresGetValue(const QString& pStNombre, QVariant& pVaValor) const
{
    if (pStNombre == QLatin1String("gStCodUsua"))
        pVaValor = gStCodUsua;
    else if (pStNombre == QLatin1String("gStNomProg"))
        pVaValor = gStCodProg;
    else if (pStNombre == QLatin1String("gStTituloReporte"))
        pVaValor = gStTituloRpt.isEmpty() ? QStringLiteral("Reporte Errores") : gStTituloRpt;
    else if (pStNombre == QLatin1String("gStRptDefinicion"))
        pVaValor = gStRptDefinicion;
    else
        return false;
    return true;
}
