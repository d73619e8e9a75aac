#include "engine/DMgEngin.h"

#include "engine/DMgEngin_Chequeo.h"
#include "engine/Progreso.h"
#include "parameters/DNmGenmg.h"
#include "session/Ugnproce.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "library/UGnLibre.h"

TDtmMgEngine* DtmMgEngine = nullptr;

namespace {

std::unique_ptr<SClientDataSet> DatasetDeProveedor(const char* nombre, const char* proveedor)
{
    auto ds = std::make_unique<SClientDataSet>();
    ds->setObjectName(QString::fromLatin1(nombre));
    ds->ProviderName = QString::fromLatin1(proveedor);
    return ds;
}

QString Texto(SDataSet& ds, const char* campo)
{
    return ds.FieldByName(QString::fromLatin1(campo))->AsString();
}

} // namespace

// --- Lookups of the value codes LE, EC, MO and FM -------------------------------------------

class TDtmMgEngine::TConsultas : public IConsultasRegistro
{
public:
    explicit TConsultas(TDtmMgEngine& engine) : FEngine(engine) {}

    QString AtributoEmpresa() override;
    QString CodigoSucursalEntidad(const TDatosEmpleado& e) override
    {
        return FEngine.Entidad(e.TIP_ENTI, e.COD_ENTI, e.SC).CodSuc1;
    }
    TMovimientoAfp Movimiento(const TDatosEmpleado& e) override;

    // The movement is worked out once per employee.
    void OlvidarEmpleado() { FMovimientoListo = false; }

private:
    TRangoFechas PrimerRango(SClientDataSet& ds);
    bool ConceptoIncapacidad(QVariant& concepto);
    TMovimientoAfp CalcularMovimiento(const TDatosEmpleado& e);

    TDtmMgEngine& FEngine;
    bool FMovimientoListo = false;
    TMovimientoAfp FMovimiento;
};

// LE writes the company's RUC (NIT_EMPR): the attribute bank files ask for.
QString TDtmMgEngine::TConsultas::AtributoEmpresa()
{
    if (!FEngine.FBoAtributoEmpresaLeido) {
        SClientDataSet& empresa = FEngine.EmpresaVentana();
        FEngine.FDatasets.ReConsultar(&empresa, QVariantList{FEngine.CodigoEmpresa()});
        FEngine.FStAtributoEmpresa =
            empresa.IsEmpty() ? QString() : Texto(empresa, "NIT_EMPR").trimmed();
        FEngine.FBoAtributoEmpresaLeido = true;
    }
    return FEngine.FStAtributoEmpresa;
}

TMovimientoAfp TDtmMgEngine::TConsultas::Movimiento(const TDatosEmpleado& e)
{
    if (!FMovimientoListo) {
        FMovimiento = CalcularMovimiento(e);
        FMovimientoListo = true;
    }
    return FMovimiento;
}

TRangoFechas TDtmMgEngine::TConsultas::PrimerRango(SClientDataSet& ds)
{
    TRangoFechas r;
    if (ds.IsEmpty())
        return r;
    ds.First();
    TField* desde = ds.FieldByName(QStringLiteral("FEC_DESD"));
    TField* hasta = ds.FieldByName(QStringLiteral("FEC_HAST"));
    if (desde->IsNull() || hasta->IsNull())
        return r;
    return {true, desde->AsDateTime(), hasta->AsDateTime()};
}

// CON_SUEL of the first incapacity parameter paid as sick pay; false when there is none.
bool TDtmMgEngine::TConsultas::ConceptoIncapacidad(QVariant& concepto)
{
    SClientDataSet& painc = *FEngine.FGenmg->QryNmPainc;
    FEngine.FDatasets.ReConsultar(&painc, QVariantList{FEngine.CodigoEmpresa()});
    if (!painc.Locate(QStringLiteral("LIQ_SERP"), QStringLiteral("S")))
        return false;
    concepto = painc.FieldByName(QStringLiteral("CON_SUEL"))->Value();
    return !concepto.isNull();
}

TMovimientoAfp TDtmMgEngine::TConsultas::CalcularMovimiento(const TDatosEmpleado& e)
{
    const vx::TDateTime inicio = FEngine.PedidoEnCurso().FecInic;
    const vx::TDateTime fin = FEngine.PedidoEnCurso().FecFina;
    TMovimientoAfp m = MovimientoPorContrato(e, inicio);
    if (!m.Codigo.isEmpty())
        return m;

    TDtmNmGenmg& genmg = *FEngine.FGenmg;
    const QVariant empresa = FEngine.CodigoEmpresa();
    // The contract's own code: NI may hold a substitute's guardian.
    const QVariant empleado = FEngine.CodigoEmpleadoActual();
    const QVariant contrato = e.nro_cont;
    auto ausencia = [&](const QVariant& concepto, const QString& codigo) {
        FEngine.FDatasets.ReConsultar(genmg.QryNmAusen.get(),
                                      {empresa, empleado, contrato, concepto, inicio, fin});
        AplicarRangoMovimiento(m, PrimerRango(*genmg.QryNmAusen), inicio, fin, codigo);
    };

    QVariant conSuel;
    if (ConceptoIncapacidad(conSuel))
        ausencia(conSuel, QStringLiteral("3"));

    FEngine.FDatasets.ReConsultar(genmg.QryNmDiasn.get(),
                                  {empresa, empleado, contrato, inicio, fin});
    AplicarRangoMovimiento(m, PrimerRango(*genmg.QryNmDiasn), inicio, fin, QStringLiteral("4"));

    FEngine.FDatasets.ReConsultar(genmg.QryNmParco.get(), QVariantList{empresa});
    if (!genmg.QryNmParco->IsEmpty()) {
        const QVariant codVact = genmg.QryNmParco->FieldByName(QStringLiteral("COD_VACT"))->Value();
        if (!codVact.isNull())
            ausencia(codVact, QStringLiteral("5"));
    }
    return m;
}

// --- Creation and wiring ---------------------------------------------------------------------

TDtmMgEngine::TDtmMgEngine(QObject* owner, TDtmNmGenmg* pGenmg)
    : QObject(owner), FGenmg(pGenmg ? pGenmg : DtmNmGenmg)
{
    setObjectName(QStringLiteral("DtmMgEngine"));
    FArchivoMagnetico = std::make_unique<TArchivoTexto>();
    FArchivoPreCalculoEmpleados = std::make_unique<TArchivoTexto>(TDestinoTexto::Borrador);
    FArchivoMagneticoAbierto = false;
    Listado.FArchivoListadoAbierto = false;
    FProgresoMudo = std::make_unique<TProgreso>();
    FConsultas = std::make_unique<TConsultas>(*this);
    CrearDatasets();
}

TDtmMgEngine::~TDtmMgEngine() = default;

void TDtmMgEngine::CrearDatasets()
{
    QryNmCaban = DatasetDeProveedor("QryNmCaban", "DtsPNmCaban");
    QryNmCaban->SetFilter(QStringLiteral("cod_empr > 0"));
    QryNmCaban->SetFiltered(true);
    QryNmDeban = DatasetDeProveedor("QryNmDeban", "DtsPNmDeban");
    QryCtaReg = DatasetDeProveedor("QryCtaReg", "DtsPCtaReg");
    QryCtaReg->SetFilter(QStringLiteral("ord_regi > 0"));
    QryCtaReg->SetFiltered(true);
    QryFntDatos = DatasetDeProveedor("QryFntDatos", "DtsPFntDatos");
    QrySustituto = DatasetDeProveedor("QrySustituto", "DtsPSustituto");
    QryNmSuRel = DatasetDeProveedor("QryNmSuRel", "DtsPNmSuRel");
    QryGnEmpre = DatasetDeProveedor("QryGnEmpre", "DtsPGnEmpre");
    QryEmpleadosCorrida = DatasetDeProveedor("QryEmpleadosCorrida", "DtsPEmpleados");
    CdsCorrida = std::make_unique<SClientDataSet>();
    CdsCorrida->setObjectName(QStringLiteral("CdsCorrida"));
    TDtmNmGenmg::DefinirCamposCorrida(*CdsCorrida->FieldDefs);
    CdsCorrida->CreateDataSet();
}

void TDtmMgEngine::Conectar(SDCOMConnection* pConexion)
{
    for (SClientDataSet* ds : {QryNmCaban.get(), QryNmDeban.get(), QryCtaReg.get(),
                               QryFntDatos.get(), QrySustituto.get(), QryNmSuRel.get(),
                               QryGnEmpre.get(), QryEmpleadosCorrida.get()})
        ds->RemoteServer = pConexion;
    Control.ConectarControl(pConexion);
    Listado.ConectarListado(pConexion);
    Errores.ConectarErrores(pConexion);
}

void TDtmMgEngine::AsignarEmpresaVentana(SClientDataSet* pEmpresa)
{
    FEmpresaVentana = pEmpresa;
    FBoAtributoEmpresaLeido = false;
}

IProgreso& TDtmMgEngine::Progreso()
{
    return FProgreso ? *FProgreso : *FProgresoMudo;
}

SClientDataSet& TDtmMgEngine::Empleados()
{
    return FEmpleados ? *FEmpleados : *FGenmg->QryEmpleados;
}

const TPedidoCorrida& TDtmMgEngine::PedidoEnCurso() const
{
    static const TPedidoCorrida ninguno;
    return FPedido ? *FPedido : ninguno;
}

SClientDataSet& TDtmMgEngine::EmpresaVentana()
{
    return FEmpresaVentana ? *FEmpresaVentana : *QryGnEmpre;
}

TEmpresaReporte TDtmMgEngine::EmpresaReporte(short pSmCodEmpr)
{
    SClientDataSet& empresa = EmpresaVentana();
    FDatasets.ReConsultar(&empresa, QVariantList{pSmCodEmpr});
    FBoAtributoEmpresaLeido = false;
    return EmpresaDeDataset(empresa);
}

// The request's company while one runs; the session's otherwise.
short TDtmMgEngine::CodigoEmpresa() const
{
    return short(FPedido ? FPedido->Empresa : TDtmNmGenmg::CodigoEmpresa());
}

void TDtmMgEngine::RegistrarError(const QVariant& pVaCodigo, const QString& pStMensaje)
{
    QStringList& errores = FArchivoActual ? FArchivoActual->Errores : FResultado.Errores;
    errores.append(pVaCodigo.isValid() ? LineaErrorCorrida(pVaCodigo, pStMensaje) : LineaErrorCorrida(pStMensaje));
}

// --- Name splitting -----------------------------------------------------------------------------

bool TDtmMgEngine::EsParticula(const QString& pStTexto, qint16 pSmModo)
{
    return ::EsParticula(pStTexto, pSmModo);
}

QString TDtmMgEngine::SepararApellido(const QString& pStApellidos, qint16 pSmParte)
{
    return ::SepararApellido(pStApellidos, pSmParte);
}

// --- Definitions --------------------------------------------------------------------------------

void TDtmMgEngine::LeerDefinicion()
{
    FDefinicion = LeerCabeceraDefinicion(*QryNmCaban);
    LeerCamposDefinicion(*QryNmDeban, FDefinicion);
    // The checks' findings head the file's report and its output, as warnings: they change
    // no byte of the file and are no error of the run.
    if (FArchivoActual)
        FArchivoActual->AvisosDefinicion += AvisosDeCorrida(FDefinicion);
}

// --- Formatter ------------------------------------------------------------------------------------

namespace {

bool EscribeHora(const TGrupoMagnetico& grupo)
{
    for (const TCampoMagnetico& campo : grupo.Campos)
        if (campo.Tipo == TTipoInformacion::tiHP)
            return true;
    return false;
}

} // namespace

// HP writes the time each line is built: the clock is read for the lines that show it, and
// only for them (reading it costs more than building a line).
TContextoRegistro TDtmMgEngine::Contexto(const TGrupoMagnetico& pGrupo)
{
    TContextoRegistro ctx;
    ctx.Definicion = &FDefinicion;
    ctx.Totales = &TotalesMagnetico;
    ctx.Empleado = &DatosEmpleado;
    ctx.MascaraIdentificacion = FPedido ? FPedido->MascaraIdentificacion : QString();
    ctx.Ahora = EscribeHora(pGrupo) ? vx::Now() : 0;
    ctx.Consultas = FConsultas.get();
    ctx.Avisos = &FAvisosEmpleado;
    return ctx;
}

const TGrupoMagnetico& TDtmMgEngine::GrupoConCampos(short pSmGrupo) const
{
    const TGrupoMagnetico* grupo = FDefinicion.Grupo(pSmGrupo);
    if (!grupo || grupo->Campos.isEmpty())
        throw vx::EVxError(
            QStringLiteral("La descripción del registro %1 no existe.").arg(pSmGrupo));
    return *grupo;
}

QString TDtmMgEngine::LineaRegistro(short pSmGrupo)
{
    const TGrupoMagnetico& grupo = GrupoConCampos(pSmGrupo);
    return ConstruirLinea(grupo, Contexto(grupo));
}

QString TDtmMgEngine::LineaTemporal(short pSmGrupo)
{
    QString linea;
    LineaTemporal(pSmGrupo, linea);
    return linea;
}

// LG counts the lines of the temporary file: a line that cannot be built gives its number back.
void TDtmMgEngine::LineaTemporal(short pSmGrupo, QString& pLinea)
{
    const TGrupoMagnetico& grupo = GrupoConCampos(pSmGrupo);
    ++TotalesMagnetico.LG;
    try {
        ConstruirLinea(grupo, Contexto(grupo), pLinea);
    } catch (...) {
        --TotalesMagnetico.LG;
        throw;
    }
}

void TDtmMgEngine::ArmarRegistro(short pSmGrupo, bool pBoTemporal)
{
    if (!pBoTemporal) {
        FArchivoMagnetico->EscribirLinea(LineaRegistro(pSmGrupo));
        return;
    }
    const QString linea = LineaTemporal(pSmGrupo);
    try {
        FArchivoPreCalculoEmpleados->EscribirLinea(linea);
    } catch (...) {
        --TotalesMagnetico.LG;
        throw;
    }
}

// --- Entity branches, looked up once per branch ---------------------------------------------


const TDtmMgEngine::TFilaEntidad& TDtmMgEngine::Entidad(const QString& pStTipEnti,
                                                         short pSmCodEnti, short pSmCodSucu)
{
    const TClaveSucursal clave{pStTipEnti, pSmCodEnti, pSmCodSucu};
    auto it = FEntidades.constFind(clave);
    if (it != FEntidades.constEnd())
        return *it;
    SClientDataSet& entid = *FGenmg->QryNmEntid;
    FDatasets.ReConsultar(&entid, {CodigoEmpresa(), pStTipEnti, pSmCodEnti, pSmCodSucu});
    TFilaEntidad fila;
    if (!entid.IsEmpty()) {
        fila.Existe = true;
        fila.NomEnti = Texto(entid, "NOM_ENTI");
        fila.CodSuc1 = Texto(entid, "COD_SUC1");
    }
    return *FEntidades.insert(clave, fila);
}

QString TDtmMgEngine::NombreEntidad(const QString& pStTipEnti, short pSmCodEnti,
                                    short pSmCodSucu)
{
    return Entidad(pStTipEnti, pSmCodEnti, pSmCodSucu).NomEnti;
}

QString TDtmMgEngine::RelacionSucursal(const QString& pStTipEnti, short pSmCodEnti,
                                       short pSmCodSucu)
{
    const TClaveSucursal clave{pStTipEnti, pSmCodEnti, pSmCodSucu};
    auto it = FRelaciones.constFind(clave);
    if (it != FRelaciones.constEnd())
        return *it;
    FDatasets.ReConsultar(QryNmSuRel.get(),
                          {CodigoEmpresa(), pStTipEnti, pSmCodEnti, pSmCodSucu});
    const QString relacion = QryNmSuRel->IsEmpty() ? QString() : Texto(*QryNmSuRel, "COD_RELA");
    FRelaciones.insert(clave, relacion);
    return relacion;
}

void TDtmMgEngine::OlvidarEmpleado()
{
    FConsultas->OlvidarEmpleado();
}

void TDtmMgEngine::LimpiarMemorias()
{
    FEntidades.clear();
    FRelaciones.clear();
    FNetos.Limpiar();
    FNetosCargados = false;
    FBoAtributoEmpresaLeido = false;
    FConsultas->OlvidarEmpleado();
}
