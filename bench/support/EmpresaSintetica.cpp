#include "support/EmpresaSintetica.h"

#include <QDate>
#include <QStringList>

namespace vx::bench {

namespace {

SqlParams Parametros(std::initializer_list<std::pair<const char*, QVariant>> valores)
{
    SqlParams p;
    for (const auto& [nombre, valor] : valores)
        p.append({QString::fromLatin1(nombre), QMetaType::UnknownType, valor});
    return p;
}

void CrearMaestros(TAppServer& s, const TEmpresaSintetica& e)
{
    s.Execute(QStringLiteral("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR, NIT_EMPR, PAI_EMPR) "
                             "VALUES (:E, 'EMPRESA SINTETICA S.A.C.', 20999999991, 1)"),
              Parametros({{"E", e.CodEmpr}}));
    s.Execute(QStringLiteral("INSERT INTO NM_TNOMI (COD_EMPR, COD_TNOM, NOM_TNOM) VALUES (:E, 1, 'EMPLEADOS')"),
              Parametros({{"E", e.CodEmpr}}));
    const char* conceptos[][3] = {{"1", "SUELDO BASICO", "I"},
                                  {"2", "ASIGNACION FAMILIAR", "I"},
                                  {"10", "APORTE AFP", "E"}};
    for (const auto& c : conceptos)
        s.Execute(QStringLiteral("INSERT INTO NM_CONCE (COD_EMPR, COD_CONC, NOM_CONC, TIP_CONC) "
                                 "VALUES (:E, :C, :N, :T)"),
                  Parametros({{"E", e.CodEmpr},
                              {"C", QString::fromLatin1(c[0]).toInt()},
                              {"N", QString::fromLatin1(c[1])},
                              {"T", QString::fromLatin1(c[2])}}));
    for (int suc = 0; suc < e.Sucursales; ++suc) {
        const SqlParams p = Parametros({{"E", e.CodEmpr},
                                        {"B", e.CodEnti},
                                        {"S", suc},
                                        {"N", QStringLiteral("BANCO SINTETICO AG %1").arg(suc)},
                                        {"C", QStringLiteral("%1").arg(100 + suc)}});
        s.Execute(QStringLiteral("INSERT INTO NM_ENTID (COD_EMPR, TIP_ENTI, COD_ENTI, COD_SUCU, "
                                 "NOM_ENTI, COD_SUC1) VALUES (:E, 'BAN', :B, :S, :N, :C)"),
                  p);
        s.Execute(QStringLiteral("INSERT INTO NM_SUREL (COD_EMPR, TIP_ENTI, COD_ENTI, COD_SUCU, "
                                 "COD_RELA) VALUES (:E, 'BAN', :B, :S, :C)"),
                  p);
    }
}

void CrearDefinicion(TAppServer& s, const TEmpresaSintetica& e)
{
    s.Execute(QStringLiteral(
                  "INSERT INTO NM_CABAN (COD_EMPR, COD_MAGN, NOM_MAGN, TIP_ENTI, COD_ENTI, NOM_FISI, "
                  "FMT_FECH, STR_CTAA, STR_CTAC, STR_CEDU, STR_CEEX, STR_TARJ, REG_LINE, REG_REPI, "
                  "SEP_DECI, CAN_DECI, TIP_FILE) VALUES (:E, :M, 'BANCO SINTETICO HABERES', 'BAN', :B, "
                  "'SINTETICO.TXT', 'YYYYMMDD', 'A', 'C', 'L', 'E', 'T', 1, 2, '', 2, 'F')"),
              Parametros({{"E", e.CodEmpr}, {"M", e.CodMagn}, {"B", e.CodEnti}}));
    struct TCampo
    {
        int grupo;
        const char* tipInfo;
        int ancho;
        const char* just;
        const char* relleno;
        const char* fijo;
    };
    const TCampo campos[] = {
        {1, "VF", 1, "I", "S", "H"}, {1, "LE", 11, "D", "0", ""},  {1, "FP", 8, "I", "S", ""},
        {1, "CE", 6, "D", "0", ""},  {1, "SN", 15, "D", "0", ""},  {2, "VF", 1, "I", "S", "D"},
        {2, "SE", 6, "D", "0", ""},  {2, "TC", 1, "I", "S", ""},   {2, "NC", 20, "D", "0", ""},
        {2, "AN", 40, "I", "S", ""}, {2, "TI", 1, "I", "S", ""},   {2, "NI", 10, "D", "0", ""},
        {2, "NE", 15, "D", "0", ""}, {2, "SR", 4, "D", "0", ""},   {3, "VF", 1, "I", "S", "T"},
        {3, "CE", 6, "D", "0", ""},  {3, "SN", 15, "D", "0", ""},  {3, "SU", 15, "D", "0", ""},
    };
    int orden = 0, posicion = 1, grupoAnterior = 0;
    for (const TCampo& c : campos) {
        if (c.grupo != grupoAnterior) {
            orden = 0;
            posicion = 1;
            grupoAnterior = c.grupo;
        }
        ++orden;
        s.Execute(QStringLiteral(
                      "INSERT INTO NM_DEBAN (COD_EMPR, COD_MAGN, ORD_REGI, ORD_CAMP, POS_INIC, POS_FINA, "
                      "TIP_INFO, JUS_INFO, CAR_RELL, VAL_FIJO, GEN_INTE) "
                      "VALUES (:E, :M, :G, :O, :PI, :PF, :T, :J, :R, :V, 'N')"),
                  Parametros({{"E", e.CodEmpr}, {"M", e.CodMagn}, {"G", c.grupo}, {"O", orden},
                              {"PI", posicion}, {"PF", posicion + c.ancho - 1},
                              {"T", QString::fromLatin1(c.tipInfo)}, {"J", QString::fromLatin1(c.just)},
                              {"R", QString::fromLatin1(c.relleno)}, {"V", QString::fromLatin1(c.fijo)}}));
        posicion += c.ancho;
    }
}

void CrearEmpleado(TAppServer& s, const TEmpresaSintetica& e, int i)
{
    static const char* nombres[] = {"ANA", "LUIS", "ROSA", "JORGE", "CARMEN", "PEDRO", "LUCIA"};
    static const char* apellidos[] = {"QUISPE", "FLORES", "SANCHEZ", "DE LA CRUZ", "RAMOS", "TORRES"};
    const qint64 codigo = 40000000 + i;
    const QDate fecha(e.Anio, e.Mes, 25);
    s.Execute(QStringLiteral("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, TIP_DOCU, "
                             "DIR_RESI) VALUES (:E, :C, :N, :A, 'C', :D)"),
              Parametros({{"E", e.CodEmpr},
                          {"C", codigo},
                          {"N", QString::fromLatin1(nombres[i % 7])},
                          {"A", QStringLiteral("%1 %2").arg(QString::fromLatin1(apellidos[i % 6]),
                                                            QString::fromLatin1(apellidos[(i / 6) % 6]))},
                          {"D", QStringLiteral("CALLE %1").arg(i)}}));
    s.Execute(QStringLiteral("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, COD_TNOM, COD_CCOS, "
                             "IND_ACTI, FEC_INGR, FOR_PAGO) VALUES (:E, :C, '1', 1, :CC, 'A', :F, 'G')"),
              Parametros({{"E", e.CodEmpr}, {"C", codigo}, {"CC", 100 + i % 9}, {"F", QDate(2015, 1, 1)}}));
    s.Execute(QStringLiteral("INSERT INTO NM_CUENT (COD_EMPR, COD_EMPL, NRO_CONT, TIP_ENTI, COD_ENTI, "
                             "COD_SUCU, CLA_CUEN, NRO_CUEN, TIP_MONE) "
                             "VALUES (:E, :C, '1', 'BAN', :B, :S, :K, :N, 'PEN')"),
              Parametros({{"E", e.CodEmpr},
                          {"C", codigo},
                          {"B", e.CodEnti},
                          {"S", i % e.Sucursales},
                          {"K", i % 4 == 0 ? QStringLiteral("CORRIENTE") : QStringLiteral("AHORROS")},
                          {"N", QStringLiteral("19%1").arg(i, 12, 10, QLatin1Char('0'))}}));
    // Amounts in whole cents, as the NUMERIC(18,2) columns hold them: the 13 % contribution
    // rounded half away from zero, so that every engine stores the same value.
    const qint64 sueldo = 150000 + (i % 50) * 3725;
    const qint64 aporte = (sueldo * 13 + 50) / 100;
    const struct { int conc; double valor; } filas[] = {{1, sueldo / 100.0}, {2, 102.5}, {10, aporte / 100.0}};
    for (const auto& f : filas)
        s.Execute(QStringLiteral("INSERT INTO NM_PRENO (COD_EMPR, COD_EMPL, NRO_CONT, FEC_ACUM, TIP_NOMI, "
                                 "COD_CONC, VAL_ACUM) VALUES (:E, :C, '1', :F, 'N', :K, :V)"),
                  Parametros({{"E", e.CodEmpr}, {"C", codigo}, {"F", fecha}, {"K", f.conc}, {"V", f.valor}}));
}

} // namespace

void CrearEmpresaSintetica(TAppServer& servidor, const TEmpresaSintetica& empresa)
{
    UnitOfWork trabajo(servidor);
    CrearMaestros(servidor, empresa);
    CrearDefinicion(servidor, empresa);
    for (int i = 1; i <= empresa.Empleados; ++i)
        CrearEmpleado(servidor, empresa, i);
    trabajo.Commit();
}

// The SUNAT rows of the synthetic company (its employees are 40000000 + i, i from 1).
void CrearDatosSunat(TAppServer& s, const TEmpresaSintetica& e)
{
    UnitOfWork trabajo(s);
    const QVariant empr = e.CodEmpr;
    s.Execute(QStringLiteral("INSERT INTO GN_DEMPR (COD_EMPR, TIP_DUCO, NOM_TIDO, HOM_NOEL) "
                             "VALUES (:E, 'C', 'DOCUMENTO NACIONAL DE IDENTIDAD', 1)"),
              Parametros({{"E", empr}}));
    s.Execute(QStringLiteral("INSERT INTO NM_MDAPE (COD_EMPR, COD_DAIM, NOM_DAIM, GEN_AIMP, INP_AIMP) "
                             "VALUES (:E, 18, 'Remuneraciones', 'S', 'P')"),
              Parametros({{"E", empr}}));
    s.Execute(QStringLiteral("INSERT INTO NM_CONCE (COD_EMPR, COD_CONC, NOM_CONC, TIP_CONC) "
                             "VALUES (:E, 20, 'HORAS EXTRAS', 'I')"),
              Parametros({{"E", empr}}));
    const struct { int conc; const char* codigo; const char* obligatorio; } homologados[] = {
        {1, "0121", "S"}, {2, "0201", "S"}, {10, "0608", nullptr}, {20, "0105", "S"}};
    for (const auto& h : homologados)
        s.Execute(QStringLiteral("INSERT INTO NM_HCONC (COD_EMPR, COD_CONC, COD_CHOM, CON_OBLI) VALUES (:E, :C, :H, :O)"),
                  Parametros({{"E", empr},
                              {"C", h.conc},
                              {"H", QString::fromLatin1(h.codigo)},
                              {"O", h.obligatorio ? QVariant(QString::fromLatin1(h.obligatorio))
                                                  : QVariant(QMetaType::fromType<QString>())}}));
    const QDate fecha(e.Anio, e.Mes, 25);
    for (int i = 1; i <= e.Empleados; ++i) {
        const qint64 codigo = 40000000 + i;
        QStringList contratos{QStringLiteral("1")};
        if (i % 10 == 0) {
            contratos << QStringLiteral("2");
            s.Execute(QStringLiteral("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, COD_TNOM, COD_CCOS, "
                                     "IND_ACTI, FEC_INGR, FOR_PAGO, TIP_CONT) VALUES (:E, :C, '2', 1, 100, 'A', :F, 'G', 'F')"),
                      Parametros({{"E", empr}, {"C", codigo}, {"F", QDate(2020, 1, 1)}}));
            for (const auto& [conc, valor] : {std::pair{1, 850.5}, std::pair{10, 110.57}})
                s.Execute(QStringLiteral("INSERT INTO NM_PRENO (COD_EMPR, COD_EMPL, NRO_CONT, FEC_ACUM, TIP_NOMI, "
                                         "COD_CONC, VAL_ACUM) VALUES (:E, :C, '2', :F, 'N', :K, :V)"),
                          Parametros({{"E", empr}, {"C", codigo}, {"F", fecha}, {"K", conc}, {"V", valor}}));
        }
        for (const QString& contrato : contratos) {
            s.Execute(QStringLiteral("INSERT INTO NM_CUENT (COD_EMPR, COD_EMPL, NRO_CONT, TIP_ENTI, COD_ENTI, "
                                     "COD_SUCU, NRO_CUEN, TIP_MONE) VALUES (:E, :C, :N, 'EPS', 1, 1, :K, 'PEN')"),
                      Parametros({{"E", empr}, {"C", codigo}, {"N", contrato}, {"K", QStringLiteral("E%1").arg(codigo)}}));
            s.Execute(QStringLiteral("INSERT INTO NM_PESUN (COD_EMPR, COD_EMPL, NRO_CONT, TIP_TRAB) VALUES (:E, :C, :N, :T)"),
                      Parametros({{"E", empr}, {"C", codigo}, {"N", contrato}, {"T", i % 25 == 0 ? 67 : 21}}));
        }
    }
    trabajo.Commit();
}


void CrearDatosRegistro(TAppServer& s, const TEmpresaSintetica& e)
{
    UnitOfWork trabajo(s);
    const QVariant empr = e.CodEmpr;
    const struct { int numero; const char* nombre; } estructuras[] = {
        {1, "Establecimientos propios del empleador"}, {2, "Empleadores a quienes destaco personal"},
        {3, "Empleadores que me destacan personal"},   {4, "Datos de identificación del trabajador"},
        {5, "Datos laborales del trabajador"},         {6, "Datos del pensionista"},
        {9, "Personal en formación"},                  {10, "Personal de terceros"},
        {11, "Períodos"},                              {13, "Derechohabientes - altas"},
        {17, "Establecimientos donde labora el trabajador"}, {23, "Lugar de formación o destaque"},
        {24, "Derechohabientes - bajas"},              {29, "Datos de estudios concluidos"},
        {30, "Cuenta de abono de la remuneración"}};
    for (const auto& c : estructuras)
        s.Execute(QStringLiteral("INSERT INTO NM_MDAPE (COD_EMPR, COD_DAIM, NOM_DAIM, GEN_AIMP, INP_AIMP) "
                                 "VALUES (:E, :N, :D, 'S', 'T')"),
                  Parametros({{"E", empr}, {"N", c.numero}, {"D", QString::fromUtf8(c.nombre)}}));
    s.Execute(QStringLiteral("UPDATE NM_CONTR SET FEC_INGR = :F WHERE COD_EMPR = :E"),
              Parametros({{"E", empr}, {"F", QDate(e.Anio, e.Mes, 4)}}));
    // The parameters of a demo worker, the worker type kept.
    s.Execute(QStringLiteral(
                  "UPDATE NM_PESUN SET REG_LABO = '01', NIV_EDUC = '5', OCU_PACI = 241101, NUM_CUSS = '584231MQHUA3',"
                  " SCT_PENS = 'N', SCT_SALU = '1', IND_SCTR = '0', TIP_CONT = '01', REG_ALTE = 'N', JOR_MAXI = 'S',"
                  " HOR_NOCT = 'N', SIN_DICA = 'N', PER_REMU = '1', EPS_SITU = '01', QUI_EXON = 'N', SIT_ESPT = 0,"
                  " TIP_PAGO = '2', CAT_OCEM = '1', CON_DOTR = '0', DOM_ICIL = 'S', PER_FORM = 'N', AFI_PENS = 'S',"
                  " APO_VSEA = '0', APO_FDSA = '0', REG_SALU = '00', REG_PENS = '21', COD_ESTA = '0000',"
                  " TIV_DIR1 = '01', NBV_DIR1 = 'LOS PROCERES', NUV_DIR1 = '767', TIZ_DIR1 = '01', NBZ_DIR1 = 'SANTA ROSA',"
                  " REF_DIR1 = 'FRENTE AL PARQUE', DTO_DSU1 = 15, MPI_DSU1 = 1, LOC_DSU1 = 3, DIR_RSUN = '1'"
                  " WHERE COD_EMPR = :E"),
              Parametros({{"E", empr}}));
    trabajo.Commit();
}

} // namespace vx::bench
