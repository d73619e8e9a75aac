// The run as a value: the engine's one entry, from a request to a result.
#include "engine/DMgEngin.h"

#include "engine/Progreso.h"
#include "parameters/DNmGenmg.h"
#include "session/Ugnproce.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "runtime/VxPaths.h"
#include "runtime/VxRunLock.h"
#include "library/UGnLibre_Log.h"
#include "server/VxAppServer.h"

#include <QDir>
#include <QFileInfo>

// --- The result -----------------------------------------------------------------------------

int TResultadoCorrida::CodigoSalida() const
{
    // NoSePudo leaves the switch and shares the final return with any value outside the
    // enumeration, so an unknown outcome reads as a failure and not as success.
    switch (Desenlace) {
    case TDesenlaceCorrida::Limpia:
        return 0;
    case TDesenlaceCorrida::ConErroresDeEmpleados:
        return 1;
    case TDesenlaceCorrida::ArchivosNoProducidos:
        return 3;
    case TDesenlaceCorrida::NoSePudo:
        break;
    }
    return 2;
}

// The pointer leads into Archivos and is valid while that list is unchanged. With a repeated code
// the first entry is returned; an unknown code gives null.
const TArchivoCorrida* TResultadoCorrida::Archivo(int codigo) const
{
    for (const TArchivoCorrida& a : Archivos)
        if (a.Codigo == codigo)
            return &a;
    return nullptr;
}

QString TituloDefinicion(int pInCodigo, const QString& pStNombre)
{
    return QStringLiteral("Definición %1: %2").arg(pInCodigo).arg(pStNombre.trimmed());
}

vx::TLineasTexto TResultadoCorrida::LineasListado() const
{
    vx::TLineasTexto lineas;
    for (const TArchivoCorrida& a : Archivos)
        if (a.Producido)
            lineas += a.Listado;
    return lineas;
}

QString LineaErrorCorrida(const QVariant& pVaClave, const QString& pStMensaje)
{
    return TGnLibreLog::TextoClave(pVaClave) + QStringLiteral(":  ") + LineaErrorCorrida(pStMensaje);
}

QString LineaErrorCorrida(const QString& pStMensaje)
{
    return TGnLibreLog::LimpiarMensaje(pStMensaje).trimmed();
}

// The key is what stands before the first ":  " when it has no blank: the messages are
// trimmed, so a keyed line is the only one with the key's two blanks there.
QString LineaErrorMarcada(const QString& pStLinea)
{
    const qsizetype fin = pStLinea.indexOf(QLatin1String(":  "));
    if (fin < 0)
        return pStLinea;
    for (const QChar c : QStringView(pStLinea).left(fin))
        if (c.isSpace())
            return pStLinea;
    return QStringLiteral("<b>") + pStLinea.left(fin) + QStringLiteral(":</b>") + pStLinea.mid(fin + 1);
}

// The worst outcome wins: a message outranks a missing file, and a missing file outranks employee
// errors. If the first file left employees out and the second was not produced, the result is
// ArchivosNoProducidos and the exit code 3. Omitidos has no influence here. A result without
// message, files or errors is Limpia.
TDesenlaceCorrida DesenlaceDe(const TResultadoCorrida& r)
{
    if (!r.Mensaje.isEmpty())
        return TDesenlaceCorrida::NoSePudo;
    bool conErrores = !r.Errores.isEmpty();
    for (const TArchivoCorrida& a : r.Archivos) {
        if (!a.Producido)
            return TDesenlaceCorrida::ArchivosNoProducidos;
        conErrores = conErrores || !a.NoIncluidos.isEmpty() || !a.Errores.isEmpty();
    }
    return conErrores ? TDesenlaceCorrida::ConErroresDeEmpleados : TDesenlaceCorrida::Limpia;
}

namespace {

// A run that cannot start: nothing has been written.
class ECorridaImposible : public vx::EVxError
{
public:
    using vx::EVxError::EVxError;
};

// Milliseconds that Generar lets the lock wait before it refuses the run.
constexpr int kEsperaBloqueoMs = 3000;

QString Texto(SDataSet& ds, const char* campo)
{
    return ds.FieldByName(QString::fromLatin1(campo))->AsString();
}

// While a request runs, the engine answers from it and reports to its progress.
class TEnCorrida
{
public:
    // Takes references to the engine's own pointers, keeps their old values and then points them
    // at the new request and progress. Both arguments must outlive this object, since just their
    // addresses are stored.
    TEnCorrida(const TPedidoCorrida*& pedido, const TPedidoCorrida& actual, IProgreso*& progreso,
               IProgreso& nuevo)
        : FPedido(pedido), FProgreso(progreso), FPedidoAntes(pedido), FProgresoAntes(progreso)
    {
        pedido = &actual;
        progreso = &nuevo;
    }
    // Runs on every way out of Generar, exceptions included, so the engine is not left pointing at
    // a request that is gone. Restoring the old values, and not null, also lets one run be nested
    // in another.
    ~TEnCorrida()
    {
        FPedido = FPedidoAntes;
        FProgreso = FProgresoAntes;
    }
    TEnCorrida(const TEnCorrida&) = delete;
    TEnCorrida& operator=(const TEnCorrida&) = delete;

private:
    const TPedidoCorrida*& FPedido;
    IProgreso*& FProgreso;
    const TPedidoCorrida* FPedidoAntes;
    IProgreso* FProgresoAntes;
};

} // namespace

TResultadoCorrida TDtmMgEngine::Generar(const TPedidoCorrida& pPedido, IProgreso& pProgreso,
                                        IUbicacionArchivos& pUbicacion)
{
    const TEnCorrida enCorrida(FPedido, pPedido, FProgreso, pProgreso);
    FResultado = TResultadoCorrida();
    FResultado.Tipo = pPedido.Tipo;
    FEmpleados = nullptr;
    try {
        if (pPedido.Tipo == QLatin1String("SUNAT"))
            throw ECorridaImposible(
                QStringLiteral("Los planos del SUNAT los genera la corrida del SUNAT, no el motor de magnéticos."));
        if (pPedido.Tipo != QLatin1String("BAN") && pPedido.Tipo != QLatin1String("AFC") &&
            pPedido.Tipo != QLatin1String("AFP"))
            throw ECorridaImposible(QStringLiteral("Tipo de magnético desconocido: \"%1\".").arg(pPedido.Tipo));
        if (pPedido.Salidas.isEmpty())
            throw ECorridaImposible(QStringLiteral("No Existe Selección de Magnéticos para proceso."));

        const QString carpeta = vx::MapPath(vx::suite::WorkFolder());
        vx::ForceDirectories(carpeta);
        vx::TRunLock bloqueo;
        QString titular;
        if (!bloqueo.Acquire(carpeta, pPedido.Usuario, kEsperaBloqueoMs, titular))
            throw ECorridaImposible(vx::RunLockRefusal(carpeta, titular));

        AbrirDefiniciones(pPedido);
        PlanearSalidas(pPedido);
        FResultado.Cancelada = !UbicarArchivos(pUbicacion);
        if (!FResultado.Cancelada) {
            VerificarSalidas();
            AbrirEmpleados(pPedido);
            GenerarArchivos();
            FResultado.Detenida = !Progreso().ContinuarProceso();
        }
    } catch (const std::exception& e) {
        Listado.DescartarArchivoListado();
        FArchivoPreCalculoEmpleados->Descartar();
        FResultado.Archivos.clear();
        FResultado.Listado.clear();
        FResultado.Mensaje = QString::fromUtf8(e.what());
    }
    if (FEmpleados)
        FEmpleados->SetFilter(QStringLiteral("cod_empl > 0"));
    FEmpleados = nullptr;
    FResultado.Desenlace = DesenlaceDe(FResultado);
    return FResultado;
}

TPedidoCorrida TDtmMgEngine::PedidoDeParametros() const
{
    TPedidoCorrida p;
    p.Empresa = TDtmNmGenmg::CodigoEmpresa();
    p.Tipo = FGenmg->FStTipoMagnetico;
    p.Usuario = gStCodiUsua;
    p.Seleccion.Abierta = FGenmg->QryEmpleados.get();
    SClientDataSet& filas = *FGenmg->QryNmPemag;
    if (!filas.Active())
        return p;
    bool primera = true;
    for (filas.First(); !filas.Eof(); filas.Next()) {
        p.Salidas.append({filas.FieldByName(QStringLiteral("cod_magn"))->AsInteger(), Texto(filas, "dir_fisi")});
        if (!primera)
            continue;
        primera = false;
        p.FecInic = filas.FieldByName(QStringLiteral("fec_inic"))->AsDateTime();
        p.FecFina = filas.FieldByName(QStringLiteral("fec_fina"))->AsDateTime();
        p.FecApli = filas.FieldByName(QStringLiteral("fec_apli"))->AsDateTime();
        for (const QChar letra : QStringLiteral("NEACPXVD"))
            if (filas.FieldByName(TDtmNmGenmg::CampoNominaDeLetra(letra))->AsString() == QLatin1String("S"))
                p.Nominas += letra;
        p.FntData = Texto(filas, "fnt_data");
        p.SecEmpl = filas.FieldByName(QStringLiteral("sec_empl"))->AsInteger();
    }
    return p;
}

// The request's definitions: the kind's statement of the provider, for the request's company.
// The main window opens the same statement; an open one for this company is reused.
void TDtmMgEngine::AbrirDefiniciones(const TPedidoCorrida& pPedido)
{
    SClientDataSet& d = *QryNmCaban;
    // Also covers AbrirEmpleados, which uses this same connection later without testing it again.
    if (!d.RemoteServer || !d.RemoteServer->AppServer())
        throw ECorridaImposible(QStringLiteral("El motor de magnéticos no tiene conexión con el servidor."));
    const QString sentencia = TDtmNmGenmg::SentenciaDefiniciones(
        d.RemoteServer->AppServer()->Provider(d.ProviderName).sql, pPedido.Tipo);
    // Read again at every run, also when the window has the same list open: a definition
    // saved since (in the editor, or by another user) is run as it is now.
    d.Close();
    // The text is set while the dataset is closed, and the parameters are rebuilt after it, so
    // none is left over from an earlier statement.
    d.SetCommandText(sentencia);
    d.Params->Clear();
    d.Params->CreateParam(ftSmallint, QStringLiteral("PSM_COD_EMPR"))->SetAsSmallInt(short(pPedido.Empresa));
    d.Open();
}

void TDtmMgEngine::PlanearSalidas(const TPedidoCorrida& pPedido)
{
    FSalidas.clear();
    for (const TSalidaCorrida& salida : pPedido.Salidas) {
        // A definition that is not there is planned all the same: its generation is an error
        // "No pudo ser localizada..." against its code and the run goes on.
        TSalidaPlaneada planeada;
        planeada.Codigo = salida.Codigo;
        planeada.DirFisi = salida.Ruta;
        planeada.Existe = QryNmCaban->Locate(QStringLiteral("COD_MAGN"), salida.Codigo);
        if (planeada.Existe) {
            planeada.Nombre = Texto(*QryNmCaban, "NOM_MAGN");
            if (planeada.DirFisi.isEmpty()) {
                const QString nombre = Texto(*QryNmCaban, "NOM_FISI").trimmed();
                TDtmNmGenmg::ValidarNombreArchivo(nombre, salida.Codigo);
                planeada.DirFisi = vx::suite::WorkFolder() + nombre;
            }
        }
        FSalidas.append(planeada);
    }
}

QString TDtmMgEngine::ArchivoBaseDatos() const
{
    SDCOMConnection* conexion = QryNmCaban->RemoteServer;
    vx::TAppServer* servidor = conexion ? conexion->AppServer() : nullptr;
    if (!servidor)
        return QString();
    QString direccion = servidor->Address();
    if (direccion.contains(QLatin1String("://")))
        return QString();
    if (direccion.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        direccion = direccion.mid(7);
    return direccion.isEmpty() ? QString() : direccion;
}

// Before anything is written: every output names a file of its own, and none of them is the
// database, a file beside it, or a file the run itself works with (VNmPemag.* of the work
// folder, the run lock, the writer's temporaries).
void TDtmMgEngine::VerificarSalidas() const
{
    vx::TOutputClaims salidas;
    salidas.ProtectDatabase(ArchivoBaseDatos());
    salidas.ProtectWorkFile(vx::suite::TemporaryEmployeesFile());
    salidas.ProtectWorkFile(vx::suite::ListingFile());
    salidas.ProtectWorkFiles(QFileInfo(vx::MapPath(vx::suite::TemporaryEmployeesFile())).absolutePath(), QStringLiteral("VNmPemag."));
    for (const TSalidaPlaneada& s : FSalidas) {
        if (!s.Existe)
            continue; // nothing will be written for it
        const QString negativa =
            salidas.Claim(s.DirFisi, QStringLiteral("la definición %1 (%2)").arg(s.Codigo).arg(s.Nombre.trimmed()));
        if (!negativa.isEmpty())
            throw ECorridaImposible(negativa);
    }
}

// The request's employees: the selection the user made, or the kind's statement for the
// request's company and period, narrowed to the codes it names.
void TDtmMgEngine::AbrirEmpleados(const TPedidoCorrida& pPedido)
{
    if (pPedido.Seleccion.Abierta) {
        FEmpleados = pPedido.Seleccion.Abierta;
        // A closed or empty selection stops the run here, before any file is started.
        if (!FEmpleados->Active() || FEmpleados->IsEmpty())
            throw ECorridaImposible(QStringLiteral("Debe Seleccionar Empleados Antes de Continuar"));
        return;
    }
    SClientDataSet& e = *QryEmpleadosCorrida;
    e.Close();
    e.RemoteServer = QryNmCaban->RemoteServer;
    // Calculated fields have to be defined before the dataset opens. The dataset is kept between
    // runs, so the test for an existing name prevents adding them twice.
    for (const QString& campo : TDtmNmGenmg::CamposCalculadosEmpleados())
        if (e.FieldDefs->IndexOf(campo) < 0)
            e.FieldDefs->AddCalculated(campo, ftString, campo == QLatin1String("DtfNmbEmpresa") ? 10 : 40);
    TDtmNmGenmg::PrepararSeleccion(e, pPedido.Tipo, pPedido.GrupoPrototipos, pPedido.FecInic, pPedido.FecFina,
                                   pPedido.Empresa, pPedido.Seleccion.Empleados);
    vx::TAppServer* servidor = e.RemoteServer->AppServer();
    // The handler keeps a plain pointer to the server and is set again on every run, so it follows
    // a changed connection. It must be in place before Open, when rows start to be read.
    e.OnCalcFields = [this, servidor](SDataSet* ds) { FGenmg->CalcularLugares(ds, *servidor); };
    // As in the window's selection: the place names follow the row's own codes.
    e.CalcOncePerRow = true;
    e.SetFilter(QStringLiteral("cod_empl > 0"));
    e.SetFiltered(true);
    e.Open();
    if (e.IsEmpty())
        throw ECorridaImposible(QStringLiteral("No hay empleados seleccionados para la empresa %1 en el periodo.")
                                    .arg(pPedido.Empresa));
    // Set after the empty check, so a failed opening leaves it null and Generar has no filter to
    // restore.
    FEmpleados = &e;
}
