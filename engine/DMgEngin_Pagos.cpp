// The engine's payment source: the payroll table and net amounts of a run, each employee's
// data and accounts, the temporary employee file, and what the listing notes per employee.
#include "engine/DMgEngin.h"

#include "engine/DMgEngin_Fuente.h"
#include "engine/Progreso.h"
#include "parameters/DNmGenmg.h"
#include "data/SClientDataSet.h"

#include <QHash>
#include <QPointer>

#include <cmath>

namespace {

// The names are literals asked for once per employee: each becomes a QString once.
const QString& NombreCampo(const char* nombre)
{
    static QHash<const char*, QString> nombres;
    auto it = nombres.constFind(nombre);
    if (it == nombres.constEnd())
        it = nombres.insert(nombre, QString::fromLatin1(nombre));
    return it.value();
}

QString Campo(SDataSet& ds, const char* nombre)
{
    return ds.FieldByName(NombreCampo(nombre))->AsString();
}

// A field of the employee selection read for every employee, found by name once and kept
// while that selection keeps it (a reopened selection gives its fields new places, and
// drops the ones it no longer has): no name is looked up per employee.
struct TCampoSeleccion
{
    const char* Nombre;
    QPointer<SDataSet> Dataset = nullptr;
    TField* Campo = nullptr;

    TField* De(SDataSet& ds)
    {
        if (Dataset != &ds || !Campo || Campo->Index() < 0) {
            Campo = ds.FieldByName(NombreCampo(Nombre));
            Dataset = &ds;
        }
        return Campo;
    }
};

TCampoSeleccion kCodEmpr{"cod_empr"}, kCodEmpl{"cod_empl"}, kNroCont{"nro_cont"}, kTipEnti{"tip_enti"},
    kCodEnti{"cod_enti"}, kClaCuen{"cla_cuen"}, kNroCuen{"nro_cuen"}, kTipMone{"tip_mone"}, kCodSucu{"cod_sucu"},
    kCodCcos{"cod_ccos"}, kNomEmpl{"nom_empl"}, kApeEmpl{"ape_empl"}, kTipDocu{"tip_docu"}, kDirResi{"DIR_RESI"},
    kIndActi{"ind_acti"}, kFecIngr{"FEC_INGR"}, kFecDeja{"FEC_DEJA"};

QString Campo(SDataSet& ds, TCampoSeleccion& campo)
{
    return campo.De(ds)->AsString();
}

// Calculated place names are optional in a selection: empty when the field is absent.
QString CampoOpcional(SDataSet& ds, const char* nombre)
{
    TField* f = ds.FindField(NombreCampo(nombre));
    return f ? f->AsString() : QString();
}

qint64 CodigoEntero(vx::extended valor)
{
    return qint64(std::llround(valor));
}

// An employee of the selection that the file does not take, with the cause.
void Omitir(TArchivoCorrida* pArchivo, SDataSet& pEmpleados, const QString& pStCausa)
{
    if (pArchivo)
        pArchivo->Omitidos.append({CodigoEntero(kCodEmpl.De(pEmpleados)->AsFloat()),
                                   Campo(pEmpleados, kNroCont), pStCausa});
}

} // namespace

void TDtmMgEngine::SeleccionarFuenteDatos()
{
    FFuenteDatos = FuenteDatosDe(PedidoEnCurso().FntData);
    FNetos.Limpiar();
    FNetosCargados = false;
}

QString TDtmMgEngine::ListaTiposNomina() const
{
    TDatosGenmg periodo;
    TDtmNmGenmg::AsignarLetrasNomina(periodo, PedidoEnCurso().Nominas);
    TTiposNomina t;
    t.nom_norm = periodo.nom_norm;
    t.nom_extr = periodo.nom_extr;
    t.nom_adic = periodo.nom_adic;
    t.nom_cesa = periodo.nom_cesa;
    t.nom_prim = periodo.nom_prim;
    t.nom_prix = periodo.nom_prix;
    t.nom_vaca = periodo.nom_vaca;
    t.nom_defi = periodo.nom_defi;
    return ::ListaTiposNomina(t);
}

// One query for every contract of the company in the period, kept by contract in the
// statement's order; each employee is then found by walking on from the one before. The table is one of two constants and the payroll
// types are letters of a fixed set, so the statement text holds no outside input; the
// values travel as parameters.
void TDtmMgEngine::CargarNetos()
{
    if (FFuenteDatos.Tabla.isEmpty())
        SeleccionarFuenteDatos();
    const QString tipos = ListaTiposNomina();
    SClientDataSet& q = *QryFntDatos;
    q.Close();
    q.SQL = QStringList{
        QStringLiteral("SELECT SUM(a.VAL_ACUM) AS SUM_ACUM, a.COD_EMPL, a.NRO_CONT, c.TIP_CONC"),
        QStringLiteral("  FROM %1 a, NM_CONCE c").arg(FFuenteDatos.Tabla),
        QStringLiteral(" WHERE a.COD_EMPR = c.COD_EMPR AND a.COD_CONC = c.COD_CONC"),
        QStringLiteral("   AND a.COD_EMPR = :PSM_COD_EMPR"),
        QStringLiteral("   AND a.FEC_ACUM BETWEEN :FECINIC AND :FECFINA"),
        QStringLiteral("   AND a.TIP_NOMI IN (%1)").arg(tipos.isEmpty() ? QStringLiteral("''") : tipos),
        QStringLiteral(" GROUP BY a.COD_EMPL, a.NRO_CONT, c.TIP_CONC"),
        QStringLiteral(" ORDER BY a.COD_EMPL, a.NRO_CONT, c.TIP_CONC")};
    q.Params->Clear();
    q.Params->CreateParam(ftSmallint, QStringLiteral("PSM_COD_EMPR"))->SetAsInteger(CodigoEmpresa());
    q.Params->CreateParam(ftDateTime, QStringLiteral("FECINIC"))
        ->SetAsDateTime(PedidoEnCurso().FecInic);
    q.Params->CreateParam(ftDateTime, QStringLiteral("FECFINA"))
        ->SetAsDateTime(PedidoEnCurso().FecFina);

    Progreso().MensajeDelProceso(QStringLiteral("Abriendo Tabla de %1...").arg(FFuenteDatos.Descripcion));
    // Read once into the keyed table as the rows arrive: no dataset, and no copy of the
    // whole result, in between.
    struct TReceptorNetos : vx::RowReceiver
    {
        explicit TReceptorNetos(TNetosContratos& netos) : FNetos(netos) {}
        void Begin(const QList<vx::ColumnInfo>& columnas) override
        {
            const auto columna = [&columnas](const char* nombre) {
                for (int i = 0; i < columnas.size(); ++i)
                    if (columnas.at(i).name.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
                        return std::pair<int, TFieldType>(i, FieldTypeOf(columnas.at(i).type));
                throw vx::EVxError(QStringLiteral("QryFntDatos: no se encontró el campo «%1».").arg(QLatin1String(nombre)));
            };
            suma = columna("SUM_ACUM").first;
            empleado = columna("COD_EMPL").first;
            contrato = columna("NRO_CONT");
            tipo = columna("TIP_CONC");
        }
        // The rows come ordered by contract: a contract is looked up once, at its first row
        // (nothing else is added while its sum is being added up).
        void Row(QVariantList&& fila) override
        {
            Sumar(fila.at(suma), fila.at(empleado), fila.at(contrato.first), fila.at(tipo.first));
        }
        // SQLite hands its cells over in place: nothing is copied into a row list.
        bool TakesCells() const override { return true; }
        void Cells(vx::ReadCell* celdas) override
        {
            static const QVariant nulo;
            const auto valor = [celdas](int i) -> const QVariant& {
                return celdas[i].value ? *celdas[i].value : nulo;
            };
            Sumar(valor(suma), valor(empleado), valor(contrato.first), valor(tipo.first));
        }
        void Sumar(const QVariant& vSuma, const QVariant& vEmpleado, const QVariant& nroCont,
                   const QVariant& vTipo)
        {
            const qint64 codEmpl = CodigoEntero(FloatOfValue(vEmpleado, QStringLiteral("COD_EMPL")));
            if (!FNeto || codEmpl != FClave.CodEmpl || !MismoTexto(nroCont, contrato.second, FClave.NroCont)) {
                FClave = {codEmpl, TextOfValue(nroCont, contrato.second)};
                FNeto = &FNetos.Fila(FClave.CodEmpl, FClave.NroCont);
            }
            FNeto->Sumar(PrimerCaracter(vTipo, tipo.second), FloatOfValue(vSuma, QStringLiteral("SUM_ACUM")));
        }
        // A text column comes as a QString: read in place, not copied.
        static bool MismoTexto(const QVariant& v, TFieldType tipo, const QString& texto)
        {
            if (v.typeId() == QMetaType::QString)
                return *static_cast<const QString*>(v.constData()) == texto;
            return TextOfValue(v, tipo) == texto;
        }
        static QChar PrimerCaracter(const QVariant& v, TFieldType tipo)
        {
            if (v.typeId() == QMetaType::QString) {
                const QString& s = *static_cast<const QString*>(v.constData());
                return s.isEmpty() ? QChar() : s.front();
            }
            const QString s = TextOfValue(v, tipo);
            return s.isEmpty() ? QChar() : s.front();
        }
        void End(const QList<vx::ColumnInfo>&, const QList<int>&) override {}

        TNetosContratos& FNetos;
        TClaveContrato FClave;
        TNetoContrato* FNeto = nullptr;
        int suma = -1;
        int empleado = -1;
        std::pair<int, TFieldType> contrato{-1, ftUnknown};
        std::pair<int, TFieldType> tipo{-1, ftUnknown};
    };
    FNetos.Limpiar();
    TReceptorNetos receptor(FNetos);
    q.FetchEach(receptor);
    Progreso().MensajeDelProceso(QString());
    FNetosCargados = true;
}

vx::extended TDtmMgEngine::CalcularNeto()
{
    if (!FNetosCargados)
        CargarNetos();
    SClientDataSet& e = Empleados();
    const TNetoContrato* neto = FFila.Leida ? FNetos.Buscar(CodigoEntero(FFila.CodEmpl), FFila.NroCont)
                                            : FNetos.Buscar(CodigoEntero(kCodEmpl.De(e)->AsFloat()), Campo(e, kNroCont));
    return NetoDe(neto ? *neto : TNetoContrato());
}

bool TDtmMgEngine::CargarDatosEmpleado()
{
    SClientDataSet& s = Empleados();
    TDatosEmpleado& d = DatosEmpleado;
    OlvidarEmpleado();

    d.cod_empr = short(kCodEmpr.De(s)->AsInteger());
    d.TIP_ENTI = FFila.Leida ? FFila.TipEnti : Campo(s, kTipEnti);
    d.COD_ENTI = short(kCodEnti.De(s)->AsInteger());
    d.cla_cuen = Campo(s, kClaCuen);
    d.NC = Campo(s, kNroCuen);
    d.tip_mone = Campo(s, kTipMone);
    d.SC = short(kCodSucu.De(s)->AsInteger());
    d.cod_ccos = short(kCodCcos.De(s)->AsInteger());
    d.nro_cont = FFila.Leida ? FFila.NroCont : Campo(s, kNroCont);

    TotalesMagnetico.SU = SumarControlCuenta(TotalesMagnetico.SU, d.NC);
    d.SR = RelacionSucursal(d.TIP_ENTI, d.COD_ENTI, d.SC);
    d.NS = NombreEntidad(d.TIP_ENTI, d.COD_ENTI, d.SC);
    d.NE = ImporteDefinicion(FDefinicion, CalcularNeto());

    d.NO = (FFila.Leida ? FFila.NomEmpl : Campo(s, kNomEmpl)).trimmed();
    d.AP = (FFila.Leida ? FFila.ApeEmpl : Campo(s, kApeEmpl)).trimmed();
    d.TI = Campo(s, kTipDocu);
    d.NI = FFila.Leida ? FFila.CodEmpl : kCodEmpl.De(s)->AsFloat();
    if (FFila.Leida && FFila.De == &s) {
        d.DP = FFila.Departamento ? FFila.Departamento->AsString() : QString();
        d.MU = FFila.Municipio ? FFila.Municipio->AsString() : QString();
        d.LO = FFila.Localidad ? FFila.Localidad->AsString() : QString();
    } else {
        d.DP = CampoOpcional(s, "DtfNomDepartamento");
        d.MU = CampoOpcional(s, "DtfNomMunicipio");
        d.LO = CampoOpcional(s, "DtfNomLocalidad");
    }
    d.DE = Campo(s, kDirResi);

    d.IND_ACTI = Campo(s, kIndActi);
    if (d.IND_ACTI == QLatin1String("B"))
        CapturarTutor();
    d.FEC_INGR = kFecIngr.De(s)->AsDateTime();
    d.FEC_DEJA = kFecDeja.De(s)->AsDateTime();

    bool incluido = true;
    if (d.TIP_ENTI == QLatin1String("AFP"))
        incluido = CapturarPagoPension();
    if (incluido)
        SumarTotalesEmpleado();
    return incluido;
}

// A contract in state "B" is paid to its substitute's guardian, when it has one.
void TDtmMgEngine::CapturarTutor()
{
    TDatosEmpleado& d = DatosEmpleado;
    FDatasets.ReConsultar(QrySustituto.get(),
                          {CodigoEmpresa(), CodigoEmpleadoActual(), d.nro_cont});
    if (QrySustituto->IsEmpty() || Campo(*QrySustituto, "IND_TUTO") != QLatin1String("S"))
        return;
    const QVariant tutor = QrySustituto->FieldByName(QStringLiteral("COD_TUTO"))->Value();
    if (tutor.isNull())
        return;
    SClientDataSet& terce = *FGenmg->QryGnTerce;
    FDatasets.ReConsultar(&terce,
                          {QrySustituto->FieldByName(QStringLiteral("COD_EMPR"))->Value(), tutor});
    if (terce.IsEmpty())
        return;
    d.NO = Campo(terce, "NOM_TERC").trimmed();
    d.AP = Campo(terce, "APE_TERC").trimmed();
    d.TI = Campo(terce, "TIP_TERC");
    d.NI = terce.FieldByName(QStringLiteral("COD_TERC"))->AsFloat();
}

// Pension files pay only employees with a pension base in the period (pre-payroll first,
// then accumulated payroll); VB takes that base.
bool TDtmMgEngine::CapturarPagoPension()
{
    TDatosEmpleado& d = DatosEmpleado;
    TDtmNmGenmg& g = *FGenmg;
    FDatasets.ReConsultar(g.QryNmParco.get(), QVariantList{CodigoEmpresa()});
    const QVariant pension = g.QryNmParco->IsEmpty()
                                 ? QVariant()
                                 : g.QryNmParco->FieldByName(QStringLiteral("COD_PENS"))->Value();
    if (pension.isNull())
        throw vx::EVxError(
            QStringLiteral("No está definido el concepto de pensión en los parámetros de conceptos"));
    // The contract's own code: NI may already hold a guardian's.
    const QVariantList valores{CodigoEmpresa(), CodigoEmpleadoActual(), d.nro_cont, pension,
                               vx::ToQDateTime(PedidoEnCurso().FecInic), vx::ToQDateTime(PedidoEnCurso().FecFina)};
    for (SClientDataSet* ds : {g.QryNmPreno.get(), g.QryNmAcumu.get()}) {
        FDatasets.ReConsultar(ds, valores);
        if (ds->IsEmpty())
            continue;
        TField* total = ds->FieldByName(QStringLiteral("VAL_TOTA"));
        if (!total->IsNull()) {
            d.VB = total->AsFloat();
            return true;
        }
        if (ds == g.QryNmAcumu.get())
            return true;
    }
    return false;
}

double TDtmMgEngine::CodigoEmpleadoActual()
{
    return double(FFila.Leida ? FFila.CodEmpl : kCodEmpl.De(Empleados())->AsFloat());
}

// The amount a file carries for an employee is NE rounded to CAN_DECI, as its NE field shows
// it: SN and the class sums add that amount, so they agree with each other and with the
// detail records.
void TDtmMgEngine::SumarTotalesEmpleado()
{
    TTotalesMagnetico& t = TotalesMagnetico;
    const TDatosEmpleado& d = DatosEmpleado;
    const QChar separador = vx::FormatSettings().DecimalSeparator;
    FImporteNE = FormatearImporte(QString(separador), FDefinicion.CanDeci, d.NE);
    vx::extended importe = 0;
    if (!LeerDecimalSimple(FImporteNE, separador, importe))
        importe = vx::StrToFloat(FImporteNE);
    struct TClase
    {
        const char* nombre;
        vx::extended* suma;
        int* cuenta;
    };
    const TClase clases[] = {{"CORRIENTE", &t.OC, &t.CC}, {"AHORROS", &t.OA, &t.CA},
                             {"DESPRENDIB", &t.OD, &t.CD}, {"EFECTIVO", &t.OE, &t.CF},
                             {"CHEQUE", &t.OH, &t.CH}};
    for (const TClase& c : clases)
        if (d.cla_cuen == QLatin1String(c.nombre)) {
            *c.suma += importe;
            ++*c.cuenta;
        }
    // Only what the file writes adds: the employee who fails here takes nothing with it.
    if (FDefinicion.UsaCodigo(TTipoInformacion::tiTK)) {
        qint64 parte = 0;
        if (!ParteTotalControl(d.NC, d.cla_cuen, parte))
            throw vx::EVxError(QStringLiteral("La cuenta \"%1\" no es solo de dígitos: el total de control (TK) "
                                              "no la puede sumar")
                                   .arg(d.NC.trimmed()));
        if (!SumarTotalControl(t.TK, parte))
            t.TKDesborde = true;
    }
    ++t.CE;
    ++t.CR;
    t.SN += importe;
    ++t.SE;
}

void TDtmMgEngine::CalcularArchivoTemporal()
{
    TotalesMagnetico.SE = 0;
    SClientDataSet& s = Empleados();
    s.First();
    Progreso().MensajeDelProceso(QStringLiteral("Calculando Archivo Temporal de Empleados..."));
    FArchivoPreCalculoEmpleados->Asignar(vx::suite::TemporaryEmployeesFile());
    FArchivoPreCalculoEmpleados->Reescribir();
    if (!FNetosCargados)
        CargarNetos();

    const QList<short> extras = FDefinicion.GruposConGenInte(QStringLiteral("S"));
    // Whatever leaves the loop, the row read is no longer the current one.
    struct TOlvidarFila
    {
        TFilaSeleccion& Fila;
        ~TOlvidarFila() { Fila.Leida = false; }
    } olvidar{FFila};
    // The selection keeps its fields while it is walked: the optional ones are found once.
    FFila.Departamento = s.FindField(NombreCampo("DtfNomDepartamento"));
    FFila.Municipio = s.FindField(NombreCampo("DtfNomMunicipio"));
    FFila.Localidad = s.FindField(NombreCampo("DtfNomLocalidad"));
    while (!s.Eof() && Progreso().ContinuarProceso()) {
        FFila.Leida = false;
        FFila.CodEmpl = kCodEmpl.De(s)->AsFloat();
        FFila.NroCont = Campo(s, kNroCont);
        FFila.TipEnti = Campo(s, kTipEnti);
        FFila.De = &s;
        FFila.NomEmpl = Campo(s, kNomEmpl);
        FFila.ApeEmpl = Campo(s, kApeEmpl);
        FFila.Leida = true;
        // The name is put together in the memory the previous employee's left.
        FNombreProgreso.resize(0);
        FNombreProgreso += QStringView(FFila.NomEmpl).trimmed();
        FNombreProgreso += QLatin1Char(' ');
        FNombreProgreso += QStringView(FFila.ApeEmpl).trimmed();
        Progreso().EmpleadoActual(FNombreProgreso, FFila.CodEmpl);
        if (FArchivoActual)
            ++FArchivoActual->Seleccionados;
        if (CuentaDeLaEntidad(s))
            ProcesarEmpleado(extras);
        else
            Omitir(FArchivoActual, s, QStringLiteral("cuenta de otra entidad"));
        Progreso().EmpleadoActualTerminado();
        FFila.Leida = false;
        s.Next();
    }
    // A stop leaves the rest of the selection out of the file: each one is still named.
    for (; FArchivoActual && !s.Eof(); s.Next()) {
        ++FArchivoActual->Seleccionados;
        Omitir(FArchivoActual, s, QStringLiteral("la generación se detuvo antes de este empleado"));
    }
    FArchivoPreCalculoEmpleados->Cerrar();
    TotalesMagnetico.NL += LineasDeDetalle(TotalesMagnetico.CE, FDefinicion.RegLine);
}

// The account must be with the definition's entity, named by type and code: a bank and a
// cooperative may share a code. Pension files take every pension fund's accounts.
bool TDtmMgEngine::CuentaDeLaEntidad(SClientDataSet& pEmpleados) const
{
    const QString tipEnti = FFila.Leida && FFila.De == &pEmpleados ? FFila.TipEnti : Campo(pEmpleados, kTipEnti);
    if (tipEnti == QLatin1String("AFP"))
        return true;
    return tipEnti == FDefinicion.TipEnti && kCodEnti.De(pEmpleados)->AsInteger() == FDefinicion.CodEnti;
}

// An employee goes into the file whole or not at all: its lines are all built before any is
// written, and an employee left out (skipped or failed) takes back what it added to the
// totals. So CE, SN, SU, the class totals, SE and LG describe exactly the records in the file.
void TDtmMgEngine::ProcesarEmpleado(const QList<short>& pGruposExtra)
{
    SClientDataSet& s = Empleados();
    const TTotalesMagnetico antes = TotalesMagnetico;
    FAvisosEmpleado.clear();
    try {
        if (!CargarDatosEmpleado()) {
            TotalesMagnetico = antes;
            Omitir(FArchivoActual, s, QStringLiteral("sin base de pensión en el periodo"));
            return;
        }
        const qsizetype lineas = 1 + pGruposExtra.size();
        if (FLineasEmpleado.size() < lineas)
            FLineasEmpleado.resize(lineas);
        LineaTemporal(FDefinicion.RegRepi, FLineasEmpleado[0]);
        for (qsizetype i = 1; i < lineas; ++i)
            LineaTemporal(pGruposExtra.at(i - 1), FLineasEmpleado[i]);
        // A preview writes the records alone: no listing, no control rows.
        if (!FDefinicionVistaPrevia)
            GrabarListadoEmpleado();
        for (qsizetype i = 0; i < lineas; ++i)
            FArchivoPreCalculoEmpleados->EscribirLinea(FLineasEmpleado.at(i));
        if (!FDefinicionVistaPrevia)
            Control.GrabarControl(s, QLatin1Char('S'), QString());
        AnotarEmpleado(true, QString());
    } catch (const vx::EWriteError&) {
        // The disk failed, not this employee: the file cannot be made, whoever comes next.
        TotalesMagnetico = antes;
        throw;
    } catch (const std::exception& e) {
        TotalesMagnetico = antes;
        const QString mensaje = QString::fromUtf8(e.what());
        RegistrarError(s.FieldByName(QStringLiteral("cod_empl"))->Value(), mensaje);
        if (!FDefinicionVistaPrevia)
            Control.GrabarControl(s, QLatin1Char('N'), mensaje);
        AnotarEmpleado(false, mensaje);
        Progreso().UltimoError(mensaje);
    }
}

// The run's result follows the control table: the employee with the file it went into or
// the reason it did not.
void TDtmMgEngine::AnotarEmpleado(bool pBoIncluido, const QString& pStMotivo)
{
    if (!FArchivoActual)
        return;
    SClientDataSet& s = Empleados();
    TEmpleadoCorrida e;
    e.CodEmpl = CodigoEntero(FFila.Leida ? FFila.CodEmpl : kCodEmpl.De(s)->AsFloat());
    e.NroCont = FFila.Leida ? FFila.NroCont : Campo(s, kNroCont);
    e.Motivo = pStMotivo.trimmed();
    (pBoIncluido ? FArchivoActual->Incluidos : FArchivoActual->NoIncluidos).append(e);
    if (!pBoIncluido)
        return;
    for (const QString& aviso : std::as_const(FAvisosEmpleado)) {
        e.Motivo = aviso;
        FArchivoActual->Avisos.append(e);
    }
}

void TDtmMgEngine::GrabarListadoEmpleado()
{
    const TDatosEmpleado& d = DatosEmpleado;
    TLineaListado l;
    l.ClaCuen = d.cla_cuen;
    l.NI = d.NI;
    l.NC = d.NC;
    l.NO = d.NO;
    l.AP = d.AP;
    l.NomEnti = Entidad(d.TIP_ENTI, d.COD_ENTI, d.SC).NomEnti;
    // NE's text is the one the totals took (SumarTotalesEmpleado, for every included employee).
    l.Importe = d.TIP_ENTI == QLatin1String("AFP")
                    ? FormatearImporte(QString(vx::FormatSettings().DecimalSeparator), FDefinicion.CanDeci, d.VB)
                    : FImporteNE;
    l.TipEnti = d.TIP_ENTI;
    l.CodEnti = d.COD_ENTI;
    l.SC = d.SC;
    l.NroCont = d.nro_cont;
    l.CodCcos = d.cod_ccos;
    l.TipMone = d.tip_mone;
    // In a run the line waits with its file: only a file that is produced lists its employees.
    // It is built in the kept buffer and kept at its own length, not with the room its
    // growth left: a run holds one per employee.
    if (FArchivoActual) {
        TextoLineaListado(l, FLineaListado);
        FArchivoActual->Listado.append(QString(FLineaListado.constData(), FLineaListado.size()));
    } else
        Listado.GrabarArchivoListado(l);
}
