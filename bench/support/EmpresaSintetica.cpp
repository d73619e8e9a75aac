#include "support/EmpresaSintetica.h"

#include <QDate>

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

} // namespace vx::bench
