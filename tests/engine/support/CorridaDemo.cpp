#include "engine/support/CorridaDemo.h"

#include "host/Ugnproce.h"

#include <QDir>
#include <QFile>

namespace vx::test {

namespace {

const char* const kColumnasDefinicion =
    "SELECT COD_EMPR, COD_MAGN, NOM_MAGN, TIP_ENTI, COD_ENTI, NOM_FISI, FMT_FECH,\n"
    "       STR_CTAA, STR_CTAC, STR_DESP, STR_EFEC, STR_CHEQ, STR_CEDU, STR_TARJ, STR_CEEX,\n"
    "       REG_LINE, REG_REPI, SEP_DECI, CAN_DECI, TIP_FILE, SEP_FILE, CAR_SEPA, MAG_RUTA,\n"
    "       FUE_DATO, MOS_FUDA, TIP_MONE, HOM_DESP, HOM_EFEC, HOM_CHEQ, HOM_CONS,\n"
    "       MOD_ARCH, GEN_ATXT, USU_WIND, CAS_CONT\n"
    "  FROM NM_CABAN\n"
    " WHERE COD_EMPR = :PSM_COD_EMPR\n";

// The employee selection of a layout kind, ordered so that files are the same on every engine.
const char* const kColumnasEmpleados =
    "SELECT c.cod_empr, c.cod_empl, e.nom_empl, e.ape_empl, e.tip_docu, c.nro_cont,\n"
    "       c.cod_tnom, n.nom_tnom, c.cod_ccos, c.ind_acti, t.tip_enti, t.cod_enti,\n"
    "       t.cla_cuen, t.nro_cuen, t.cod_sucu, e.DTO_RESI, e.MPI_RESI, e.LOC_RESI,\n"
    "       e.PAI_RESI, e.DIR_RESI, c.FEC_DEJA, c.FEC_INGR, t.tip_mone\n"
    "  FROM NM_CONTR c, NM_CUENT t, BI_EMPLE e, NM_TNOMI n\n"
    " WHERE c.cod_empr = t.cod_empr and c.cod_empl = t.cod_empl and c.nro_cont = t.nro_cont\n"
    "   and c.cod_empr = e.cod_empr and c.cod_empl = e.cod_empl\n"
    "   and c.cod_empr = n.cod_empr and c.cod_tnom = n.cod_tnom\n"
    "   and c.fec_ingr <= :FECFINA\n"
    "   and ( c.ind_acti <> 'I' or c.fec_deja >= :FECINIC )\n"
    "   and t.cod_empr = :PSM_COD_EMPR\n";

QString FiltroDeTipo(const QString& tipo, bool definiciones)
{
    if (tipo == QLatin1String("BAN"))
        return definiciones ? QStringLiteral(" AND TIP_ENTI in ('BAN','COR')")
                            : QStringLiteral("   and c.for_pago = 'G'\n"
                                             "   and ( t.tip_enti = 'BAN' or t.tip_enti = 'COR')\n");
    if (tipo == QLatin1String("AFC"))
        return definiciones ? QStringLiteral(" AND TIP_ENTI in ('AFC')")
                            : QStringLiteral("   and t.tip_enti = 'AFC'\n");
    return definiciones ? QStringLiteral(" AND TIP_ENTI in ('AFP')")
                        : QStringLiteral("   and c.for_pago <> 'E'\n   and t.tip_enti = 'AFP'\n");
}

QByteArray LeerBytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TCorridaDemo::TCorridaDemo(TAppServer& servidor, const QString& pStTipo,
                           const TParametrosCorrida& parametros)
    : Engine(nullptr, &Genmg), FServidor(servidor), FStTipo(pStTipo), FParametros(parametros),
      FLibreriaAnterior(DtmGnLibre)
{
    SetRootFolder(FCarpeta.path());
    SetClock([] { return EncodeDate(2026, 11, 27) + EncodeTime(10, 15, 30, 0); });
    SetUi(&Ui);
    Application()->Tag = 1;
    DtmGnLibre = &Libreria;
    Conexion.SetAppServer(&FServidor);
    Genmg.AsignarConexion(&Conexion);
    Genmg.FStTipoMagnetico = FStTipo;
    Engine.Conectar(&Conexion);
    Engine.FStMascaraIdentificacion = QStringLiteral("00000000");
    AbrirDefiniciones();
    LlenarParametros();
}

TCorridaDemo::~TCorridaDemo()
{
    DtmGnLibre = FLibreriaAnterior;
    SetUi(nullptr);
    SetClock(nullptr);
}

void TCorridaDemo::AbrirDefiniciones()
{
    SClientDataSet& d = *Engine.QryNmCaban;
    d.Close();
    d.SetCommandText(QString::fromLatin1(kColumnasDefinicion) + FiltroDeTipo(FStTipo, true) +
                     QStringLiteral("\n ORDER BY COD_MAGN"));
    d.Params->Clear();
    d.Params->CreateParam(ftSmallint, QStringLiteral("PSM_COD_EMPR"))->SetAsSmallInt(1);
    d.Open();
}

void TCorridaDemo::LlenarParametros()
{
    Genmg.AbrirConsultaCabeceraGenmg();
    Genmg.CambioEmpresaArchivoIni();
    SClientDataSet& p = *Genmg.QryNmPemag1;
    p.Append();
    Genmg.LlenarDatos();
    p.FieldByName(QStringLiteral("fec_inic"))->SetAsDateTime(FParametros.FecInic);
    p.FieldByName(QStringLiteral("fec_fina"))->SetAsDateTime(FParametros.FecFina);
    p.FieldByName(QStringLiteral("fec_apli"))->SetAsDateTime(FParametros.FecApli);
    p.FieldByName(QStringLiteral("fnt_data"))->SetAsString(FParametros.FntData);
    const std::pair<const char*, QChar> tipos[] = {
        {"nom_norm", 'N'}, {"nom_extr", 'E'}, {"nom_adic", 'A'}, {"nom_cesa", 'C'},
        {"nom_prim", 'P'}, {"nom_prix", 'X'}, {"nom_vaca", 'V'}, {"nom_defi", 'D'}};
    for (const auto& [campo, letra] : tipos)
        p.FieldByName(QString::fromLatin1(campo))
            ->SetAsString(FParametros.Nominas.contains(letra) ? QStringLiteral("S") : QStringLiteral("N"));
    Genmg.CopiarDatos();
}

void TCorridaDemo::Definiciones(const QList<short>& codigos)
{
    for (short codigo : codigos)
        Genmg.InsertaRegistroMagnetico(*Genmg.QryNmPemag, codigo, QString(), Engine.QryNmCaban.get());
    AbrirEmpleados();
}

void TCorridaDemo::AbrirEmpleados()
{
    SClientDataSet& e = *Genmg.QryEmpleados;
    e.Close();
    e.SetCommandText(QString::fromLatin1(kColumnasEmpleados) + FiltroDeTipo(FStTipo, false) +
                     QStringLiteral(" order by c.cod_empl, c.nro_cont, t.tip_enti, t.cod_enti"));
    e.Params->Clear();
    e.Params->CreateParam(ftDateTime, QStringLiteral("FECFINA"))->SetAsDateTime(FParametros.FecFina);
    e.Params->CreateParam(ftDateTime, QStringLiteral("FECINIC"))->SetAsDateTime(FParametros.FecInic);
    e.Params->CreateParam(ftSmallint, QStringLiteral("PSM_COD_EMPR"))->SetAsSmallInt(1);
    e.OnCalcFields = [this](SDataSet* ds) {
        const QVariantList entrada = {ds->FieldByName(QStringLiteral("PAI_RESI"))->Value(),
                                      ds->FieldByName(QStringLiteral("DTO_RESI"))->Value(),
                                      ds->FieldByName(QStringLiteral("MPI_RESI"))->Value(),
                                      ds->FieldByName(QStringLiteral("LOC_RESI"))->Value()};
        QVariantList salida;
        QString mensaje;
        if (FServidor.ExecRemoteFunction(QStringLiteral("Localizacion"), entrada, salida, mensaje) == 0)
            return;
        const char* campos[] = {"DtfNomDepartamento", "DtfNomMunicipio", "DtfNomLocalidad"};
        for (int i = 0; i < 3; ++i)
            ds->FieldByName(QString::fromLatin1(campos[i]))->SetValue(salida.value(i + 1));
    };
    e.Open();
}

QString TCorridaDemo::Ruta(short codMagn) const
{
    SClientDataSet& filas = *const_cast<TDtmNmGenmg&>(Genmg).QryNmPemag;
    if (!filas.Locate(QStringLiteral("cod_magn"), codMagn))
        return QString();
    return MapPath(filas.FieldByName(QStringLiteral("dir_fisi"))->AsString());
}

QByteArray TCorridaDemo::Archivo(short codMagn) const
{
    return LeerBytes(Ruta(codMagn));
}

QByteArray TCorridaDemo::Listado() const
{
    return LeerBytes(MapPath(TMgListado::RutaArchivoListado()));
}

QStringList TCorridaDemo::Errores() const
{
    return Libreria.LineasError();
}

QList<TFilaControl> TCorridaDemo::Control() const
{
    QList<TFilaControl> filas;
    SClientDataSet* c = const_cast<TDtmMgEngine&>(Engine).CdsCntmg.get();
    if (!c || !c->Active())
        return filas;
    for (c->First(); !c->Eof(); c->Next())
        filas.append({qint64(c->FieldByName(QStringLiteral("cod_empl"))->AsFloat()),
                      c->FieldByName(QStringLiteral("nro_cont"))->AsString(),
                      c->FieldByName(QStringLiteral("est_liqu"))->AsString(),
                      c->FieldByName(QStringLiteral("obs_erva"))->AsString()});
    return filas;
}

QByteArray Golden(const QString& nombre, const QByteArray& actual)
{
    const QString ruta = QStringLiteral(VX_TESTS_DIR "/engine/golden/") + nombre;
    if (!actual.isEmpty() && qEnvironmentVariableIntValue("VX_GRABAR_GOLDEN") == 1) {
        QFile f(ruta);
        if (f.open(QIODevice::WriteOnly))
            f.write(actual);
    }
    return LeerBytes(ruta);
}

} // namespace vx::test
