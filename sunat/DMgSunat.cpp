// The SUNAT run: the request in, the result out; the items run last first.
#include "sunat/DMgSunat.h"
#include "sunat/DMgSunat_Validacion.h"

#include "engine/DMgEngin.h"
#include "engine/Progreso.h"
#include "parameters/DNmGenmg.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "runtime/VxPaths.h"
#include "runtime/VxRunLock.h"
#include "runtime/VxTextFile.h"
#include "server/VxAppServer.h"

#include <cmath>
#include <cstring>
#include <optional>

TDtmMgSunat* DtmMgSunat = nullptr;

namespace {

constexpr int kEsperaBloqueoMs = 3000;

std::unique_ptr<SClientDataSet> DatasetDeProveedor(const char* nombre, const char* proveedor)
{
    auto ds = std::make_unique<SClientDataSet>();
    ds->setObjectName(QString::fromLatin1(nombre));
    ds->ProviderName = QString::fromLatin1(proveedor);
    return ds;
}

void AbrirConEmpresa(SClientDataSet& ds, const char* parametro, int empresa)
{
    ds.Close();
    ds.Params->Clear();
    ds.Params->CreateParam(ftSmallint, QString::fromLatin1(parametro))->SetAsSmallInt(short(empresa));
    ds.Open();
}

void Reabrir(SClientDataSet& ds)
{
    ds.Close();
    ds.Open();
}

} // namespace

TDtmMgSunat::TDtmMgSunat(QObject* owner, TDtmMgEngine& pEngine)
    : QObject(owner), FEngine(pEngine), FRutinas(RutinasEstructurasSunat())
{
    setObjectName(QStringLiteral("DtmMgSunat"));
    SClntNmMdape = DatasetDeProveedor("SClntNmMdape", "SPrvdrNmMdape");
    SClntNmCentp = DatasetDeProveedor("SClntNmCentp", "DtsPNmCentp");
    SClntGnDempr = DatasetDeProveedor("SClntGnDempr", "SPrvdrGnDempr");
    SClntNmPesun = DatasetDeProveedor("SClntNmPesun", "SPrvdrNmPesun");
    SClntNmParam = DatasetDeProveedor("SClntNmParam", "SPrvdrNmParam");
    SClntNmMdeja = DatasetDeProveedor("SClntNmMdeja", "SPrvdrNmMdeja");
    SClntGnPaise = DatasetDeProveedor("SClntGnPaise", "SPrvdrGnPaise");
    SClntGnEmpre = DatasetDeProveedor("SClntGnEmpre", "SPrvdrGnEmpre");
    SClntNmPropa = DatasetDeProveedor("SClntNmPropa", "SPrvdrNmPropa");
    QryEmpleadosSunat = DatasetDeProveedor("QryEmpleadosSunat", "DtsPEmpleados");
}

TDtmMgSunat::~TDtmMgSunat()
{
    if (DtmMgSunat == this)
        DtmMgSunat = nullptr;
}

void TDtmMgSunat::Conectar(SDCOMConnection* pConexion)
{
    FConexion = pConexion;
    for (SClientDataSet* ds : {SClntNmMdape.get(), SClntNmCentp.get(), SClntGnDempr.get(), SClntNmPesun.get(),
                               SClntNmParam.get(), SClntNmMdeja.get(), SClntGnPaise.get(), SClntGnEmpre.get(),
                               SClntNmPropa.get(), QryEmpleadosSunat.get()})
        ds->RemoteServer = pConexion;
    Historia.Conectar(pConexion);
}

void TDtmMgSunat::AsignarRutina(int pInNumero, TRutinaEstructura pRutina)
{
    FRutinas.insert(pInNumero, std::move(pRutina));
}

SClientDataSet& TDtmMgSunat::Empleados()
{
    if (!FEmpleados)
        throw vx::EVxError(QStringLiteral("No hay empleados seleccionados para la generación del SUNAT."));
    return *FEmpleados;
}

SClientDataSet& TDtmMgSunat::ParametrosTrabajador()
{
    return *SClntNmPesun;
}

void TDtmMgSunat::AnotarError(const QVariant& pVaClave, const QString& pStMensaje)
{
    const QString linea = LineaErrorCorrida(pVaClave, pStMensaje);
    if (FArchivoActual)
        FArchivoActual->Errores.append(linea);
    FResultado.Errores.append(linea);
}

IProgreso& TDtmMgSunat::Progreso()
{
    return FProgreso ? *FProgreso : FEngine.ProgresoActual();
}

QString TDtmMgSunat::CarpetaSunat()
{
    return vx::suite::SunatFolder();
}

// --- The run -----------------------------------------------------------------------------------

TResultadoCorrida TDtmMgSunat::Generar(const TPedidoCorrida& pPedido, IProgreso& pProgreso)
{
    IProgreso* const progresoAntes = FProgreso;
    FProgreso = &pProgreso;
    FResultado = TResultadoCorrida();
    FEmpleados = nullptr;
    FParametrosLeidos = false;
    FInEmpresa = pPedido.Empresa;
    FDtFechaInicial = pPedido.FecInic;
    FDtFechaFinal = pPedido.FecFina;
    Parametros = pPedido.Sunat;
    FntData = pPedido.FntData;
    try {
        if (pPedido.Salidas.isEmpty())
            throw vx::EVxError(QStringLiteral("No hay plano del SUNAT seleccionado"));
        if (pPedido.FecInic == 0)
            throw vx::EVxError(QStringLiteral("No se ha ingresado la fecha inicial del periodo"));
        if (pPedido.FecFina == 0)
            throw vx::EVxError(QStringLiteral("No se ha ingresado la fecha final del periodo"));
        if (!FConexion || !FConexion->AppServer())
            throw vx::EVxError(QStringLiteral("La generación del SUNAT no tiene conexión con el servidor."));

        // Every SUNAT file name carries the RUC: without one of 11 digits nothing is written.
        const vx::RowSet nit = FConexion->AppServer()->Query(
            QStringLiteral("SELECT NIT_EMPR FROM GN_EMPRE WHERE COD_EMPR = :PSM_COD_EMPR"),
            {{QStringLiteral("PSM_COD_EMPR"), QMetaType::Int, pPedido.Empresa}});
        const QVariant valorNit = nit.rows.isEmpty() ? QVariant() : nit.rows.first().value(0);
        RucEmpresa = valorNit.isNull() ? QString() : QString::number(std::llround(valorNit.toDouble()));
        if (RucEmpresa.size() != 11 || valorNit.toDouble() <= 0)
            throw vx::EVxError(
                RucEmpresa.isEmpty()
                    ? QStringLiteral("La empresa %1 no tiene RUC; los archivos del SUNAT llevan el RUC en su nombre "
                                     "y en sus líneas. Registre el RUC de la empresa antes de generarlos.")
                          .arg(pPedido.Empresa)
                    : QStringLiteral("El RUC \"%1\" de la empresa %2 no tiene 11 dígitos; corríjalo antes de generar "
                                     "los archivos del SUNAT.")
                          .arg(RucEmpresa)
                          .arg(pPedido.Empresa));

        const QString carpeta = vx::MapPath(vx::suite::WorkFolder());
        vx::ForceDirectories(carpeta);
        vx::TRunLock bloqueo;
        QString titular;
        if (!bloqueo.Acquire(carpeta, pPedido.Usuario, kEsperaBloqueoMs, titular))
            throw vx::EVxError(vx::RunLockRefusal(carpeta, titular));
        // Its folder is under the work folder the lock holds: what a killed run left goes too.
        vx::RemoveStaleTemporaries(CarpetaSunat());

        AbrirCatalogo(FInEmpresa);
        const QStringList nombres = NombresEstructuras(pPedido);
        AbrirEmpleados(pPedido);
        SClientDataSet& filas = *FEngine.CdsCorrida;
        if (!filas.Active())
            filas.CreateDataSet();
        filas.EmptyDataSet();
        Historia.FecInic = FDtFechaInicial;
        Historia.FecFina = FDtFechaFinal;
        Historia.ActUsua = pPedido.Usuario;
        Historia.AnotarError = [this](const QVariant& clave, const QString& mensaje) { AnotarError(clave, mensaje); };
        Historia.Progreso = &Progreso();

        ProcesosSUNAT(pPedido.Salidas, nombres);
        FResultado.Detenida = !Progreso().ContinuarProceso();
        FResultado.Observaciones = ValidarCorridaSunat(FResultado, vx::MapPath(CarpetaSunat()));
    } catch (const std::exception& e) {
        FResultado.Archivos.clear();
        FResultado.Mensaje = QString::fromUtf8(e.what());
    }
    if (FEmpleados)
        FEmpleados->SetFilter(QStringLiteral("cod_empl > 0"));
    FEmpleados = nullptr;
    FProgreso = progresoAntes;
    Historia.Progreso = nullptr;
    FResultado.Desenlace = DesenlaceDe(FResultado);
    return FResultado;
}

void TDtmMgSunat::AbrirCatalogo(int pInEmpresa)
{
    AbrirConEmpresa(*SClntNmMdape, "P_COD_EMPR", pInEmpresa);
}

QStringList TDtmMgSunat::NombresEstructuras(const TPedidoCorrida& pPedido)
{
    QStringList nombres;
    for (const TSalidaCorrida& salida : pPedido.Salidas) {
        const bool hay = SClntNmMdape->Locate(QStringLiteral("COD_DAIM"), salida.Codigo);
        const QString nombre = hay ? SClntNmMdape->FieldByName(QStringLiteral("NOM_DAIM"))->AsString() : QString();
        nombres.append(QStringLiteral("%1.%2").arg(salida.Codigo).arg(nombre));
    }
    return nombres;
}

// The request's workers: the user's selection, or the SUNAT statement for the company and
// period (narrowed to the codes given), in code and contract order.
void TDtmMgSunat::AbrirEmpleados(const TPedidoCorrida& pPedido)
{
    if (pPedido.Seleccion.Abierta) {
        FEmpleados = pPedido.Seleccion.Abierta;
        if (!FEmpleados->Active() || FEmpleados->IsEmpty())
            throw vx::EVxError(QStringLiteral("Debe Seleccionar Empleados Antes de Continuar"));
        return;
    }
    SClientDataSet& e = *QryEmpleadosSunat;
    e.Close();
    TDtmNmGenmg::PrepararSeleccion(e, QStringLiteral("SUNAT"), QString(), pPedido.FecInic, pPedido.FecFina,
                                   pPedido.Empresa, pPedido.Seleccion.Empleados);
    e.Open();
    if (e.IsEmpty())
        throw vx::EVxError(QStringLiteral("No hay trabajadores seleccionados para la empresa %1 en el periodo.")
                               .arg(pPedido.Empresa));
    FEmpleados = &e;
}

void TDtmMgSunat::ProcesosSUNAT(const QList<TSalidaCorrida>& pSalidas, const QStringList& pNombres)
{
    vx::ForceDirectories(vx::MapPath(CarpetaSunat()));
    Progreso().MensajeDelProceso(QStringLiteral("Creando Archivos Magneticos del SUNAT..."));
    int i = int(pSalidas.size());
    for (; i > 0 && Progreso().ContinuarProceso(); --i) {
        const QString& item = pNombres.at(i - 1);
        const int numero = pSalidas.at(i - 1).Codigo;
        const qsizetype antes = FResultado.Archivos.size();
        try {
            FStItemActual = item;
            MagneticosSUNAT(short(numero));
            Progreso().EmpleadoActual(item, numero);
        } catch (const std::exception& e) {
            const QString mensaje = QString::fromUtf8(e.what());
            AnotarError(CodigoEmpleadoTexto(), mensaje);
            Progreso().UltimoError(mensaje);
            if (FResultado.Archivos.size() == antes) {
                TArchivoCorrida noHecho;
                noHecho.Codigo = numero;
                noHecho.Nombre = item;
                noHecho.Motivo = mensaje;
                FResultado.Archivos.append(noHecho);
            }
        }
        Progreso().EmpleadoActualTerminado();
    }
    // A stop takes effect between structures: the ones not reached are named, none written.
    for (; i > 0; --i) {
        TArchivoCorrida noHecho;
        noHecho.Nombre = pNombres.at(i - 1);
        noHecho.Codigo = pSalidas.at(i - 1).Codigo;
        noHecho.Motivo = QStringLiteral("La generación se detuvo antes de esta estructura; no se escribió.");
        FResultado.Archivos.append(noHecho);
    }
}

void TDtmMgSunat::MagneticosSUNAT(short pSmNumero)
{
    if (pSmNumero < 1 || pSmNumero > 30 || pSmNumero == 8 || pSmNumero == 16)
        return;
    const auto rutina = FRutinas.constFind(pSmNumero);
    if (rutina == FRutinas.constEnd() || !*rutina)
        throw vx::EVxError(QStringLiteral("La estructura %1 del SUNAT no está disponible en esta versión.").arg(pSmNumero));
    (*rutina)(*this);
}

void TDtmMgSunat::AbrirParametrosTrabajador()
{
    // Read once per run: nothing the run does writes them, and the structures only locate
    // their workers in them (the lookup's index is kept too). A filter or an edit left on the
    // dataset, or another company, reads them again.
    SClientDataSet& p = *SClntNmPesun;
    if (FParametrosLeidos && p.Active() && p.State() == dsBrowse && !p.Filtered() && p.Filter().isEmpty() &&
        FEmpresaParametros == FInEmpresa) {
        p.First();
        return;
    }
    FParametrosLeidos = false;
    FFilasParametros.clear();
    AbrirConEmpresa(p, "P_COD_EMPR", FInEmpresa);
    FParametrosLeidos = true;
    FEmpresaParametros = FInEmpresa;
}

// The worker's row of the parameters. Each structure asks for the same workers: while the
// parameters stay as this run read them, the row found the first time is the one Locate
// would find again.
bool TDtmMgSunat::UbicarParametros(double pDbCodEmpl, const QString& pStNroCont)
{
    SClientDataSet& p = *SClntNmPesun;
    const bool guardar = FParametrosLeidos && p.Active() && p.State() == dsBrowse && !p.Filtered() &&
                         p.Filter().isEmpty() && FEmpresaParametros == FInEmpresa;
    QPair<quint64, QString> clave;
    if (guardar) {
        std::memcpy(&clave.first, &pDbCodEmpl, sizeof pDbCodEmpl);
        clave.second = pStNroCont;
        if (FFilasContadas != p.RecordCount()) {
            FFilasParametros.clear();
            FFilasContadas = p.RecordCount();
        }
        const auto fila = FFilasParametros.constFind(clave);
        if (fila != FFilasParametros.constEnd()) {
            if (*fila <= 0)
                return false;
            p.SetRecNo(*fila);
            return true;
        }
    }
    const bool hay = p.Locate(QStringLiteral("COD_EMPL;NRO_CONT"), QVariantList{pDbCodEmpl, pStNroCont});
    if (guardar)
        FFilasParametros.insert(clave, hay ? p.RecNo() : 0);
    return hay;
}

void TDtmMgSunat::PrepararDatosSunat(bool pBoParametros)
{
    AbrirConEmpresa(*SClntNmCentp, "PSM_COD_EMPR", FInEmpresa);
    AbrirConEmpresa(*SClntGnDempr, "P_COD_EMPR", FInEmpresa);
    if (pBoParametros)
        AbrirParametrosTrabajador();
    AbrirConEmpresa(*SClntNmParam, "P_COD_EMPR", FInEmpresa);
    AbrirConEmpresa(*SClntNmMdeja, "P_COD_EMPR", FInEmpresa);
    Reabrir(*SClntGnPaise);
    Reabrir(*SClntGnEmpre);
    Historia.Abrir();
}

// --- The frame ---------------------------------------------------------------------------------

QString TDtmMgSunat::PrefijoError(int pInEstructura)
{
    if (pInEstructura >= 2 && pInEstructura <= 6)
        return QStringLiteral("Estructura %1: ").arg(pInEstructura, 2, 10, QLatin1Char('0'));
    return QStringLiteral("Estructura %1: ").arg(pInEstructura);
}

QString TDtmMgSunat::NombreArchivo(TFamiliaSunat pFamilia, const QString& pStExtension) const
{
    const QDate fin = vx::ToQDate(FDtFechaFinal);
    switch (pFamilia) {
    case TFamiliaSunat::Plame:
        return QStringLiteral("0601") + fin.toString(QStringLiteral("yyyyMM")) + RucEmpresa + pStExtension;
    case TFamiliaSunat::TRegistro:
        return QStringLiteral("RP_") + RucEmpresa + pStExtension;
    case TFamiliaSunat::Dependientes:
        break;
    }
    // The dependants' files carry the day they are sent: the day of the run.
    return QStringLiteral("RD_") + RucEmpresa + QLatin1Char('_') +
           vx::ToQDate(vx::Now()).toString(QStringLiteral("ddMMyyyy")) + pStExtension;
}

// The run row of the file, with the request's period and the SUNAT kind.
void TDtmMgSunat::Registrar(int pInRegistro, const QString& pStNombre)
{
    TDatosGenmg datos;
    datos.fec_inic = vx::ToQDateTime(FDtFechaInicial);
    datos.fec_fina = vx::ToQDateTime(FDtFechaFinal);
    datos.fnt_data = FntData;
    TDtmNmGenmg::InsertaRegistroSunat(*FEngine.CdsCorrida, FInEmpresa, pInRegistro, pStNombre, datos);
}

void TDtmMgSunat::EjecutarEstructura(const TEstructuraSunat& e)
{
    const QString nombre = NombreArchivo(e.Familia, e.Extension);
    const QString ruta = CarpetaSunat() + nombre;
    TArchivoCorrida resultado;
    resultado.Codigo = e.Numero;
    resultado.Nombre = FStItemActual;
    resultado.Ruta = vx::MapPath(ruta);
    TArchivoTexto archivo;
    FArchivoActual = &resultado;
    const std::unique_ptr<TArchivoCorrida*, void (*)(TArchivoCorrida**)> actual(&FArchivoActual,
                                                                               [](TArchivoCorrida** a) { *a = nullptr; });
    try {
        archivo.Asignar(ruta);
        archivo.Reescribir();
        FClavesUnicas.clear();
        FClavesEscritas.clear();
        if (const TReglasEstructura* reglas = ReglasDeArchivo(nombre))
            for (const TUnicidadSunat& u : reglas->Unicas)
                if (u.Maximo == 1)
                    FClavesUnicas << u.Campos;
        Registrar(e.Registro, nombre);
        PrepararDatosSunat(e.AbrirParametros);
        if (e.Preparar)
            e.Preparar();
        FTiposDocumento.clear();
        FGuardarTiposDocumento = true;
        HistoriaActiva = SClntNmMdape->Locate(QStringLiteral("COD_DAIM"), e.Numero) &&
                         SClntNmMdape->FieldByName(QStringLiteral("INP_AIMP"))->AsString() == QLatin1String("P");
        Historia.Prefijo = PrefijoError(e.Numero);

        SClientDataSet& s = Empleados();
        s.SetFilter(e.Filtro);
        s.SetFiltered(true);
        // The structure's history rows go in one transaction, committed before the file is
        // published: one disk sync instead of one per row, and a run that dies half-way leaves
        // neither the file nor half its history. A refused row is still the worker's alone.
        std::optional<vx::UnitOfWork> historia;
        if (e.Historia && FConexion && FConexion->AppServer()) {
            historia.emplace(*FConexion->AppServer());
            Historia.IniciarLote();
        }
        const std::unique_ptr<TMgHistoriaSunat, void (*)(TMgHistoriaSunat*)> lote(
            &Historia, [](TMgHistoriaSunat* h) { h->TerminarLote(); });
        // A contract with several EPS account rows is still one worker of the file.
        FCampos.CodEmpr = s.FindField(QStringLiteral("cod_empr"));
        FCampos.CodEmpl = s.FindField(QStringLiteral("cod_empl"));
        FCampos.NroCont = s.FindField(QStringLiteral("nro_cont"));
        FCampos.RelEmpl = s.FindField(QStringLiteral("REL_EMPL"));
        FCampos.TipDocu = s.FindField(QStringLiteral("TIP_DOCU"));
        FCamposVigentes = true;
        const std::unique_ptr<bool, void (*)(bool*)> vigentes(&FCamposVigentes, [](bool* b) { *b = false; });
        QString anterior;
        for (s.First(); !s.Eof(); s.Next()) {
            const QString clave = CodigoEmpleadoTexto() + QLatin1Char('|') +
                                  CampoEmpleado(&TCamposEmpleado::NroCont, QStringLiteral("nro_cont"))->AsString();
            if (clave == anterior)
                continue;
            anterior = clave;
            ProcesarTrabajador(e, archivo, resultado);
        }
        // The file is published (complete, synced, under its name) before its history is
        // committed: whatever stops the run before the commit leaves the period's earlier
        // history as it was, so the history never names a file that does not exist.
        Historia.EscribirLote();
        resultado.Lineas = archivo.LineasEscritas();
        archivo.Cerrar();
        resultado.Producido = true;
        FGuardarTiposDocumento = false;
        if (historia) {
            try {
                if (AntesDeGuardarHistoria)
                    AntesDeGuardarHistoria(e.Numero);
                historia->Commit();
            } catch (const std::exception& ex) {
                historia.reset();
                const QString mensaje =
                    QStringLiteral("El archivo %1 se escribió, pero su historial no se guardó (queda el anterior "
                                   "del periodo): %2")
                        .arg(nombre, QString::fromUtf8(ex.what()));
                AnotarError(QStringLiteral("0"), PrefijoError(e.Numero) + mensaje);
                Progreso().UltimoError(mensaje);
                resultado.Motivo = mensaje;
            }
        }
    } catch (const std::exception& ex) {
        FGuardarTiposDocumento = false;
        archivo.Descartar();
        resultado.Producido = false;
        resultado.Lineas = 0;
        resultado.Motivo = QString::fromUtf8(ex.what());
        for (TEmpleadoCorrida t : std::as_const(resultado.Incluidos)) {
            t.Motivo = QStringLiteral("No se generó el archivo: ") + resultado.Motivo;
            resultado.NoIncluidos.append(t);
        }
        resultado.Incluidos.clear();
        FResultado.Archivos.append(resultado);
        throw;
    }
    FResultado.Archivos.append(resultado);
}

// One worker: its lines are all built before any is written, so a worker that fails leaves
// nothing in the file.
void TDtmMgSunat::ProcesarTrabajador(const TEstructuraSunat& e, TArchivoTexto& archivo,
                                     TArchivoCorrida& resultado)
{
    SClientDataSet& s = Empleados();
    TEmpleadoHistoria& h = Historia.Empleado;
    h.CodEmpr = CampoEmpleado(&TCamposEmpleado::CodEmpr, QStringLiteral("cod_empr"))->AsInteger();
    h.CodEmpl = CampoEmpleado(&TCamposEmpleado::CodEmpl, QStringLiteral("cod_empl"))->AsFloat();
    h.NroCont = CampoEmpleado(&TCamposEmpleado::NroCont, QStringLiteral("nro_cont"))->AsString();
    TField* rel = FCamposVigentes ? FCampos.RelEmpl : s.FindField(QStringLiteral("REL_EMPL"));
    h.RelEmpl = rel && !rel->IsNull() ? rel->AsString() : QString();
    bool escrito = false;
    try {
        if (e.BuscarParametros && !UbicarParametros(h.CodEmpl, h.NroCont))
            throw vx::EVxError(QStringLiteral("Funcionario NO existe en Parametros SUNAT"));
        const QStringList lineas = e.Lineas ? e.Lineas() : QStringList();
        const int campos = e.Campos > 0 ? e.Campos : CamposEstructura(e.Numero, e.Extension);
        for (const QString& linea : lineas)
            VerificarLinea(linea, campos);
        // SUNAT takes a person (or a person's key) once per file: a line that repeats one
        // already written keeps this contract out, with the reason, never a refused file.
        QStringList claves;
        for (const QString& linea : lineas) {
            const QStringList valores = linea.split(QLatin1Char('|'));
            for (int i = 0; i < FClavesUnicas.size(); ++i) {
                QStringList partes{QString::number(i)};
                for (int campo : std::as_const(FClavesUnicas[i]))
                    partes << valores.value(campo - 1);
                const QString clave = partes.join(QLatin1Char('|'));
                if (FClavesEscritas.contains(clave) || claves.contains(clave))
                    throw vx::EVxError(QStringLiteral("Ya está declarado en el archivo (contrato %1): el SUNAT no admite "
                                                      "dos líneas de la misma persona y clave.")
                                           .arg(FClavesEscritas.value(clave, h.NroCont)));
                claves << clave;
            }
        }
        for (const QString& linea : lineas)
            archivo.EscribirLinea(linea);
        for (const QString& clave : std::as_const(claves))
            FClavesEscritas.insert(clave, h.NroCont);
        escrito = !lineas.isEmpty();
        if (escrito)
            resultado.Incluidos.append(EmpleadoActual());
        if (e.Historia)
            e.Historia(HistoriaActiva);
    } catch (const vx::EWriteError&) {
        throw; // the disk failed, not this worker: the structure's file cannot be made
    } catch (const vx::EDatabaseError& ex) {
        // A refusal about this worker is the worker's; a database that is gone ends the
        // structure, so its file is not left looking complete with the rest missing.
        if (!BaseDatosDisponible())
            throw;
        AnotarFallaTrabajador(e, escrito, QString::fromUtf8(ex.what()), resultado);
    } catch (const std::exception& ex) {
        AnotarFallaTrabajador(e, escrito, QString::fromUtf8(ex.what()), resultado);
    }
}

void TDtmMgSunat::AnotarFallaTrabajador(const TEstructuraSunat& e, bool pBoEscrito, const QString& mensaje,
                                        TArchivoCorrida& resultado)
{
    {
        AnotarError(CodigoEmpleadoTexto(), PrefijoError(e.Numero) + mensaje);
        Progreso().UltimoError(mensaje);
        TEmpleadoCorrida t = EmpleadoActual();
        t.Motivo = PrefijoError(e.Numero) + mensaje;
        // Its lines are in the file already; what failed was its history.
        (pBoEscrito ? resultado.Avisos : resultado.NoIncluidos).append(t);
    }
}

void TDtmMgSunat::AnotarNoIncluido(const QString& pStMotivo)
{
    if (!FArchivoActual)
        return;
    const int numero = FArchivoActual->Codigo;
    AnotarError(CodigoEmpleadoTexto(), PrefijoError(numero) + pStMotivo);
    Progreso().UltimoError(pStMotivo);
    TEmpleadoCorrida t = EmpleadoActual();
    t.Motivo = PrefijoError(numero) + pStMotivo;
    FArchivoActual->NoIncluidos.append(t);
}

bool TDtmMgSunat::BaseDatosDisponible()
{
    try {
        FConexion->AppServer()->Query(QStringLiteral("SELECT 1"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TEmpleadoCorrida TDtmMgSunat::EmpleadoActual()
{
    TEmpleadoCorrida t;
    t.CodEmpl = std::llround(double(CampoEmpleado(&TCamposEmpleado::CodEmpl, QStringLiteral("cod_empl"))->AsFloat()));
    t.NroCont = CampoEmpleado(&TCamposEmpleado::NroCont, QStringLiteral("nro_cont"))->AsString();
    return t;
}

// A field of the employee list: the one found for the structure, else by its name (which
// also refuses a name the list lacks, as always).
TField* TDtmMgSunat::CampoEmpleado(TField* TCamposEmpleado::*pCampo, const QString& pStNombre)
{
    if (FCamposVigentes && FCampos.*pCampo)
        return FCampos.*pCampo;
    return Empleados().FieldByName(pStNombre);
}

QString TDtmMgSunat::CodigoEmpleadoTexto()
{
    if (!FEmpleados || !FEmpleados->Active() || FEmpleados->IsEmpty() || FEmpleados->Eof())
        return QStringLiteral("0");
    return QString::number(
        std::llround(double(CampoEmpleado(&TCamposEmpleado::CodEmpl, QStringLiteral("cod_empl"))->AsFloat())));
}

QHash<qint64, QStringList> TDtmMgSunat::ContratosPorTrabajador(const QString& pStFiltro)
{
    QHash<qint64, QStringList> contratos;
    SClientDataSet& s = Empleados();
    s.SetFilter(pStFiltro);
    s.SetFiltered(true);
    for (s.First(); !s.Eof(); s.Next()) {
        QStringList& lista = contratos[std::llround(double(s.FieldByName(QStringLiteral("cod_empl"))->AsFloat()))];
        const QString contrato = s.FieldByName(QStringLiteral("nro_cont"))->AsString();
        if (!lista.contains(contrato))
            lista << contrato;
    }
    return contratos;
}
