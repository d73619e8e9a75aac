#include "library/UGnLibre_Secuencias.h"

#include "data/SDatabase.h"
#include "library/UGnLibre_Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

constexpr int kMaximoSecuencia = 99999;
constexpr int kMaximoSorteos = 1000;
constexpr int kIntentosContador = 5;

QString NombreEjecutable()
{
    QString nombre = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (nombre.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        nombre.chop(4);
    return nombre;
}

bool Existe(const QString& nombre)
{
    return QFileInfo::exists(vx::MapPath(nombre));
}

// Opens for writing without truncating, and closes again.
bool SePuedeEscribir(const QString& nombre)
{
    QFile archivo(vx::MapPath(nombre));
    const bool abierto = archivo.open(QIODevice::WriteOnly | QIODevice::Append);
    archivo.close();
    return abierto;
}

// One transaction that holds the counter row until it ends: BEGIN IMMEDIATE on SQLite (the
// database's write lock is taken at once), a plain transaction plus SELECT ... FOR UPDATE
// elsewhere. Rolls back unless committed.
class TransaccionContador
{
public:
    explicit TransaccionContador(vx::TAppServer& servidor)
        : m_servidor(servidor), m_inmediata(!servidor.Dialect().LocksRowsForUpdate() && !servidor.InTransaction())
    {
        if (m_inmediata)
            m_servidor.Execute(QStringLiteral("BEGIN IMMEDIATE"));
        else
            m_servidor.BeginTransaction();
    }
    ~TransaccionContador()
    {
        if (m_terminada)
            return;
        try {
            if (m_inmediata)
                m_servidor.Execute(QStringLiteral("ROLLBACK"));
            else
                m_servidor.RollbackTransaction();
        } catch (const std::exception&) {
        }
    }
    void Commit()
    {
        if (m_inmediata)
            m_servidor.Execute(QStringLiteral("COMMIT"));
        else
            m_servidor.CommitTransaction();
        m_terminada = true;
    }
    TransaccionContador(const TransaccionContador&) = delete;
    TransaccionContador& operator=(const TransaccionContador&) = delete;

private:
    vx::TAppServer& m_servidor;
    bool m_inmediata;
    bool m_terminada = false;
};

} // namespace

TGnLibreSecuencias::TGnLibreSecuencias() = default;
TGnLibreSecuencias::~TGnLibreSecuencias() = default;

TGnLibreLog& TGnLibreSecuencias::Log()
{
    auto* log = dynamic_cast<TGnLibreLog*>(this);
    if (!log)
        throw vx::EVxError(QStringLiteral("Las secuencias necesitan el log de la librería general."));
    return *log;
}

void TGnLibreSecuencias::ValidarIdentificador(const QString& nombre)
{
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!identificador.match(nombre).hasMatch())
        throw vx::EVxError(QStringLiteral("Nombre de tabla o columna no válido: \"%1\"").arg(nombre));
}

// ---------------------------------------------------------------------------- counters

qint32 TGnLibreSecuencias::SiguienteNumero(vx::TAppServer& servidor, qint16 empresa, const QString& tabla,
                                           const QString& columna)
{
    const QString nombreTabla = tabla.toUpper();
    const vx::SqlParams clave{
        {QStringLiteral("COD_EMPR"), QMetaType::Short, empresa},
        {QStringLiteral("NOM_TABL"), QMetaType::QString, nombreTabla},
    };
    TransaccionContador transaccion(servidor);
    const vx::RowSet contador = servidor.Query(
        QStringLiteral("SELECT RMT_MAXI FROM GN_CORMT WHERE COD_EMPR = :COD_EMPR AND UPPER(NOM_TABL) = :NOM_TABL")
            + servidor.Dialect().ForUpdate(),
        clave);
    const vx::RowSet mayor = servidor.Query(
        QStringLiteral("SELECT MAX(%1) FROM %2 WHERE COD_EMPR = :COD_EMPR").arg(columna, tabla),
        {{QStringLiteral("COD_EMPR"), QMetaType::Short, empresa}});
    const qint64 mayorTabla = mayor.rows.isEmpty() ? 0 : mayor.rows.first().first().toLongLong();

    const bool hayContador = !contador.rows.isEmpty();
    const bool contadorConValor = hayContador && !contador.rows.first().first().isNull();
    const qint64 base = contadorConValor ? std::max(contador.rows.first().first().toLongLong(), mayorTabla)
                                         : mayorTabla;
    const qint32 numero = static_cast<qint32>(base + 1);

    vx::SqlParams valores = clave;
    valores.append({QStringLiteral("RMT_MAXI"), QMetaType::Int, numero});
    if (hayContador) {
        // A counter row without a value is given one (inserting would repeat its key).
        servidor.Execute(QStringLiteral("UPDATE GN_CORMT SET RMT_MAXI = :RMT_MAXI"
                                        " WHERE COD_EMPR = :COD_EMPR AND UPPER(NOM_TABL) = :NOM_TABL"),
                         valores);
    } else {
        servidor.Execute(QStringLiteral("INSERT INTO GN_CORMT (COD_EMPR, NOM_TABL, RMT_MAXI)"
                                        " VALUES (:COD_EMPR, :NOM_TABL, :RMT_MAXI)"),
                         valores);
    }
    transaccion.Commit();
    return numero;
}

qint32 TGnLibreSecuencias::GenerarRMT(const QVariantList& pDataIn)
{
    if (pDataIn.size() < 3)
        throw vx::EVxError(QStringLiteral("GenerarRMT: se esperan empresa, tabla y columna."));
    const qint16 empresa = static_cast<qint16>(pDataIn.at(0).toInt());
    const QString tabla = pDataIn.at(1).toString().trimmed();
    const QString columna = pDataIn.at(2).toString().trimmed();
    ValidarIdentificador(tabla);
    ValidarIdentificador(columna);

    SDatabase* base = Log().DBGnLibre;
    if (!base)
        throw vx::EDatabaseError(QStringLiteral("GenerarRMT: la librería general no tiene una base de datos asignada."));
    vx::TAppServer& servidor = *base->AppServer();
    // Two processes creating the same counter row at once: the loser's insert is refused
    // by the key and it reads the winner's row on the next attempt.
    for (int intento = 1;; ++intento) {
        try {
            return SiguienteNumero(servidor, empresa, tabla, columna);
        } catch (const vx::EDatabaseError&) {
            if (intento >= kIntentosContador)
                throw;
        }
    }
}

// ---------------------------------------------------------------------------- file names

bool TGnLibreSecuencias::ArchivoenUso(const QString& pStFileName)
{
    const QString ruta = vx::MapPath(pStFileName);
    if (!QFileInfo::exists(ruta))
        return false;
    QFile archivo(ruta);
    const bool abierto = archivo.open(QIODevice::ReadWrite);
    archivo.close();
    return !abierto;
}

QString TGnLibreSecuencias::GenerarSecuenciaArchivo(const QString& pStFileName, bool pBoUseExist)
{
    const qsizetype separador = std::max(pStFileName.lastIndexOf(u'\\'), pStFileName.lastIndexOf(u'/'));
    const QString carpeta = pStFileName.left(separador + 1);
    const QString archivo = pStFileName.mid(separador + 1);
    const qsizetype punto = archivo.lastIndexOf(u'.');
    const QString base = punto < 0 ? archivo : archivo.left(punto);
    const QString extension = punto < 0 ? QString() : archivo.mid(punto);

    for (int secuencia = 1; secuencia <= kMaximoSecuencia; ++secuencia) {
        const QString candidato = carpeta + base + QStringLiteral("_") + QString::asprintf("%.3d", secuencia) + extension;
        if (!Existe(candidato) || (pBoUseExist && !ArchivoenUso(candidato)))
            return candidato;
    }
    throw vx::EVxError(QStringLiteral("No hay un nombre libre para el archivo %1").arg(pStFileName));
}

QString TGnLibreSecuencias::GenerarSecuenciaArchivo(const QString& pStFileName, const QString& pStFileExt,
                                                    QString& pStArchivoError)
{
    for (int sorteo = 0; sorteo < kMaximoSorteos; ++sorteo) {
        const int numero = QRandomGenerator::global()->bounded(100);
        const QString candidato = pStFileName + vx::FormatFloat(QStringLiteral("00#"), numero) + QStringLiteral(".")
                                  + pStFileExt;
        if (!Existe(candidato) || SePuedeEscribir(candidato))
            return candidato;
    }
    pStArchivoError = QStringLiteral("No hay un archivo libre que se pueda escribir para %1").arg(pStFileName);
    return QString();
}

// ---------------------------------------------------------------------------- flags

void TGnLibreSecuencias::InicBanderas(const QString& pStArchivoBanderas, SDatabase* pDataBase,
                                      const QString& pStCodUsua, vx::TDateTime pDtFecProc)
{
    TGnLibreLog& log = Log();
    vx::EnsureParentFolder(pStArchivoBanderas);
    log.DBGnLibre = pDataBase;
    if (log.gStCodProg.trimmed().isEmpty())
        log.gStCodProg = NombreEjecutable();
    if (log.gStCodUsua.trimmed().isEmpty())
        log.gStCodUsua = pStCodUsua;
    log.gDtFecProc = pDtFecProc;
    gDataIB = QVariantList{log.gSmCodigoEmpresa, QStringLiteral("GN_DLOGF"), QStringLiteral("RMT_FLAG")};
    FArchivoBanderas = std::make_unique<vx::TVxTextWriter>();
    FArchivoBanderas->Append(pStArchivoBanderas);
}

void TGnLibreSecuencias::GenerarBandera(const QString& pStMenBand)
{
    TGnLibreLog& log = Log();
    if (!FArchivoBanderas || !log.DBGnLibre)
        throw vx::EVxError(QStringLiteral("Las banderas del proceso no han sido iniciadas."));
    FArchivoBanderas->WriteLine(pStMenBand);
    const qint32 bandera = GenerarRMT(gDataIB);
    log.DBGnLibre->ExecSQL(
        QStringLiteral("INSERT INTO GN_DLOGF (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG,"
                       " FEC_PROC, RMT_FLAG, TXT_FLAG) VALUES (:ACT_USUA, :ACT_HORA, 'A', :COD_EMPR, :RMT_LOGP,"
                       " :COD_USUA, :COD_PROG, :FEC_PROC, :RMT_FLAG, :TXT_FLAG)"),
        {
            {QStringLiteral("ACT_USUA"), QMetaType::QString, log.gStCodUsua},
            {QStringLiteral("ACT_HORA"), QMetaType::QDateTime, vx::ToQDateTime(vx::Now())},
            {QStringLiteral("COD_EMPR"), QMetaType::Short, log.gSmCodigoEmpresa},
            {QStringLiteral("RMT_LOGP"), QMetaType::Int, log.gInRmtLogP},
            {QStringLiteral("COD_USUA"), QMetaType::QString, log.gStCodUsua},
            {QStringLiteral("COD_PROG"), QMetaType::QString, log.gStCodProg},
            {QStringLiteral("FEC_PROC"), QMetaType::QDateTime, vx::ToQDateTime(log.gDtFecProc)},
            {QStringLiteral("RMT_FLAG"), QMetaType::Int, bandera},
            {QStringLiteral("TXT_FLAG"), QMetaType::QString, pStMenBand},
        });
}

void TGnLibreSecuencias::CerrarBanderas(vx::TDateTime /*pDtHorInic*/, vx::TDateTime /*pDtHorFina*/)
{
    if (FArchivoBanderas && FArchivoBanderas->IsOpen())
        FArchivoBanderas->Close();
    FArchivoBanderas.reset();
}
