// The late-bound methods of the server object and its named server functions.

#include "server/VxAppServer.h"

#include "server/VxAppServer_p.h"

namespace vx {

namespace {

// Names of a political division. A provider of this name in the catalogue replaces the
// statement below; it returns one row with the department, municipality and locality
// names (null where a code is not given or not found).
const QString kLocalizacionProvider = QStringLiteral("SrvLocalizacion");

ProviderDef LocalizacionDefault()
{
    ProviderDef def;
    def.name = kLocalizacionProvider;
    def.sql = QStringLiteral(
        "SELECT (SELECT NOM_DPTO FROM GN_DEPTO WHERE COD_PAIS = :P_COD_PAIS AND COD_DPTO = :P_COD_DPTO) AS NOM_DPTO,"
        " (SELECT NOM_MPIO FROM GN_MUNIC WHERE COD_PAIS = :P_COD_PAIS AND COD_DPTO = :P_COD_DPTO"
        " AND COD_MPIO = :P_COD_MPIO) AS NOM_MPIO,"
        " (SELECT NOM_LOCA FROM GN_LOCAL WHERE COD_PAIS = :P_COD_PAIS AND COD_DPTO = :P_COD_DPTO"
        " AND COD_MPIO = :P_COD_MPIO AND COD_LOCA = :P_COD_LOCA) AS NOM_LOCA");
    def.params = {{QStringLiteral("P_COD_PAIS"), QMetaType::Int},
                  {QStringLiteral("P_COD_DPTO"), QMetaType::Int},
                  {QStringLiteral("P_COD_MPIO"), QMetaType::Int},
                  {QStringLiteral("P_COD_LOCA"), QMetaType::Int}};
    return def;
}

bool IsBlank(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// entrada: country, department, municipality, locality. A code left blank gives an empty
// name; a code given but not found fails.
int Localizacion(TAppServer& server, const QVariantList& entrada, QVariantList& salida, QString& mensaje)
{
    static const char* const levels[] = {"departamento", "municipio", "localidad"};
    QVariantList codes = entrada;
    while (codes.size() < 4)
        codes << QVariant();
    salida = QVariantList{QVariant(), QString(), QString(), QString()};
    if (IsBlank(codes[0]) || IsBlank(codes[1]))
        return 1;
    if (!server.FindProvider(kLocalizacionProvider))
        server.RegisterProvider(LocalizacionDefault());
    const ProviderDef& def = server.Provider(kLocalizacionProvider);
    SqlParams params;
    for (int i = 0; i < def.params.size() && i < 4; ++i)
        params << SqlParam{def.params[i].name, def.params[i].type, IsBlank(codes[i]) ? QVariant() : codes[i]};
    const RowSet rows = server.OpenProvider(kLocalizacionProvider, params);
    for (int level = 0; level < 3; ++level) {
        if (IsBlank(codes[level + 1]))
            break;
        const QVariant name = rows.rows.isEmpty() ? QVariant() : rows.rows.first().value(level);
        if (name.isNull()) {
            mensaje = QStringLiteral("No existe el %1 %2 (país %3, código %4).")
                          .arg(QLatin1String(levels[level]), codes[level + 1].toString(), codes[0].toString(),
                               QStringList{codes[1].toString(), codes[2].toString(), codes[3].toString()}
                                   .mid(0, level + 1).join(QLatin1Char('-')));
            return 0;
        }
        salida[level + 1] = name.toString().trimmed();
    }
    return 1;
}

} // namespace

void TAppServer::Impl::RegisterBuiltinFunctions(TAppServer& server)
{
    Q_UNUSED(server);
    functions.insert(QStringLiteral("LOCALIZACION"), &Localizacion);
}

void TAppServer::RegisterFunction(const QString& nombre, ServerFunction function)
{
    d->functions.insert(nombre.toUpper(), std::move(function));
}

int TAppServer::EjecutarSQL(const QVariantList& sentencia, QVariant& resultado, QString& mensaje)
{
    try {
        if (sentencia.isEmpty() || sentencia.first().toString().trimmed().isEmpty())
            throw EDatabaseError(QStringLiteral("No se recibió la sentencia a ejecutar."));
        const QString sql = sentencia.first().toString();
        const QStringList names = StatementParamNames(Dialect().Expand(sql));
        if (names.size() != sentencia.size() - 1)
            throw EDatabaseError(QStringLiteral("La sentencia tiene %1 parámetros y se recibieron %2 valores.")
                                     .arg(names.size())
                                     .arg(sentencia.size() - 1));
        SqlParams params;
        for (int i = 0; i < names.size(); ++i)
            params << SqlParam{names[i], QMetaType::UnknownType, sentencia[i + 1]};
        // On PostgreSQL a failed statement spoils the open transaction: a savepoint keeps a
        // refused statement from taking the caller's other changes with it.
        const bool savepoint = InTransaction() && Dialect().FailedStatementAbortsTransaction();
        if (savepoint)
            Execute(QStringLiteral("SAVEPOINT vx_sql"));
        try {
            QSqlQuery& query = d->Run(sql, params);
            if (query.isSelect()) {
                const RowSet rows = ReadRows(query, *d->dialect);
                QVariantList list;
                for (const QVariantList& row : rows.rows)
                    list << QVariant(row);
                resultado = list;
            } else {
                resultado = query.numRowsAffected();
            }
            query.finish();
        } catch (const EVxError&) {
            if (savepoint)
                Execute(QStringLiteral("ROLLBACK TO SAVEPOINT vx_sql"));
            throw;
        }
        if (savepoint)
            Execute(QStringLiteral("RELEASE SAVEPOINT vx_sql"));
        mensaje.clear();
        return 1;
    } catch (const EVxError& e) {
        mensaje = e.message();
        return 0;
    }
}

TDateTime TAppServer::BuscarFechaServidor()
{
    const RowSet rows = Query(QStringLiteral("SELECT ") + Dialect().CurrentTimestamp() + QStringLiteral(" AS AHORA"));
    const QVariant now = rows.rows.value(0).value(0);
    if (now.typeId() == QMetaType::QDateTime)
        return FromQDateTime(now.toDateTime());
    throw EDatabaseError(QStringLiteral("El servidor no devolvió su fecha y hora: %1").arg(now.toString()));
}

int TAppServer::ExecRemoteFunction(const QString& nombre, const QVariantList& entrada, QVariantList& salida,
                                   QString& mensaje)
{
    const auto it = d->functions.constFind(nombre.trimmed().toUpper());
    if (it == d->functions.constEnd()) {
        mensaje = QStringLiteral("La función «%1» no existe en el servidor de aplicaciones.").arg(nombre);
        return 0;
    }
    try {
        mensaje.clear();
        return it.value()(*this, entrada, salida, mensaje);
    } catch (const EVxError& e) {
        mensaje = e.message();
        return 0;
    }
}

int TAppServer::DiviPol(const QVariantList& codigos, QVariantList& nombres, QString& mensaje)
{
    return ExecRemoteFunction(QStringLiteral("Localizacion"), codigos, nombres, mensaje);
}

} // namespace vx
