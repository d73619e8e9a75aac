/*
 * Checks what was chosen for a run and turns it into the request the engine receives. The static
 * tables translate types and payroll letters, the Validar methods each compare one part of the
 * choice with the catalog or with fixed rules, and Pedido calls them all before it copies a single
 * field. A failed check throws, so a caller gets either a complete request or an exception. The
 * free functions at the end read companies, items, groups and employee counts from the datasets.
 * Items and their order come from Catalogo, which has to be filled before validating.
 */
#include "run/USesionCorrida.h"

#include "engine/DMgEngin.h"
#include "frontend/genmg/DNmGenmg.h"
#include "host/data/SClientDataSet.h"
#include "host/data/SDCOMConnection.h"
#include "server/VxAppServer.h"

namespace {

// The position of a letter here is also the index of its caption in kNombresNomina, and Pedido
// writes the chosen letters in this order. Adding or moving a letter means changing both lists
// alike.
const QString kLetras = QStringLiteral("NEACPXVD");

// Captions of the payroll boxes, in the order of kLetras.
const QStringList kNombresNomina = {QStringLiteral("Normal"),      QStringLiteral("Extranómina"),
                                    QStringLiteral("Adicional"),   QStringLiteral("CTS"),
                                    QStringLiteral("Gratifica..."), QStringLiteral("Grati. Extral."),
                                    QStringLiteral("Vacaciones"),  QStringLiteral("Definitiva")};

// Every refusal in this file leaves through here as an exception, so a check can go on after its
// "if" without an else.
[[noreturn]] void Rechazar(const QString& mensaje)
{
    throw vx::EVxError(mensaje);
}

bool EsSunat(const QString& tipo)
{
    return tipo == QLatin1String("SUNAT");
}

} // namespace

const QStringList& TSesionCorrida::NombresTipos()
{
    static const QStringList nombres = {QStringLiteral("BANCOS"), QStringLiteral("CTS"), QStringLiteral("AFP.Net"),
                                        QStringLiteral("SUNAT")};
    return nombres;
}

// Paired by index with NombresTipos: position 1 is "AFC" here and "CTS" there. Both lists must
// keep the same length and order, as CodigoTipo and NombreTipo index one with a position found in
// the other.
const QStringList& TSesionCorrida::CodigosTipos()
{
    static const QStringList codigos = {QStringLiteral("BAN"), QStringLiteral("AFC"), QStringLiteral("AFP"),
                                        QStringLiteral("SUNAT")};
    return codigos;
}

// Accepts a code or a name in any letter case and gives the code: "cts" matches the name at
// position 1 and returns "AFC". An unknown or empty text gives an empty string.
QString TSesionCorrida::CodigoTipo(const QString& pStTipo)
{
    for (int i = 0; i < CodigosTipos().size(); ++i)
        if (pStTipo.compare(CodigosTipos().at(i), Qt::CaseInsensitive) == 0
            || pStTipo.compare(NombresTipos().at(i), Qt::CaseInsensitive) == 0)
            return CodigosTipos().at(i);
    return QString();
}

QString TSesionCorrida::NombreTipo(const QString& pStCodigo)
{
    const qsizetype i = CodigosTipos().indexOf(CodigoTipo(pStCodigo));
    // An unknown type comes back as it was written, so error messages can still show it.
    return i < 0 ? pStCodigo : NombresTipos().at(i);
}

const QString& TSesionCorrida::LetrasNomina()
{
    return kLetras;
}

QString TSesionCorrida::NombreNomina(QChar pLetra)
{
    const qsizetype i = kLetras.indexOf(pLetra);
    return i < 0 ? QString() : kNombresNomina.at(i);
}

// SUNAT takes no payroll letter, "AFC" takes only C, and the other types take every known letter
// except C. The comparison is with the exact code, so pStTipo should have gone through CodigoTipo.
bool TSesionCorrida::NominaPermitida(const QString& pStTipo, QChar pLetra)
{
    if (EsSunat(pStTipo) || !kLetras.contains(pLetra))
        return false;
    const bool esCts = pLetra == QLatin1Char('C');
    return pStTipo == QLatin1String("AFC") ? esCts : !esCts;
}

QString TSesionCorrida::NominasPorOmision(const QString& pStTipo)
{
    if (EsSunat(pStTipo))
        return QString();
    return pStTipo == QLatin1String("AFC") ? QStringLiteral("C") : QStringLiteral("N");
}

QString TSesionCorrida::MascaraDeDigitos(int pInDigitos)
{
    // Zero or a negative count gives an empty mask, never a string of negative length.
    return pInDigitos > 0 ? QString(pInDigitos, QLatin1Char('0')) : QString();
}

bool TSesionCorrida::PideParametrosSunat(int pInEstructura)
{
    // These are the same three structures whose answers ResponderParametrosSunat handles; the two
    // have to change together.
    return pInEstructura == 11 || pInEstructura == 12 || pInEstructura == 22;
}

void TSesionCorrida::ValidarEmpresa() const
{
    if (Catalogo.Empresas.isEmpty())
        Rechazar(QStringLiteral("La base de datos no tiene empresas."));
    // The catalog holds company codes as text, hence the conversion before the search.
    if (!Catalogo.Empresas.contains(QString::number(Empresa)))
        Rechazar(QStringLiteral("La empresa %1 no existe.").arg(Empresa));
}

void TSesionCorrida::ValidarItems() const
{
    if (Items.isEmpty())
        Rechazar(QStringLiteral("No Existe Selección de Magnéticos para proceso."));
    // Refuses an empty catalog first; otherwise the message below would offer an empty list of
    // choices.
    ExigirItemsDelTipo();
    QStringList disponibles;
    for (const TItemCorrida& item : Catalogo.Items)
        disponibles << item.Codigo;
    // The comparison is by text: an item "07" is not found when the catalog says "7".
    for (const QString& item : Items)
        if (!disponibles.contains(item))
            Rechazar(QStringLiteral("El magnético \"%1\" no está en la lista de %2 (hay: %3).")
                         .arg(item, NombreTipo(Tipo), disponibles.join(QStringLiteral(", "))));
}

void TSesionCorrida::ValidarNominas() const
{
    if (EsSunat(Tipo))
        return;
    // Wrong letters are reported before missing ones. An empty Nominas skips this loop and is
    // caught by the check after it.
    for (const QChar letra : Nominas)
        if (!NominaPermitida(Tipo, letra))
            Rechazar(QStringLiteral("El tipo de nómina %1 (%2) no se puede elegir para %3.")
                         .arg(letra)
                         .arg(NombreNomina(letra), NombreTipo(Tipo)));
    if (Nominas.isEmpty())
        Rechazar(QStringLiteral("Debe Seleccionar Al Menos Un Tipo de Nómina."));
}

void TSesionCorrida::ValidarPeriodo() const
{
    // Zero is the mark of a date not entered, so both dates are tested before being compared.
    // Equal dates pass: a period may be a single day.
    if (FecInic == 0)
        Rechazar(QStringLiteral("No se ha ingresado la fecha inicial del periodo"));
    if (FecFina == 0)
        Rechazar(QStringLiteral("No se ha ingresado la fecha final del periodo"));
    if (FecFina < FecInic)
        Rechazar(TDtmNmGenmg::ErrorPeriodoInvertido());
}

void TSesionCorrida::ValidarGrupo() const
{
    // Empty and "0" both mean "no group" and need no entry in the catalog; Pedido turns "0" into
    // an empty group.
    if (Grupo.isEmpty() || Grupo == QLatin1String("0"))
        return;
    if (!Catalogo.Grupos.contains(Grupo))
        Rechazar(QStringLiteral("El grupo de prototipos %1 no existe.").arg(Grupo));
}

void TSesionCorrida::ValidarSeleccion() const
{
    // No selection dataset at all is accepted, and Pedido then sends the Empleados list. One that
    // is present must be open and hold at least one row.
    if (Seleccion && (!Seleccion->Active() || Seleccion->IsEmpty()))
        Rechazar(QStringLiteral("Debe Seleccionar Empleados Antes de Continuar"));
}

void TSesionCorrida::ExigirItemsDelTipo() const
{
    if (Catalogo.Items.isEmpty())
        Rechazar(QStringLiteral("La empresa no tiene magnéticos de tipo %1.").arg(NombreTipo(Tipo)));
}

void TSesionCorrida::ElegirTodosLosItems()
{
    // Throws before Items is cleared, so a refusal leaves the earlier choice untouched.
    ExigirItemsDelTipo();
    Items.clear();
    for (const TItemCorrida& item : Catalogo.Items)
        Items << item.Codigo;
}

// Walks the catalog and not Items, so outputs follow the catalog whatever order they were chosen
// in, and a code repeated in either list comes out once. With catalog 3, 5, 9 and Items 9, 3, 9
// the result is 3, 9.
QStringList TSesionCorrida::ItemsEnOrden() const
{
    QStringList orden;
    for (const TItemCorrida& item : Catalogo.Items)
        if (Items.contains(item.Codigo) && !orden.contains(item.Codigo))
            orden << item.Codigo;
    return orden;
}

bool TSesionCorrida::HayParametrosSunat() const
{
    if (!EsSunat(Tipo))
        return false;
    for (const QString& item : Items)
        if (PideParametrosSunat(item.toInt()))
            return true;
    return false;
}

// Lists a company's provisions of one type. ResponderParametrosSunat wraps this same text as a
// subquery, so it must stay a plain SELECT that exposes COD_PROV and keeps both parameter names.
const QString& TSesionCorrida::SentenciaProvisiones()
{
    static const QString sentencia = QStringLiteral(
        "Select COD_PROV, NOM_PROV from NM_BEPRO WHERE COD_EMPR = :P_COD_EMPR AND TIP_PROV = :P_TIP_PROV");
    return sentencia;
}

void TSesionCorrida::ResponderParametrosSunat(SClientDataSet& pCatalogo, vx::TAppServer& pServidor,
                                              const QString& pStReporte11, const QString& pStReporte12,
                                              const QString& pStProvision)
{
    // An answer counts only when its structure is among the chosen items and the open catalog
    // gives it a name. Otherwise the answer is ignored without an error, and the default stays.
    const auto habilitada = [&](int estructura) {
        return Items.contains(QString::number(estructura)) && pCatalogo.Active()
               && !pCatalogo.Lookup(QStringLiteral("COD_DAIM"), {estructura}, QStringLiteral("NOM_DAIM")).isNull();
    };
    // Back to the defaults first, so an answer from an earlier call cannot remain when this one
    // leaves it out or it does not apply.
    CodigoReporte11 = QStringLiteral("1");
    OpcionReporte12 = 0;
    Provision = QVariant();
    if (!pStReporte11.isEmpty() && habilitada(11)) {
        if (pStReporte11 != QLatin1String("1") && pStReporte11 != QLatin1String("2") && pStReporte11 != QLatin1String("3"))
            Rechazar(QStringLiteral("El reporte \"%1\" de la estructura 11 no existe: se elige entre 1, 2 y 3.")
                         .arg(pStReporte11));
        CodigoReporte11 = pStReporte11;
    }
    if (!pStReporte12.isEmpty() && habilitada(12)) {
        if (pStReporte12 != QLatin1String("0") && pStReporte12 != QLatin1String("1"))
            Rechazar(QStringLiteral("La opción \"%1\" de la estructura 12 no existe: se elige entre 0 y 1.")
                         .arg(pStReporte12));
        OpcionReporte12 = pStReporte12.toInt();
    }
    if (!pStProvision.isEmpty() && habilitada(22)) {
        // Filters the provision list itself by the code given, so what is accepted is exactly what
        // the list would show for this company. No row back means the code is not in it.
        const vx::RowSet provisiones = pServidor.Query(
            QStringLiteral("SELECT P.COD_PROV FROM (%1) P WHERE P.COD_PROV = :P_COD_PROV").arg(SentenciaProvisiones()),
            {{QStringLiteral("P_COD_EMPR"), QMetaType::Int, Empresa},
             {QStringLiteral("P_TIP_PROV"), QMetaType::QString, QStringLiteral("P")},
             {QStringLiteral("P_COD_PROV"), QMetaType::Int, pStProvision.toInt()}});
        if (provisiones.rows.isEmpty())
            Rechazar(QStringLiteral("La provisión %1 no está en la lista de provisiones de la empresa %2.")
                         .arg(pStProvision)
                         .arg(Empresa));
        Provision = pStProvision.toInt();
    }
}

TPedidoCorrida TSesionCorrida::Pedido() const
{
    // Tipo must already be the exact code: "cts" resolves to "AFC", differs from itself and is
    // refused. The empty test is needed because CodigoTipo gives an empty string for an empty
    // type, and the two would match.
    if (CodigoTipo(Tipo) != Tipo || Tipo.isEmpty())
        Rechazar(QStringLiteral("Tipo de magnético desconocido: \"%1\".").arg(Tipo));
    // The first check that fails decides the message. ValidarItems and the later ones have no
    // effect on the session, so Pedido can be called again after a correction.
    ValidarEmpresa();
    ValidarGrupo();
    ValidarItems();
    ValidarNominas();
    ValidarPeriodo();
    ValidarSeleccion();

    TPedidoCorrida p;
    p.Empresa = Empresa;
    p.Tipo = Tipo;
    p.Usuario = Usuario;
    // An item without an entry in Rutas gets an empty path.
    for (const QString& codigo : ItemsEnOrden())
        p.Salidas.append({codigo.toInt(), Rutas.value(codigo)});
    p.FecInic = FecInic;
    p.FecFina = FecFina;
    p.FntData = FntData;
    // The selection dataset wins over the list: when there is one, Empleados goes out empty so
    // that the request never carries two sources of employees.
    p.Seleccion.Abierta = Seleccion;
    p.Seleccion.Empleados = Seleccion ? QList<qint64>() : Empleados;
    // Anything other than "P" is sent as "T", the same rule ItemsDelTipo uses to list the
    // structures.
    p.Sunat.Proceso = Proceso == QLatin1String("P") ? QStringLiteral("P") : QStringLiteral("T");
    p.Sunat.CodigoReporte11 = CodigoReporte11.isEmpty() ? QStringLiteral("1") : CodigoReporte11;
    p.Sunat.OpcionReporte12 = OpcionReporte12;
    p.Sunat.Provision = Provision;
    p.MascaraIdentificacion = MascaraIdentificacion;
    // A SUNAT request leaves these fields at their defaults, even when the session still holds
    // values from another type.
    if (!EsSunat(Tipo)) {
        p.FecApli = FecApli;
        // Going through kLetras puts the letters in its fixed order and drops repeats: "VNN"
        // becomes "NV".
        for (const QChar letra : kLetras)
            if (Nominas.contains(letra))
                p.Nominas += letra;
        p.SecEmpl = SecEmpl;
        p.GrupoPrototipos = Grupo == QLatin1String("0") ? QString() : Grupo;
    }
    return p;
}

// --- The catalog --------------------------------------------------------------------------

QStringList EmpresasDeLaBase(vx::TAppServer& pServidor)
{
    QStringList empresas;
    for (const QVariantList& fila : pServidor.Query(QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE ORDER BY COD_EMPR")).rows)
        empresas << fila.at(0).toString();
    return empresas;
}

// Gives the items to choose from by one of two routes: SUNAT structures come from a local dataset
// and are filtered here, while the definitions of other types come from the engine's own dataset
// with a statement built for the type.
QList<TItemCorrida> ItemsDelTipo(TDtmMgEngine& pEngine, SDCOMConnection* pConexion, int pInEmpresa, const QString& pStTipo,
                                 const QString& pStProceso)
{
    QList<TItemCorrida> items;
    if (EsSunat(pStTipo)) {
        SClientDataSet estructuras;
        estructuras.ProviderName = QStringLiteral("SPrvdrNmMdape");
        estructuras.RemoteServer = pConexion;
        estructuras.ParamByName(QStringLiteral("P_COD_EMPR"))->SetAsSmallInt(short(pInEmpresa));
        estructuras.Open();
        // A structure is listed only if GEN_AIMP is "S" and its INP_AIMP equals this process, so
        // "P" and "T" give separate lists.
        const QString proceso = pStProceso == QLatin1String("P") ? QStringLiteral("P") : QStringLiteral("T");
        for (estructuras.First(); !estructuras.Eof(); estructuras.Next()) {
            if (estructuras.FieldByName(QStringLiteral("GEN_AIMP"))->AsString() != QLatin1String("S")
                || estructuras.FieldByName(QStringLiteral("INP_AIMP"))->AsString() != proceso)
                continue;
            items.append({estructuras.FieldByName(QStringLiteral("COD_DAIM"))->AsString(),
                          estructuras.FieldByName(QStringLiteral("NOM_DAIM"))->AsString()});
        }
        return items;
    }
    // This is the engine's shared dataset, not a copy. It stays open on the definitions of the
    // type asked for, so a call for another type replaces what its other users see. It is closed
    // before its statement and parameters change.
    SClientDataSet& definiciones = *pEngine.QryNmCaban;
    definiciones.Close();
    // Starts from the provider's own SQL on each call and not from the dataset's current text, so
    // the conditions of one type do not pile up on those of the previous one.
    definiciones.SetCommandText(TDtmNmGenmg::SentenciaDefiniciones(
        pConexion->AppServer()->Provider(definiciones.ProviderName).sql, pStTipo));
    // Drops the parameters of the previous opening, leaving the company as the only one.
    definiciones.Params->Clear();
    definiciones.Params->CreateParam(ftSmallint, QStringLiteral("PSM_COD_EMPR"))->SetAsSmallInt(short(pInEmpresa));
    definiciones.Open();
    for (definiciones.First(); !definiciones.Eof(); definiciones.Next())
        items.append({definiciones.FieldByName(QStringLiteral("COD_MAGN"))->AsString(),
                      definiciones.FieldByName(QStringLiteral("NOM_MAGN"))->AsString()});
    return items;
}

// Adds up the employees of each output, so someone who fits two outputs counts twice: 40 for one
// definition and 25 for another give 65. An output whose definition is not found adds nothing.
int EmpleadosDeLaCorrida(const TPedidoCorrida& pPedido, SClientDataSet& pDefiniciones, SClientDataSet& pEmpleados)
{
    int total = 0;
    for (const TSalidaCorrida& salida : pPedido.Salidas) {
        if (!pDefiniciones.Locate(QStringLiteral("cod_magn"), salida.Codigo))
            continue;
        // The count depends on the currency of the definition just located, so the filter is set
        // again for each output before RecordCount.
        pEmpleados.SetFilter(TDtmNmGenmg::FiltroMoneda(pDefiniciones.FieldByName(QStringLiteral("TIP_MONE"))->AsString()));
        pEmpleados.SetFiltered(true);
        total += pEmpleados.RecordCount();
    }
    // Replaces the filter of the last definition; otherwise pEmpleados would go on showing only
    // the employees of that currency.
    pEmpleados.SetFilter(QStringLiteral("cod_empl > 0"));
    return total;
}

QStringList GruposDePrototipo(SClientDataSet& pGrupos)
{
    QStringList grupos;
    // A closed dataset gives an empty list, not an error. An open one is left at its end, so a
    // caller that needs its position must move it again.
    if (!pGrupos.Active())
        return grupos;
    for (pGrupos.First(); !pGrupos.Eof(); pGrupos.Next())
        grupos << pGrupos.FieldByName(QStringLiteral("COD_GPRO"))->AsString();
    return grupos;
}
