#include "library/UGnLibre_Log.h"

#include "host/data/SClientDataSet.h"
#include "host/data/SDCOMConnection.h"
#include "host/data/SDatabase.h"
#include "library/UGnLibre_Utilidades.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// One row of GN_DLOGE waiting in the cache.
struct TGnLibreLog::FilaLog
{
    QString actUsua;
    vx::TDateTime actHora = 0;
    qint16 codEmpr = 0;
    qint32 rmtLogp = 0;
    QString codUsua;
    QString codProg;
    vx::TDateTime fecProc = 0;
    qint32 rmtThrd = 0;
    QString txtErro;
};

namespace {

const QString kCampoError = QStringLiteral("TXT_ERRO");
const QString kCampoErrorAux = QStringLiteral("TEX_EROR");
constexpr int kFilasPorEscrituraCache = 50;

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

QString Cortar(const QString& texto)
{
    return texto.left(TGnLibreLog::kLongitudMaximaError);
}

QString NombreEjecutable()
{
    QString nombre = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (nombre.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        nombre.chop(4);
    return nombre;
}

// The key condition of a session's row: user and program compared upper-cased and
// right-trimmed with the upper-cased parameters.
const QString kCondicionClave = QStringLiteral(
    " WHERE COD_EMPR = :COD_EMPR AND RMT_LOGP = :RMT_LOGP"
    " AND UPPER(RTRIM(COD_USUA)) = UPPER(:COD_USUA)"
    " AND UPPER(RTRIM(COD_PROG)) = UPPER(:COD_PROG)"
    " AND RMT_THRD = :RMT_THRD");

// The new text of TXT_ERRO: the old text as unbounded text, CR LF, the new line. On the
// engines run here the CR LF travels in front of the bound line.
QString ExpresionAgregar(const QString& driver)
{
    if (driver == QLatin1String("MSSQL"))
        return QStringLiteral("CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + CHAR(10) + :TXT_ERRO");
    if (driver == QLatin1String("ORA"))
        return QStringLiteral("TO_NCLOB(TXT_ERRO) || CHR(13) || CHR(10) || :TXT_ERRO");
    return QStringLiteral("CAST(TXT_ERRO AS TEXT) || :TXT_ERRO");
}

bool LineaEnParametro(const QString& driver)
{
    return driver != QLatin1String("MSSQL") && driver != QLatin1String("ORA");
}

} // namespace

TGnLibreLog::TGnLibreLog() = default;
TGnLibreLog::~TGnLibreLog() = default;

// ---------------------------------------------------------------------------- messages

QString TGnLibreLog::LimpiarMensaje(const QString& pStMensaje)
{
    QString limpio = pStMensaje;
    for (const char* etiqueta : kEtiquetasDriver)
        limpio.remove(QLatin1String(etiqueta), Qt::CaseInsensitive);
    return limpio;
}

QString TGnLibreLog::TextoClave(const QVariant& pVaCodigo)
{
    if (pVaCodigo.isNull())
        return QString();
    if (pVaCodigo.toString().isEmpty())
        return QStringLiteral("0"); // an empty key converts to the number 0
    if (TGnLibreUtilidades::EsNumero(pVaCodigo))
        return vx::FormatFloat(QStringLiteral("0"), pVaCodigo.toString().trimmed().toDouble());
    return pVaCodigo.toString();
}

QString TGnLibreLog::LineaConClave(const QVariant& pVaCodigo, const QString& pStMensaje)
{
    return QStringLiteral("<b>") + TextoClave(pVaCodigo) + QStringLiteral(":</b>  ") + pStMensaje;
}

// ---------------------------------------------------------------------------- local list

void TGnLibreLog::PrepararListaLocal()
{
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
    const TBookmark posicion = FCdsRptErrores->GetBookmark();
    for (FCdsRptErrores->First(); !FCdsRptErrores->Eof(); FCdsRptErrores->Next())
        lineas.append(FCdsRptErrores->FieldByName(kCampoError)->AsString());
    if (FCdsRptErrores->BookmarkValid(posicion))
        FCdsRptErrores->GotoBookmark(posicion);
    return lineas;
}

void TGnLibreLog::InicLog_2()
{
    gBoCacheLogErrores = false;
    gBoIndErro = false;
    PrepararListaLocal();
}

void TGnLibreLog::GrabarLogCli(const QVariant& pVaCodigo, const QString& pStMenErro)
{
    gBoIndErro = true;
    AgregarLinea(LineaConClave(pVaCodigo, LimpiarMensaje(pStMenErro).trimmed()));
}

void TGnLibreLog::GrabarLogQ2Cli(const QString& pStMenErro)
{
    gBoIndErro = true;
    AgregarLinea(LimpiarMensaje(pStMenErro).trimmed());
}

QString TGnLibreLog::SerializarListaErrores(const QStringList& lineas)
{
    QJsonArray filas;
    for (const QString& linea : lineas)
        filas.append(QJsonObject{{kCampoErrorAux, linea}});
    return QString::fromUtf8(QJsonDocument(filas).toJson(QJsonDocument::Compact));
}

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
    if (error.error == QJsonParseError::NoError && paquete.isArray()) {
        for (const QJsonValue& fila : paquete.array())
            agregarAux(fila.toObject().value(kCampoErrorAux).toString());
    } else if (!pStErrores.isEmpty()) {
        agregarAux(pStErrores);
    }

    for (FCdsRptErrorAux->First(); !FCdsRptErrorAux->Eof(); FCdsRptErrorAux->Next())
        AgregarLinea(FCdsRptErrorAux->FieldByName(kCampoErrorAux)->AsString());
}

// ---------------------------------------------------------------------------- database log

SDatabase& TGnLibreLog::BaseLog() const
{
    if (!DBGnLibre)
        throw vx::EDatabaseError(QStringLiteral("El log de errores no tiene una base de datos asignada."));
    return *DBGnLibre;
}

QStringList TGnLibreLog::SentenciasConexion(const QString& pStDriver)
{
    const QString driver = pStDriver.toUpper();
    if (driver == QLatin1String("MSSQL"))
        return {QStringLiteral("SET NOCOUNT OFF"), QStringLiteral("SET DATEFORMAT dmy")};
    if (driver == QLatin1String("ORA"))
        return {QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'")};
    return {};
}

void TGnLibreLog::PrepararConexion(SDatabase* pDataBase)
{
    for (const QString& sentencia : SentenciasConexion(pDataBase->DriverName))
        pDataBase->ExecSQL(sentencia);
}

void TGnLibreLog::ConstruirSentencias(const QString& driver)
{
    FSqlAgregar = QStringLiteral("UPDATE GN_DLOGE SET TXT_ERRO = ") + ExpresionAgregar(driver) + kCondicionClave;
    FSqlContar = QStringLiteral("SELECT COUNT(*) FROM GN_DLOGE") + kCondicionClave;
    const bool oracle = driver == QLatin1String("ORA");
    FSqlInsertar = QStringLiteral("INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP,"
                                  " COD_USUA, COD_PROG, FEC_PROC, ")
                   + (oracle ? QStringLiteral("RMT_ERRO, ") : QString())
                   + QStringLiteral("RMT_THRD, TXT_ERRO) VALUES (:ACT_USUA, :ACT_HORA, 'A', :COD_EMPR,"
                                    " :RMT_LOGP, :COD_USUA, :COD_PROG, :FEC_PROC, ")
                   + (oracle ? QStringLiteral("0, ") : QString())
                   + QStringLiteral(":RMT_THRD, :TXT_ERRO)");
}

void TGnLibreLog::InicLog(const QString& pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID,
                          SDatabase* pDataBase, const QString& pStCodUsua, vx::TDateTime pDtFecProc,
                          const QString& /*pStSqlQbe*/, qint32 pInThreadID)
{
    gBoCacheLogErrores = false;
    // Rows still pending from an earlier cached log keep their own keys: they stay for the
    // next AplicarLogCache instead of being dropped.
    if (gStCodUsua.trimmed().isEmpty())
        gStCodUsua = pStCodUsua;
    gStCodProg = pStNomProg;
    gSmCodigoEmpresa = pSmCodigoEmpresa;
    gBoIndErro = false;
    PrepararListaLocal();

    DBGnLibre = pDataBase;
    SDatabase& base = BaseLog();
    PrepararConexion(&base);

    if (gStCodProg.trimmed().isEmpty())
        gStCodProg = NombreEjecutable();
    if (gStCodProg.trimmed().isEmpty())
        throw vx::EVxError(QStringLiteral("Error al iniciar Log de Errores: El código de programa no ha sido "
                                          "encontrado en el maestro de programas."));
    const vx::RowSet programa = base.AppServer()->Query(
        QStringLiteral("SELECT COD_PROG FROM GN_PROGR WHERE UPPER(COD_PROG) = UPPER(:COD_PROG)"),
        {{QStringLiteral("COD_PROG"), QMetaType::QString, gStCodProg.trimmed()}});
    gStCodProg = programa.rows.isEmpty() ? QString() : programa.rows.first().first().toString().trimmed();

    gDtFecProc = pDtFecProc;
    gInRmtLogP = pInSessionID;
    gInRmtThrd = pInThreadID;
    ConstruirSentencias(base.DriverName.toUpper());
}

void TGnLibreLog::InicLogCache(const QString& pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID,
                               SDatabase* pDataBase, const QString& pStCodUsua, vx::TDateTime pDtFecProc,
                               const QString& pStSqlQbe, qint32 pInThreadID)
{
    InicLog(pStNomProg, pSmCodigoEmpresa, pInSessionID, pDataBase, pStCodUsua, pDtFecProc, pStSqlQbe,
            pInThreadID);
    if (!FCache)
        FCache = std::make_unique<QList<FilaLog>>();
    gBoCacheLogErrores = true;
}

vx::SqlParams TGnLibreLog::ParametrosClave() const
{
    return {
        {QStringLiteral("COD_EMPR"), QMetaType::Short, gSmCodigoEmpresa},
        {QStringLiteral("RMT_LOGP"), QMetaType::Int, gInRmtLogP},
        {QStringLiteral("COD_USUA"), QMetaType::QString, gStCodUsua.trimmed().toUpper()},
        {QStringLiteral("COD_PROG"), QMetaType::QString, gStCodProg.trimmed().toUpper()},
        {QStringLiteral("RMT_THRD"), QMetaType::Int, gInRmtThrd},
    };
}

namespace {
vx::SqlParams ParametrosInsertar(const QString& usuario, vx::TDateTime hora, qint16 empresa, qint32 logp,
                                 const QString& programa, vx::TDateTime fecProc, qint32 hilo,
                                 const QString& texto)
{
    return {
        {QStringLiteral("ACT_USUA"), QMetaType::QString, usuario},
        {QStringLiteral("ACT_HORA"), QMetaType::QDateTime, vx::ToQDateTime(hora)},
        {QStringLiteral("COD_EMPR"), QMetaType::Short, empresa},
        {QStringLiteral("RMT_LOGP"), QMetaType::Int, logp},
        {QStringLiteral("COD_USUA"), QMetaType::QString, usuario},
        {QStringLiteral("COD_PROG"), QMetaType::QString, programa},
        {QStringLiteral("FEC_PROC"), QMetaType::QDateTime, vx::ToQDateTime(fecProc)},
        {QStringLiteral("RMT_THRD"), QMetaType::Int, hilo},
        {QStringLiteral("TXT_ERRO"), QMetaType::QString, texto},
    };
}
} // namespace

void TGnLibreLog::GrabarFilaDirecta(const QString& texto)
{
    try {
        SDatabase& base = BaseLog();
        vx::TAppServer& servidor = *base.AppServer();
        const vx::RowSet cuenta = servidor.Query(FSqlContar, ParametrosClave());
        const qint64 filas = cuenta.rows.isEmpty() ? 0 : cuenta.rows.first().first().toLongLong();
        if (filas == 0) {
            servidor.Execute(FSqlInsertar, ParametrosInsertar(gStCodUsua, vx::Now(), gSmCodigoEmpresa, gInRmtLogP,
                                                              gStCodProg, gDtFecProc, gInRmtThrd, Cortar(texto)));
            return;
        }
        vx::SqlParams parametros = ParametrosClave();
        const QString linea = LineaEnParametro(base.DriverName.toUpper()) ? QStringLiteral("\r\n") + texto : texto;
        parametros.append({QStringLiteral("TXT_ERRO"), QMetaType::QString, linea});
        servidor.Execute(FSqlAgregar, parametros);
    } catch (const std::exception& e) {
        throw vx::EDatabaseError(QStringLiteral("Error GrabarLog: ") + QString::fromUtf8(e.what()));
    }
}

void TGnLibreLog::GrabarFilaLog(const QString& pStTexto)
{
    // A null text would be stored as NULL, and NULL || line stays NULL: the row would
    // swallow every line logged after it.
    const QString texto = pStTexto.isNull() ? QStringLiteral("") : pStTexto;
    if (!gBoCacheLogErrores || !FCache) {
        GrabarFilaDirecta(texto);
        return;
    }
    FCache->append({gStCodUsua, vx::Now(), gSmCodigoEmpresa, gInRmtLogP, gStCodUsua, gStCodProg, gDtFecProc,
                    gInRmtThrd, Cortar(texto)});
    if (FCache->size() >= kFilasPorEscrituraCache)
        AplicarLogCache();
}

void TGnLibreLog::GrabarLog(const QVariant& pVaCodigo, const QString& pStMenErro)
{
    gBoIndErro = true;
    GrabarFilaLog(LineaConClave(pVaCodigo, LimpiarMensaje(pStMenErro)));
}

void TGnLibreLog::GrabarLogQ2(const QString& pStMenErro)
{
    gBoIndErro = true;
    GrabarFilaLog(LimpiarMensaje(pStMenErro));
}

int TGnLibreLog::FilasPendientesCache() const
{
    return FCache ? int(FCache->size()) : 0;
}

void TGnLibreLog::AplicarLogCache()
{
    if (!FCache || FCache->isEmpty() || !DBGnLibre)
        return;
    SDatabase& base = *DBGnLibre;
    try {
        if (base.InTransaction())
            base.Rollback();
        base.StartTransaction();
        vx::TAppServer& servidor = *base.AppServer();
        for (const FilaLog& fila : std::as_const(*FCache))
            servidor.Execute(FSqlInsertar, ParametrosInsertar(fila.actUsua, fila.actHora, fila.codEmpr, fila.rmtLogp,
                                                              fila.codProg, fila.fecProc, fila.rmtThrd, fila.txtErro));
        base.Commit();
        FCache->clear();
    } catch (const std::exception&) {
        // The rows stay pending for the next attempt.
        try {
            if (base.InTransaction())
                base.Rollback();
        } catch (const std::exception&) {
        }
    }
}

void TGnLibreLog::GrabarTitulo(const QString& pStMenErro)
{
    if (gTxArcErro && gTxArcErro->IsOpen())
        gTxArcErro->WriteLine(pStMenErro + QLatin1Char(' '));
}

void TGnLibreLog::CerrarLog(vx::TDateTime /*pDtHorInic*/, vx::TDateTime& pDtHorFina)
{
    pDtHorFina = vx::Now();
}

// ---------------------------------------------------------------------------- clean-up

void TGnLibreLog::EjecutarLimpieza(SDCOMConnection* pDcomCnction, const QVariantList& sentencia,
                                   const QString& prefijoError)
{
    if (!pDcomCnction)
        throw vx::EDatabaseError(prefijoError + QStringLiteral("no hay conexión con el servidor."));
    QVariant resultado;
    QString mensaje;
    if (pDcomCnction->AppServer()->EjecutarSQL(sentencia, resultado, mensaje) != 1)
        throw vx::EDatabaseError(prefijoError + mensaje);
}

void TGnLibreLog::LimpiarLogErrores(SDCOMConnection* pDcomCnction, qint16 pSmCodEmpr, qint32 pInSessionID,
                                    const QString& pStCodUsua, const QString& pStCodProg)
{
    const QString condicion = QStringLiteral(" WHERE COD_EMPR = :COD_EMPR AND RMT_LOGP = :RMT_LOGP"
                                             " AND UPPER(RTRIM(COD_USUA)) = :COD_USUA"
                                             " AND UPPER(RTRIM(COD_PROG)) = :COD_PROG");
    const QVariantList valores{pSmCodEmpr, pInSessionID, pStCodUsua.trimmed().toUpper(),
                               pStCodProg.trimmed().toUpper()};
    EjecutarLimpieza(pDcomCnction, QVariantList{QStringLiteral("DELETE FROM GN_DLOGE") + condicion} + valores,
                     QStringLiteral("Error al Borrar el Detalle del Log de Errores: "));
    EjecutarLimpieza(pDcomCnction, QVariantList{QStringLiteral("DELETE FROM GN_LOGPR") + condicion} + valores,
                     QStringLiteral("Error al Borrar el Log de Errores: "));
}

void TGnLibreLog::LimpiarRegistroProc(SDCOMConnection* pDcomCnction, qint16 pSmCodEmpr, qint32 pInSessionID,
                                      const QString& pStCodUsua, const QString& pStCodProg)
{
    const QString sentencia = QStringLiteral("DELETE FROM GN_RGPRO WHERE COD_EMPR = :COD_EMPR AND RMT_IPRO = :RMT_IPRO"
                                             " AND UPPER(COD_USUA) = UPPER(:COD_USUA)"
                                             " AND UPPER(COD_PROG) = UPPER(:COD_PROG)");
    EjecutarLimpieza(pDcomCnction, QVariantList{sentencia, pSmCodEmpr, pInSessionID, pStCodUsua, pStCodProg},
                     QStringLiteral("Error al Borrar el Registro del Proceso: "));
}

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

qint16 TGnLibreLog::VersionMSSQL() const
{
    const vx::TIniFile ini(QStringLiteral("C:\\Vexora\\Version\\Textos.ini"));
    int version = 0;
    if (!vx::TryStrToInt(ini.ReadString(QStringLiteral("VERSION"), QStringLiteral("MSSQL"), QString()), version))
        return 65;
    return static_cast<qint16>(version);
}
