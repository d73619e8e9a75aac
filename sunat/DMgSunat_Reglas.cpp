// The SUNAT structures the pre-flight check reads, as data. Sources: S1 Anexo 3 (structures
// of the import files, July 2023), S2 Anexo 2 (code tables), S3 the T-REGISTRO validator's
// manual (2023, error codes), S5 the same manual (2012); "[I]" marks a rule SUNAT does not
// publish but that follows from what it does (a warning). A new SUNAT version is a change
// here.
#include "sunat/DMgSunat_Validacion.h"

#include "sunat/DMgSunat_Cuenta.h"

#include <QRegularExpression>

namespace {

using T = TTipoCampoSunat;
using X = TExigenciaSunat;

QStringList Rango(int desde, int hasta, int ancho)
{
    QStringList r;
    for (int i = desde; i <= hasta; ++i)
        r << QStringLiteral("%1").arg(i, ancho, 10, QLatin1Char('0'));
    return r;
}

QStringList Lista(const char* codigos)
{
    return QString::fromLatin1(codigos).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

TCampoSunat Campo(int pos, const char* nombre, T tipo, int largo, const char* seccion, const char* tabla = "",
                  bool obligatorio = false)
{
    TCampoSunat c;
    c.Posicion = pos;
    c.Nombre = QString::fromUtf8(nombre);
    c.Tipo = tipo;
    c.Largo = largo;
    c.Tabla = QString::fromLatin1(tabla);
    c.Obligatorio = obligatorio;
    c.Seccion = QString::fromUtf8(seccion);
    return c;
}

TCampoSunat Texto(int pos, const char* nombre, int largo, const char* seccion, const char* tabla = "",
                  bool obligatorio = false)
{
    return Campo(pos, nombre, T::Texto, largo, seccion, tabla, obligatorio);
}

TCampoSunat Fecha(int pos, const char* nombre, const char* seccion)
{
    return Campo(pos, nombre, T::Fecha, 0, seccion);
}

TCampoSunat Monto(int pos, const char* nombre, const char* seccion)
{
    return Campo(pos, nombre, T::Numero, 7, seccion);
}

TCampoSunat Ruc(int pos, const char* nombre, const char* seccion)
{
    return Campo(pos, nombre, T::Digitos, 11, seccion);
}

TCampoSunat Entero(int pos, const char* nombre, int largo, double minimo, double maximo, const char* seccion,
                   bool obligatorio = false)
{
    TCampoSunat c = Campo(pos, nombre, T::Numero, largo, seccion, "", obligatorio);
    c.Decimales = 0;
    c.ConRango = true;
    c.Minimo = minimo;
    c.Maximo = maximo;
    return c;
}

TCampoSunat Tasa(int pos, const char* nombre, const char* seccion, bool obligatorio = false)
{
    TCampoSunat c = Campo(pos, nombre, T::Numero, 3, seccion, "", obligatorio);
    c.ConRango = true;
    c.Maximo = 100;
    return c;
}

TCampoSunat ConPatron(TCampoSunat c, const char* patron, const char* regla)
{
    c.Patron = QString::fromLatin1(patron);
    c.ReglaPatron = QString::fromUtf8(regla);
    return c;
}

TCampoSunat Inferido(TCampoSunat c)
{
    c.Aviso = true;
    return c;
}

TCondicionSunat Si(int campo, const char* valores, bool negada = false)
{
    TCondicionSunat c;
    c.Campo = campo;
    c.Valores = QString::fromLatin1(valores).split(QLatin1Char(','));
    c.Negada = negada;
    return c;
}

// Some of the fields holds a value (negada: none does).
TCondicionSunat AlgunoDe(QList<int> campos, bool negada = false)
{
    TCondicionSunat c;
    c.Campos = std::move(campos);
    c.Negada = negada;
    return c;
}

TReglaLineaSunat Regla(QList<TCondicionSunat> cuando, int campo, X exige, const char* tablaOValores,
                       const char* regla, const char* seccion)
{
    TReglaLineaSunat r;
    r.Cuando = std::move(cuando);
    r.Campo = campo;
    r.Exige = exige;
    if (exige == X::EnTabla)
        r.Tabla = QString::fromLatin1(tablaOValores);
    else
        r.Valores = QString::fromLatin1(tablaOValores).split(QLatin1Char(','));
    r.Regla = QString::fromUtf8(regla);
    r.Seccion = QString::fromUtf8(seccion);
    return r;
}

TReglaLineaSunat ReglaPatron(QList<TCondicionSunat> cuando, int campo, const char* patron, const char* regla,
                             const char* seccion)
{
    TReglaLineaSunat r = Regla(std::move(cuando), campo, X::Patron, "", regla, seccion);
    r.Valores = {QString::fromLatin1(patron)};
    return r;
}

// A rule that names another field of the line: AlgunoLleno, NoContiene, NoAntesDe.
TReglaLineaSunat ReglaCon(QList<TCondicionSunat> cuando, int campo, X exige, QList<int> otros, const char* regla,
                          const char* seccion)
{
    TReglaLineaSunat r = Regla(std::move(cuando), campo, exige, "", regla, seccion);
    r.Valores.clear();
    r.Otros = std::move(otros);
    return r;
}

TReglaLineaSunat Inferida(TReglaLineaSunat r)
{
    r.Aviso = true;
    return r;
}

constexpr const char* kComun = "S1 reglas comunes";
constexpr const char* kPais = "S1, S3 §7.3.3 EPE1.7";
constexpr const char* kPatronPais = "[0-9]{3}";
constexpr const char* kPatronUbigeo = "(0[1-9]|1[0-9]|2[0-5])(0[1-9]|[1-9][0-9])(0[1-9]|[1-9][0-9])";

// The person key: document type and number, in T-REGISTRO files the issuing country after
// them; the country follows the document type.
void Persona(TReglasEstructura& e, int tipo, int numero, int pais, const char* tabla = "T3")
{
    e.Definicion << Texto(tipo, "Tipo de documento", 2, kComun, tabla, true)
                 << Texto(numero, "N.° de documento", 15, kComun, "", true);
    e.Documentos << TDocumentoSunat{tipo, numero};
    if (pais == 0)
        return;
    e.Definicion << ConPatron(Texto(pais, "País emisor", 3, "S2 T26"), kPatronPais,
                              "código de país de 3 dígitos de la Tabla 26");
    e.Reglas << Regla({Si(tipo, "07,24")}, pais, X::NoVacio, "", "país emisor obligatorio para TD 07 y 24", kPais)
             << Regla({Si(tipo, "07,24")}, pais, X::FueraDe, "604", "país emisor distinto de 604 para TD 07 y 24",
                      kPais)
             << Regla({Si(tipo, "01,04,09,22,23")}, pais, X::EnValores, "604,",
                      "país emisor 604 o vacío para TD 01, 04, 09, 22 y 23", kPais)
             << Regla({Si(tipo, "01,04,09,22,23", true)}, pais, X::FueraDe, "000", "país emisor 000: no es de la Tabla 26",
                      kPais);
}

// An address of 14 fields from desde: vía, número and the rest, zona, referencia, ubigeo.
void Direccion(TReglasEstructura& e, int desde, const char* cual, const char* seccion)
{
    const int via = desde, nombreVia = desde + 1, numero = desde + 2, manzana = desde + 5, km = desde + 7,
              block = desde + 8, zona = desde + 10, nombreZona = desde + 11, referencia = desde + 12,
              ubigeo = desde + 13;
    const struct
    {
        int pos;
        const char* nombre;
        int largo;
    } campos[] = {{via, "Tipo de vía", 2},         {nombreVia, "Nombre de la vía", 20}, {numero, "Número", 4},
                  {desde + 3, "Departamento", 4},   {desde + 4, "Interior", 4},          {manzana, "Manzana", 4},
                  {desde + 6, "Lote", 4},           {km, "Kilómetro", 4},                {block, "Block", 4},
                  {desde + 9, "Etapa", 4},          {zona, "Tipo de zona", 2},           {nombreZona, "Nombre de la zona", 20},
                  {referencia, "Referencia", 40},   {ubigeo, "Ubigeo", 6}};
    for (const auto& c : campos) {
        TCampoSunat campo = Texto(c.pos, c.nombre, c.largo, c.pos == ubigeo ? "S2 T28" : seccion);
        campo.Nombre += QStringLiteral(" (%1)").arg(QString::fromUtf8(cual));
        if (c.pos == via || c.pos == zona)
            campo = ConPatron(campo, "[0-9]{2}", c.pos == via ? "código de 2 dígitos de la Tabla 5"
                                                              : "código de 2 dígitos de la Tabla 6");
        if (c.pos == ubigeo)
            campo = ConPatron(campo, kPatronUbigeo, "ubigeo de 6 dígitos: departamento, provincia y distrito (Tabla 28)");
        e.Definicion << campo;
    }
    QList<int> datos;
    for (int c = desde; c < ubigeo; ++c)
        datos << c;
    e.Reglas << Regla({AlgunoDe(datos)}, ubigeo, X::NoVacio, "", "ubigeo obligatorio con datos de dirección",
                      "S3 EDR1.3")
             << ReglaCon({AlgunoDe(datos + QList<int>{ubigeo})}, via, X::AlgunoLleno, {via, zona},
                         "vía o zona obligatoria en la dirección", "S3 EDR1.4")
             << Regla({Si(via, "", true)}, nombreVia, X::NoVacio, "", "tipo y nombre de la vía van juntos", "S3 EDR1.9")
             << Regla({Si(nombreVia, "", true)}, via, X::NoVacio, "", "tipo y nombre de la vía van juntos", "S3 EDR1.9")
             << Regla({Si(zona, "", true)}, nombreZona, X::NoVacio, "", "tipo y nombre de la zona van juntos",
                      "S3 EDR1.8")
             << Regla({Si(nombreZona, "", true)}, zona, X::NoVacio, "", "tipo y nombre de la zona van juntos",
                      "S3 EDR1.8")
             << Regla({Si(via, "", true)}, numero, X::NoVacio, "", "número obligatorio con una vía (o \"sn\")",
                      "S3 EDR1.30")
             << Regla({Si(numero, "sn,SN,Sn,sN")}, referencia, X::NoVacio, "", "referencia obligatoria con número \"sn\"",
                      "S3 EDR1.6")
             << ReglaCon({AlgunoDe(datos + QList<int>{ubigeo}), Si(numero, "")}, numero, X::AlgunoLleno,
                         {km, manzana, block}, "sin número: kilómetro, manzana o block", "S3 EDR1.5")
             << Regla({Si(numero, "", true)}, km, X::Vacio, "", "número y kilómetro no van juntos", "S3 EDR1.7");
}

void Unica(TReglasEstructura& e, QList<int> campos, int maximo, const char* regla, const char* seccion)
{
    TUnicidadSunat u;
    u.Campos = std::move(campos);
    u.Maximo = maximo;
    u.Regla = QString::fromUtf8(regla);
    u.Seccion = QString::fromUtf8(seccion);
    u.Aviso = u.Seccion.contains(QLatin1String("[I]"));
    e.Unicas << u;
}

constexpr const char* kPersonaRepetida = "persona repetida en el archivo";

// The file's name: the family's prefix, the RUC (and the period or the day) and the ending.
void Nombre(TReglasEstructura& e, const QString& patron, const char* regla, const char* seccion)
{
    e.Nombres << TReglaNombreSunat{patron, QString::fromUtf8(regla), QString::fromUtf8(seccion)};
}

TReglasEstructura Estructura(int numero, const char* archivo, const char* prefijo, const char* terminacion,
                             int campos, const char* origen)
{
    TReglasEstructura e;
    e.Numero = numero;
    e.Archivo = QString::fromUtf8(archivo);
    e.Prefijo = QString::fromLatin1(prefijo);
    e.Terminacion = QString::fromLatin1(terminacion);
    e.Campos = campos;
    e.SeccionCampos = QStringLiteral("S1 E%1").arg(numero);
    e.Origen = QString::fromUtf8(origen);
    const QString fin = QRegularExpression::escape(e.Terminacion);
    if (e.Prefijo == QLatin1String("RP_"))
        Nombre(e, QStringLiteral("RP_[0-9]{11}") + fin, "nombre RP_ + RUC de 11 dígitos + extensión", "S1");
    else if (e.Prefijo == QLatin1String("0601"))
        Nombre(e, QStringLiteral("0601[0-9]{4}(0[1-9]|1[0-2])[0-9]{11}") + fin,
               "nombre 0601 + año + mes + RUC de 11 dígitos + extensión", "S1");
    return e;
}

constexpr const char* kPublicada = "estructura publicada (S1)";

constexpr const char* kSiNo = "SI-NO";

QList<TReglasEstructura> Construir()
{
    QList<TReglasEstructura> l;
    // --- T-REGISTRO -----------------------------------------------------------------------
    {
        TReglasEstructura e = Estructura(1, "RP_.esp", "RP_", ".esp", 2, kPublicada);
        e.Definicion << Campo(1, "Código de establecimiento", T::Digitos, 4, "S1 E1", "", true)
                     << Texto(2, "Centro de riesgo", 1, "S1 E1", kSiNo, true);
        l << e;
    }
    {
        TReglasEstructura e = Estructura(2, "RP_.edd", "RP_", ".edd", 4, kPublicada);
        e.Definicion << Ruc(1, "RUC del empleador al que destaco", "S1 E2") << Texto(2, "Servicio prestado", 6, "S1 E2")
                     << Fecha(3, "Fecha de inicio", "S1 E2") << Fecha(4, "Fecha de fin", "S1 E2");
        l << e;
        TReglasEstructura d = Estructura(2, "RP_.ldd", "RP_", ".ldd", 3, kPublicada);
        d.Definicion << Ruc(1, "RUC del empleador", "S1 E2")
                     << Campo(2, "Código de establecimiento", T::Digitos, 4, "S1 E2")
                     << Texto(3, "Actividad de riesgo SCTR", 1, "S1 E2", kSiNo);
        l << d;
    }
    {
        TReglasEstructura e = Estructura(3, "RP_.med", "RP_", ".med", 4, kPublicada);
        e.Definicion << Ruc(1, "RUC del empleador que me destaca", "S1 E3") << Texto(2, "Servicio recibido", 6, "S1 E3")
                     << Fecha(3, "Fecha de inicio", "S1 E3") << Fecha(4, "Fecha de fin", "S1 E3");
        l << e;
    }
    {
        // Only altas: the module writes the workers who joined in the period.
        TReglasEstructura e = Estructura(4, "RP_.ide", "RP_", ".ide", 41, kPublicada);
        Persona(e, 1, 2, 3, "T3-TR");
        e.Definicion << Campo(4, "Fecha de nacimiento", T::Fecha, 0, "S1 E4, S3 EPE1.3", "", true)
                     << Texto(5, "Apellido paterno", 40, "S1 E4") << Texto(6, "Apellido materno", 40, "S1 E4")
                     << Texto(7, "Nombres", 40, "S1 E4, S3 EPR1.49", "", true)
                     << Texto(8, "Sexo", 1, "S1 E4, S3 EPE1.8", "SEXO", true)
                     << ConPatron(Texto(9, "Nacionalidad", 4, "S1 E4, S2 T4"), "[0-9]{4}",
                                  "código de 4 dígitos de la Tabla 4 (9589 Perú)")
                     << Texto(10, "Teléfono: código LDN", 3, "S1 E4 (desde 01/03/2018)")
                     << ConPatron(Texto(11, "Teléfono móvil", 9, "S1 E4, S3 EPR1.65", "", true), "[0-9]+",
                                  "teléfono solo con dígitos")
                     << ConPatron(Texto(12, "Correo electrónico", 50, "S1 E4, S3 EPR1.64", "", true),
                                  "[^@\\s]{3,}@(?!(?i:com|gob|gov|es|pe)\\.)[^@\\s.]{2,}(\\.[^@\\s.]+)+",
                                  "correo usuario@servidor.dominio (usuario de 3, servidor de 2)")
                     << Texto(41, "Indicador centro asistencial EsSalud", 1, "S1 E4");
        Direccion(e, 13, "dirección 1", "S1 E4");
        Direccion(e, 27, "dirección 2", "S1 E4");
        e.Reglas << ReglaCon({}, 5, X::AlgunoLleno, {5, 6}, "algún apellido", "S1 E4, S3 EPR1.49")
                 << Regla({Si(1, "04,07,09,22,23,24")}, 9, X::NoVacio, "",
                          "nacionalidad obligatoria para TD 04, 07, 09, 22, 23 y 24", "S1 E4, S3 EPE1.16")
                 << Inferida(Regla({Si(1, "01")}, 9, X::EnValores, "9589,", "DNI: nacionalidad 9589 (Perú)",
                                   "S2 T4 [I]"))
                 << Regla({}, 10, X::Vacio, "", "código LDN vacío: no rige desde 01/03/2018", "S1 E4")
                 << ReglaPatron({Si(10, "")}, 11, "9[0-9]{8}", "móvil de 9 dígitos que empieza con 9", "S3 EPE1.24")
                 << ReglaPatron({Si(10, "1")}, 11, "[0-9]{7}", "teléfono de 7 dígitos con LDN 1", "S3 EPE1.25")
                 << ReglaPatron({Si(10, ",1", true)}, 11, "[0-9]{6}", "teléfono de 6 dígitos con LDN", "S3 EPE1.25")
                 << Regla({AlgunoDe({27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40})}, 41, X::EnValores, "1,2",
                          "con dos direcciones: indicador 1 o 2", "S1 E4")
                 << Regla({AlgunoDe({27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}, true)}, 41, X::EnValores,
                          "1,", "con una dirección: indicador 1 o vacío", "S1 E4");
        Unica(e, {1, 2}, 1, kPersonaRepetida, "S3 EPE1.12");
        l << e;
    }
    {
        // Only altas, as .ide. TT is not in the file: the fields SUNAT waives for some TT
        // are warnings when empty.
        TReglasEstructura e = Estructura(5, "RP_.tra", "RP_", ".tra", 23, kPublicada);
        Persona(e, 1, 2, 3, "T3-TR");
        e.Definicion << Texto(4, "Régimen laboral", 2, "S1 E5, S2 T33", "T33")
                     << Texto(5, "Situación educativa", 2, "S1 E5, S2 T9", "T9")
                     << Texto(6, "Ocupación", 6, "S1 E5") << Texto(7, "Discapacidad", 1, "S1 E5", kSiNo)
                     << ConPatron(Texto(8, "CUSPP", 12, "S1 E5, S3 ETR16.22"), "[A-Za-z0-9]{12}",
                                  "CUSPP de 12 alfanuméricos")
                     << Texto(9, "SCTR pensión", 1, "S1 E5", "E5-SCTR")
                     << Texto(10, "Tipo de contrato", 2, "S1 E5, S2 T12", "T12")
                     << Texto(11, "Régimen alternativo", 1, "S1 E5", kSiNo)
                     << Texto(12, "Jornada máxima", 1, "S1 E5", kSiNo) << Texto(13, "Horario nocturno", 1, "S1 E5", kSiNo)
                     << Texto(14, "Sindicalizado", 1, "S1 E5", kSiNo)
                     << Texto(15, "Periodicidad", 1, "S1 E5, S2 T13", "T13")
                     << Monto(16, "Remuneración básica", "S1 E5")
                     << Texto(17, "Situación", 1, "S1 E5, S3 EPR1.49", "E5-SITUACION", true)
                     << Texto(18, "Rentas de 5ta exoneradas", 1, "S1 E5", kSiNo)
                     << Texto(19, "Situación especial", 1, "S1 E5, S2 T35", "T35")
                     << Texto(20, "Tipo de pago", 1, "S1 E5, S2 T16", "T16")
                     << Texto(21, "Categoría ocupacional", 2, "S1 E5, S2 T24", "T24")
                     << Texto(22, "Convenio doble tributación", 1, "S1 E5, S2 T25", "T25")
                     << ConPatron(Ruc(23, "RUC (CAS)", "S1 E5"), "(10|15|17)[0-9]{9}", "RUC que empieza con 10, 15 o 17");
        for (int c : {4, 5, 10, 14, 15, 20})
            e.Reglas << Inferida(Regla({}, c, X::NoVacio, "", "obligatorio en un alta (salvo TT 23, 66, 71, 73)",
                                       "S3 EPR1.49 [I]"));
        Unica(e, {1, 2}, 1, kPersonaRepetida, "S1 E5 [I]");
        l << e;
    }
    {
        TReglasEstructura e = Estructura(6, "RP_.pen", "RP_", ".pen", 7, kPublicada);
        Persona(e, 1, 2, 3, "T3-TR");
        e.Definicion << Texto(4, "Tipo de pensionista", 2, "S1 E6, S2 T8", "T8-PEN", true)
                     << Texto(5, "Régimen pensionario", 2, "S1 E6, S2 T11", "T11-PEN", true)
                     << ConPatron(Texto(6, "CUSPP", 12, "S1 E6"), "[A-Za-z0-9]{12}", "CUSPP de 12 alfanuméricos")
                     << Texto(7, "Tipo de pago", 1, "S1 E6, S2 T16", "T16", true);
        Unica(e, {1, 2}, 1, kPersonaRepetida, "S1 E6 [I]");
        l << e;
    }
    {
        TReglasEstructura e = Estructura(9, "RP_.pfl", "RP_", ".pfl", 11, kPublicada);
        Persona(e, 1, 2, 3, "T3-TR");
        e.Definicion << Texto(4, "Modalidad formativa", 2, "S1 E9, S2 T18", "T18", true)
                     << Texto(5, "Seguro médico", 1, "S1 E9", "E9-SEGURO")
                     << Texto(6, "Situación educativa", 2, "S1 E9, S2 T9", "T9") << Texto(7, "Ocupación", 6, "S1 E9")
                     << Texto(8, "Madre con responsabilidad familiar", 1, "S1 E9", kSiNo)
                     << Texto(9, "Discapacidad", 1, "S1 E9", kSiNo)
                     << Texto(10, "Tipo de centro de formación", 1, "S1 E9", "E9-CENTRO")
                     << Texto(11, "Horario nocturno", 1, "S1 E9", kSiNo);
        for (int c : {5, 7, 8, 9, 10, 11})
            e.Reglas << Regla({Si(4, "10")}, c, X::Vacio, "", "campo que no va para SECIGRA (modalidad 10)", "S1 E9");
        l << e;
    }
    {
        TReglasEstructura e = Estructura(10, "RP_.ter", "RP_", ".ter", 5, kPublicada);
        Persona(e, 1, 2, 3, "T3-TR");
        e.Definicion << Campo(4, "RUC del empleador que me destaca", T::Digitos, 11, "S1 E10", "", true)
                     << Texto(5, "SCTR pensión", 1, "S1 E10", "E10-SCTR", true);
        l << e;
    }
    {
        TReglasEstructura e = Estructura(11, "RP_.per", "RP_", ".per", 9, kPublicada);
        Persona(e, 1, 2, 3, "T3-TR");
        e.Definicion << Texto(4, "Categoría", 1, "S1 E11", "E11-CATEGORIA", true)
                     << Texto(5, "Tipo de registro", 1, "S1 E11", "E11-TIPO", true)
                     << Fecha(6, "Fecha de inicio o reinicio", "S1 E11") << Fecha(7, "Fecha de fin", "S1 E11")
                     << Texto(8, "Indicador", 2, "S1 E11") << Texto(9, "EPS / servicios propios", 1, "S1 E11, S2 T14", "T14");
        e.Reglas << Regla({Si(6, "", true)}, 7, X::Vacio, "", "fecha de inicio o de fin, no ambas", "S3 EPR1.15")
                 << Regla({Si(6, ""), Si(5, "2", true)}, 7, X::NoVacio, "", "fecha de inicio o de fin, alguna",
                          "S3 EPR1.15")
                 << Regla({Si(5, "1"), Si(7, "")}, 8, X::Vacio, "", "motivo de baja solo con fecha de fin", "S1 E11")
                 << Regla({Si(5, "1"), Si(7, "", true)}, 8, X::EnTabla, "T17", "motivo de baja de la Tabla 17",
                          "S1 E11, S2 T17")
                 << Regla({Si(5, "2")}, 8, X::EnTabla, "T8", "tipo de trabajador de la Tabla 8", "S1 E11, S2 T8")
                 << Regla({Si(5, "3")}, 8, X::EnTabla, "T32", "régimen de salud de la Tabla 32", "S1 E11, S2 T32")
                 << Regla({Si(5, "4")}, 8, X::EnTabla, "T11", "régimen pensionario de la Tabla 11", "S1 E11, S2 T11")
                 << Regla({Si(5, "5")}, 8, X::EnTabla, "E11-SCTR", "SCTR salud 1 EsSalud o 2 EPS", "S1 E11")
                 << Regla({Si(5, "3", true)}, 9, X::Vacio, "", "EPS solo en el régimen de salud", "S1 E11")
                 << Regla({Si(8, "01,03", true)}, 9, X::Vacio, "", "EPS solo con indicador 01 o 03", "S1 E11")
                 << Regla({}, 6, X::HastaHoyMas, "30", "fecha de inicio a lo más 30 días después de hoy", "S3 EPR1.56")
                 << Regla({}, 7, X::HastaHoyMas, "5", "fecha de fin a lo más 5 días después de hoy", "S3 EPR1.57");
        Unica(e, {1, 2, 3, 4, 5}, 2, "más de dos filas con los mismos campos 1 a 5", "S3 EPR1.33");
        l << e;
    }
    {
        TReglasEstructura e = Estructura(17, "RP_.est", "RP_", ".est", 5, kPublicada);
        Persona(e, 1, 2, 3, "T3-TR");
        e.Definicion << Campo(4, "RUC del empleador", T::Digitos, 11, "S1 E17", "", true)
                     << Campo(5, "Código de establecimiento", T::Digitos, 4, "S1 E17", "", true);
        Unica(e, {1, 2, 3, 4, 5}, 1, "fila repetida", "S3 ETR11.4");
        Unica(e, {1, 2}, 25, "más de 25 establecimientos por trabajador", "S3 ETR11.5");
        l << e;
    }
    {
        TReglasEstructura e = Estructura(23, "RP_.lug", "RP_", ".lug", 5, kPublicada);
        Persona(e, 1, 2, 3, "T3-TR");
        e.Definicion << Texto(4, "Categoría", 1, "S1 E23", "E23-CATEGORIA", true)
                     << Campo(5, "Código de establecimiento", T::Digitos, 4, "S1 E23", "", true);
        Unica(e, {1, 2, 3, 4, 5}, 1, "fila repetida", "S1 E23 [I]");
        Unica(e, {1, 2}, 25, "más de 25 lugares por persona", "S1 E23");
        l << e;
    }
    {
        TReglasEstructura e = Estructura(29, "RP_.edu", "RP_", ".edu", 8, kPublicada);
        Persona(e, 1, 2, 3, "T3-TR");
        e.Definicion << Texto(4, "Formación superior completa", 2, "S1 E29", "E29-FORMACION", true)
                     << Texto(5, "Estudios en institución del Perú", 1, "S1 E29", kSiNo, true)
                     << Texto(6, "Código de la institución", 9, "S1 E29") << Texto(7, "Código de la carrera", 6, "S1 E29")
                     << Campo(8, "Año de egreso", T::Anio, 4, "S1 E29");
        for (int c : {6, 7, 8})
            e.Reglas << Regla({Si(5, "0")}, c, X::Vacio, "", "vacío cuando los estudios no son en el Perú", "S1 E29");
        Unica(e, {1, 2, 3, 4, 5, 6, 7}, 1, "estudio repetido (campos 1 a 7)", "S3 ETR23.11");
        // A formación is the person's "formación superior completa" (field 4).
        Unica(e, {1, 2, 3, 4}, 5, "más de 5 estudios por formación", "S3 ETR23.9");
        l << e;
    }
    {
        TReglasEstructura e = Estructura(30, "RP_.cta", "RP_", ".cta", 5, kPublicada);
        Persona(e, 1, 2, 3, "T3-TR");
        e.Definicion << ConPatron(Texto(4, "Entidad financiera", 3, "S1 E30, S2 T36", "", true), "[0-9]{3}",
                                  "código de 3 dígitos de la Tabla 36")
                     << ConPatron(Texto(5, "Número de cuenta", 20, "S1 E30", "", true), "[0-9]{6,20}",
                                  "cuenta de 6 a 20 dígitos");
        e.Reglas << Inferida(Regla({Si(4, "", true)}, 4, X::EnTabla, "T36", "entidad que no es de las conocidas de la Tabla 36",
                                   "S2 T36 [I]"));
        TReglaLineaSunat iguales = Regla({}, 5, X::NoPatron, "", "cuenta de un mismo dígito repetido", "S3 ETR24.4");
        iguales.Valores = {QStringLiteral("([0-9])\\1*")};
        e.Reglas << iguales
                 << ReglaCon({}, 5, X::NoContiene, {2}, "la cuenta contiene el número de documento", "S3 ETR24.5");
        // Lengths by bank and the CCI: what the .cta writer asks too (RevisarCuentaSunat).
        const struct
        {
            TFallaCuentaSunat falla;
            const char* regla;
            const char* seccion;
        } cuentas[] = {{TFallaCuentaSunat::Largo, "largo de cuenta que el banco no usa", "S3 ETR24.6"},
                       {TFallaCuentaSunat::CciBanco, "CCI que no empieza con el código del banco", "S3 ETR24.7"},
                       {TFallaCuentaSunat::CciNacion, "CCI del Banco de la Nación sin 0 o 4 en la posición 9",
                        "S3 ETR24.7"},
                       {TFallaCuentaSunat::CciControl, "dígitos de control del CCI errados", "S3 ETR24.7"}};
        for (const auto& c : cuentas) {
            TReglaLineaSunat r = ReglaCon({}, 5, X::CuentaDelBanco, {4}, c.regla, c.seccion);
            r.Valores = {QString::number(int(c.falla))};
            e.Reglas << r;
        }
        Unica(e, {1, 2}, 1, "más de una cuenta por trabajador", "S3 ETR24.1");
        l << e;
    }
    {
        TReglasEstructura e = Estructura(31, "RP_.aos", "RP_", ".aos", 7, kPublicada);
        Persona(e, 1, 2, 3, "T3-TR");
        e.Definicion << Texto(4, "Categoría", 1, "S1 E31", "E31-CATEGORIA", true)
                     << Texto(5, "Organización sindical", 8, "S1 E31, S2 T37", "", true)
                     << Campo(6, "Fecha de afiliación", T::Fecha, 0, "S1 E31", "", true)
                     << Fecha(7, "Fecha de desafiliación", "S1 E31");
        l << e;
    }
    // --- Dependants -----------------------------------------------------------------------
    {
        TReglasEstructura e = Estructura(24, "RD_…_BAJA.TXT", "RD_", "_BAJA.txt", 12, kPublicada);
        Nombre(e, QStringLiteral("RD_[0-9]{11}_(0[1-9]|[12][0-9]|3[01])(0[1-9]|1[0-2])[0-9]{4}_BAJA\\.TXT"),
               "nombre RD_ + RUC de 11 dígitos + _ + día de envío DDMMAAAA + _BAJA.TXT", "S1 E24");
        Persona(e, 1, 2, 0, "T3-DH");
        Persona(e, 3, 4, 5, "T3-DH");
        e.Definicion << Campo(6, "Fecha de nacimiento", T::Fecha, 0, "S1 E24", "", true)
                     << Texto(7, "Apellido paterno", 40, "S1 E24") << Texto(8, "Apellido materno", 40, "S1 E24")
                     << Texto(9, "Nombres", 40, "S1 E24", "", true)
                     << Texto(10, "Vínculo familiar", 2, "S1 E24, S2 T19", "T19", true)
                     << Campo(11, "Fecha de baja", T::Fecha, 0, "S1 E24", "", true)
                     << Texto(12, "Motivo de baja", 2, "S1 E24, S2 T20", "T20", true);
        Unica(e, {3, 4}, 1, "derechohabiente repetido en el archivo", "S1 E24");
        l << e;
    }
    {
        // The ".txt" ending also takes the module's earlier name, which is then a finding.
        TReglasEstructura e = Estructura(13, "RD_…_ALTA.TXT", "RD_", ".txt", 46, kPublicada);
        Nombre(e, QStringLiteral("RD_[0-9]{11}_(0[1-9]|[12][0-9]|3[01])(0[1-9]|1[0-2])[0-9]{4}_ALTA\\.TXT"),
               "nombre RD_ + RUC de 11 dígitos + _ + día de envío DDMMAAAA + _ALTA.TXT", "S1 E13");
        Persona(e, 1, 2, 0, "T3-DH");
        Persona(e, 3, 4, 5, "T3-DH");
        e.Definicion << Campo(6, "Fecha de nacimiento", T::Fecha, 0, "S1 E13", "", true)
                     << Texto(7, "Apellido paterno", 40, "S1 E13") << Texto(8, "Apellido materno", 40, "S1 E13")
                     << Texto(9, "Nombres", 40, "S1 E13", "", true) << Texto(10, "Sexo", 1, "S1 E13", "SEXO", true)
                     << Texto(11, "Vínculo familiar", 2, "S1 E13, S2 T19", "T19", true)
                     << Texto(12, "Documento que acredita el vínculo", 2, "S1 E13, S2 T27", "T27")
                     << Texto(13, "N.° del documento que acredita", 20, "S1 E13")
                     << Campo(14, "Mes de concepción", T::MesAnio, 6, "S1 E13")
                     << Texto(43, "Indicador centro asistencial EsSalud", 1, "S1 E13")
                     << ConPatron(Texto(44, "Teléfono: código LDN", 2, "S1 E13, S2 T29"), "[0-9]{1,2}",
                                  "código LDN de la Tabla 29")
                     << Texto(45, "Teléfono", 10, "S1 E13")
                     << ConPatron(Texto(46, "Correo electrónico", 50, "S1 E13"), ".*@.*", "el correo lleva \"@\"");
        Direccion(e, 15, "dirección 1", "S1 E13");
        Direccion(e, 29, "dirección 2", "S1 E13");
        e.Reglas << ReglaCon({}, 7, X::AlgunoLleno, {7, 8}, "algún apellido", "S1 E13")
                 << Regla({Si(11, "06")}, 12, X::EnValores, "04",
                          "hijo mayor de edad (06) solo con resolución de incapacidad (04)", "S1 E13, S2 T27")
                 << Regla({Si(11, "04")}, 12, X::EnValores, "01,02,03", "gestante: documento 01, 02 o 03",
                          "S1 E13, S2 T27")
                 << Regla({Si(11, "02")}, 12, X::EnValores, "05,06,07", "cónyuge: documento 05, 06 o 07",
                          "S1 E13, S2 T27")
                 << Regla({Si(11, "03")}, 12, X::EnValores, "08,09,11", "concubina(o): documento 08, 09 u 11",
                          "S1 E13, S2 T27")
                 << Regla({Si(11, "03,06")}, 13, X::NoVacio, "",
                          "número del documento que acredita obligatorio para concubina(o) e hijo mayor incapacitado",
                          "S1 E13")
                 << Regla({Si(11, "04")}, 14, X::NoVacio, "", "mes de concepción obligatorio para la gestante", "S1 E13")
                 << Regla({Si(11, "04", true)}, 14, X::Vacio, "", "mes de concepción solo para la gestante", "S1 E13")
                 << Regla({Si(11, "05")}, 6, X::EdadMenorA, "18", "hijo menor de edad (05): menos de 18 años el día del envío",
                          "S2 T19")
                 << Regla({Si(11, "06")}, 6, X::EdadDesde, "18", "hijo mayor de edad (06): 18 años o más el día del envío",
                          "S2 T19")
                 << Regla({AlgunoDe({29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42})}, 43, X::EnValores, "1,2",
                          "con dos direcciones: indicador 1 o 2", "S1 E13");
        Unica(e, {3, 4}, 1, "derechohabiente repetido en el archivo", "S1 E13");
        l << e;
    }
    // --- PLAME ------------------------------------------------------------------------------
    const struct
    {
        int numero;
        const char* archivo;
        const char* terminacion;
        int campos;
        const char* tipos;
    } plame[] = {{7, "0601….ps4", ".ps4", 7, "T3-4TA"},  {12, "0601….or5", ".or5", 4, "T3"},
                 {12, "0601….REG", ".REG", 4, "T3-REG"},  {14, "0601….jor", ".jor", 6, "T3"},
                 {15, "0601….snl", ".snl", 4, "T3"},      {18, "0601….rem", ".rem", 5, "T3"},
                 {19, "0601….pen", ".pen", 5, "T3-PEN"},  {20, "0601….4ta", ".4ta", 11, "T3-4TA"},
                 {21, "0601….for", ".for", 3, "T3"},      {22, "0601….pte", ".pte", 4, "T3"},
                 {25, "0601….tas", ".tas", 4, "T3"},      {26, "0601….toc", ".toc", 6, "T3"},
                 {27, "0601….poc", ".poc", 3, "T3-PEN"},  {28, "0601….sec", ".sec", 5, "T3"}};
    for (const auto& p : plame) {
        TReglasEstructura e = Estructura(p.numero, p.archivo, "0601", p.terminacion, p.campos, kPublicada);
        Persona(e, 1, 2, 0, p.tipos);
        const QString seccion = QStringLiteral("S1 E%1").arg(p.numero);
        const QByteArray s = seccion.toUtf8();
        switch (p.numero) {
        case 7:
            e.Definicion << Texto(3, "Apellido paterno", 40, s) << Texto(4, "Apellido materno", 40, s)
                         << Texto(5, "Nombres", 40, s, "", true) << Texto(6, "Domiciliado", 1, s, "E7-DOMICILIADO", true)
                         << Texto(7, "Convenio doble tributación", 1, "S1 E7, S2 T25", "T25", true);
            e.Reglas << ReglaCon({}, 3, X::AlgunoLleno, {3, 4}, "algún apellido", s)
                     << Regla({Si(6, "1")}, 1, X::EnValores, "06", "prestador domiciliado: TD 06 (RUC)", s);
            break;
        case 12:
            e.Definicion << Campo(3, "RUC del otro empleador", T::Digitos, 11, s, "", true)
                         << Campo(4, "Renta de 5ta en el otro empleador", T::Numero, 7, s, "", true);
            if (e.Terminacion == QLatin1String(".REG"))
                Nombre(e, QStringLiteral("0601[0-9]{4}0[12].*\\.REG"),
                       "regularización solo en las declaraciones de enero y febrero", s);
            break;
        case 14:
            e.Definicion << Entero(3, "Horas ordinarias", 3, 0, 360, s, true) << Entero(4, "Minutos ordinarios", 2, 0, 59, s, true)
                         << Entero(5, "Horas en sobretiempo", 3, 0, 360, s)
                         << Entero(6, "Minutos en sobretiempo", 2, 0, 59, s);
            break;
        case 15:
            e.Definicion << Texto(3, "Tipo de suspensión", 2, "S1 E15, S2 T21", "T21", true)
                         << Entero(4, "Número de días", 2, 0, 31, s, true);
            break;
        case 18:
        case 19: {
            e.Definicion << ConPatron(Campo(3, "Código de concepto", T::Digitos, 4, "S1, S2 T22", "", true),
                                      "0[1-9][0-9]{2}|10[0-3][0-9]|1040|2[01][0-9]{2}", "código de la Tabla 22")
                         << Monto(4, "Monto devengado", s) << Monto(5, "Monto pagado o descontado", s);
            TReglaLineaSunat excluidos = Regla({}, 3, X::FueraDe, "", "", s);
            excluidos.Valores = TablasSunat().value(p.numero == 18 ? QStringLiteral("T22-EXCLUIDOS-E18")
                                                                   : QStringLiteral("T22-EXCLUIDOS-E19"));
            excluidos.Regla = QStringLiteral("concepto que la estructura %1 no admite").arg(p.numero);
            e.Reglas << excluidos
                     << Regla({Si(5, "", true)}, 4, X::NoVacio, "", "monto devengado con el pagado", s)
                     << Regla({Si(4, "", true)}, 5, X::NoVacio, "", "monto pagado con el devengado", s);
            break;
        }
        case 20:
            e.Definicion << Texto(3, "Tipo de comprobante", 1, "S1 E20, S2 T23", "T23", true)
                         << ConPatron(Texto(4, "Serie", 4, s), "[A-Za-z0-9]{1,4}", "serie de hasta 4 alfanuméricos")
                         << Texto(5, "Número", 8, s) << Campo(6, "Monto total del servicio", T::Numero, 12, s, "", true)
                         << Campo(7, "Fecha de emisión", T::Fecha, 0, s, "", true)
                         << Campo(8, "Fecha de pago", T::Fecha, 0, s, "", true)
                         << Texto(9, "Retención de 4ta", 1, s, kSiNo)
                         << Texto(10, "Retención a régimen pensionario", 1, "S1 E20 (R.S. 235-2013)", "E20-PENSION", true)
                         << Monto(11, "Aporte al régimen pensionario", s);
            e.Reglas << Regla({Si(3, "R,N")}, 4, X::NoVacio, "", "serie obligatoria para R y N", s)
                     << Regla({Si(3, "R,N")}, 5, X::NoVacio, "", "número obligatorio para R y N", s)
                     << ReglaCon({}, 8, X::NoAntesDe, {7}, "fecha de pago no antes de la de emisión", s)
                     << Regla({}, 8, X::EnPeriodo, "", "fecha de pago dentro del período declarado", s)
                     << Regla({Si(10, "1,2", true)}, 11, X::Vacio, "", "aporte solo con retención 1 ONP o 2 SPP",
                              "S1 E20 (R.S. 027-2014)");
            break;
        case 21:
            e.Definicion << Campo(3, "Monto pagado", T::Numero, 7, s, "", true);
            break;
        case 22:
            e.Definicion << Tasa(3, "Tasa SCTR-EsSalud", s) << Monto(4, "Base de cálculo", s);
            break;
        case 25:
            e.Definicion << Texto(3, "Indicador", 1, s, "E25-INDICADOR", true) << Tasa(4, "Tasa", s, true);
            break;
        case 26:
            e.Definicion << Texto(3, "Asegura tu Pensión", 1, "S1 E26 (R.S. 223-2017)", "E26-ASEGURA")
                         << Texto(4, "+Vida Seguro de Accidentes", 1, s, "E26-VIDA")
                         << Inferido(Texto(5, "FDSA / retención Ley 29903", 1, "S1 E26 [I]", "E26-FDSA"))
                         << Texto(6, "Domiciliado", 1, s, "E7-DOMICILIADO");
            break;
        case 27:
            e.Definicion << Texto(3, "+Vida Seguro de Accidentes", 1, s, kSiNo);
            break;
        case 28:
            e.Definicion << ConPatron(Texto(3, "Número de semana", 2, s, "", true), "0?[1-9]|[1-4][0-9]|5[0-3]",
                                      "semana contributiva de 1 a 53")
                         << Texto(4, "Actividad pesquera", 1, s, kSiNo, true) << Texto(5, "Cargo desempeñado", 1, s);
            e.Reglas << Regla({Si(4, "1")}, 5, X::EnTabla, "E28-CARGO", "cargo de 1 a 7 con actividad pesquera", s)
                     << Regla({Si(4, "1", true)}, 5, X::Vacio, "", "cargo vacío sin actividad pesquera", s);
            break;
        default:
            break;
        }
        // One line per person, and per concept, suspension type, week or receipt where the
        // file has them: the PDT adds nothing up.
        const QList<int> clave = p.numero == 18 || p.numero == 19 || p.numero == 15 || p.numero == 25 || p.numero == 28
                                     ? QList<int>{1, 2, 3}
                                 : p.numero == 20 ? QList<int>{1, 2, 3, 4, 5}
                                                  : QList<int>{1, 2};
        Unica(e, clave, 1, clave.size() == 2 ? kPersonaRepetida : "línea repetida para la misma persona y clave",
              "S1 [I]");
        l << e;
    }
    return l;
}

QHash<QString, QStringList> ConstruirTablas()
{
    QHash<QString, QStringList> t;
    // T3 by file: PLAME worker files, T-REGISTRO, PS 4ta (RUC, not 11), dependants and
    // pensioners, regularisation.
    t.insert(QStringLiteral("T3"), Lista("01,04,07,09,22,23,24,26"));
    t.insert(QStringLiteral("T3-TR"), Lista("01,04,07,09,22,23,24"));
    t.insert(QStringLiteral("T3-4TA"), Lista("01,04,06,07,09,22,23,24,26"));
    t.insert(QStringLiteral("T3-DH"), Lista("01,04,07"));
    t.insert(QStringLiteral("T3-PEN"), Lista("01,04,07"));
    t.insert(QStringLiteral("T3-REG"), Lista("01,04,07,09"));
    t.insert(QStringLiteral("SEXO"), Lista("1,2"));
    t.insert(QStringLiteral("SI-NO"), Lista("0,1"));
    t.insert(QStringLiteral("T8"), Lista("19,20,21,22,23,24,25,26,27,36,39,48,56,64,65,66,67,71,73,76,77,98") +
                                       Rango(82, 96, 2));
    t.insert(QStringLiteral("T8-PEN"), Lista("24,25,26"));
    t.insert(QStringLiteral("T9"), Rango(1, 21, 2));
    t.insert(QStringLiteral("T11"), Lista("02,03,09,10,11,12,13,14,15,16,21,22,23,24,25,98,99"));
    t.insert(QStringLiteral("T11-PEN"), Lista("02,03,09,10,11,12,13,14,15,16,21,22,23,24,25,98"));
    t.insert(QStringLiteral("T12"), Rango(1, 25, 2) << QStringLiteral("99"));
    t.insert(QStringLiteral("T13"), Rango(1, 5, 1));
    t.insert(QStringLiteral("T14"), Rango(1, 7, 1));
    t.insert(QStringLiteral("T16"), Rango(1, 3, 1));
    t.insert(QStringLiteral("T17"), Rango(1, 20, 2) << QStringLiteral("99"));
    t.insert(QStringLiteral("T18"), Rango(1, 7, 2) << QStringLiteral("10"));
    t.insert(QStringLiteral("T19"), Rango(2, 6, 2));
    t.insert(QStringLiteral("T20"), Rango(2, 9, 2));
    t.insert(QStringLiteral("T21"), Rango(1, 12, 2) + Rango(20, 35, 2));
    t.insert(QStringLiteral("T23"), Lista("R,N,D,O"));
    t.insert(QStringLiteral("T24"), Rango(1, 3, 2) + Rango(11, 14, 2) + Rango(21, 24, 2));
    t.insert(QStringLiteral("T25"), Rango(0, 8, 1));
    t.insert(QStringLiteral("T27"), Rango(1, 11, 2));
    t.insert(QStringLiteral("T32"), Rango(0, 5, 2) << QStringLiteral("20") << QStringLiteral("21"));
    t.insert(QStringLiteral("T33"), Rango(1, 26, 2) << QStringLiteral("99"));
    t.insert(QStringLiteral("T35"), Rango(0, 8, 1));
    // The entities SUNAT-published lists name (the whole table is longer).
    t.insert(QStringLiteral("T36"), Lista("002,003,007,009,011,018,023,035,038,043,053,056,802,803,805"));
    t.insert(QStringLiteral("E5-SCTR"), Lista("0,1,2"));
    t.insert(QStringLiteral("E5-SITUACION"), Lista("0,1"));
    t.insert(QStringLiteral("E7-DOMICILIADO"), Lista("1,2"));
    t.insert(QStringLiteral("E9-SEGURO"), Lista("1,2"));
    t.insert(QStringLiteral("E9-CENTRO"), Rango(1, 4, 1));
    t.insert(QStringLiteral("E10-SCTR"), Lista("1,2"));
    t.insert(QStringLiteral("E11-CATEGORIA"), Lista("1,2,4,5"));
    t.insert(QStringLiteral("E11-TIPO"), Rango(1, 5, 1));
    t.insert(QStringLiteral("E11-SCTR"), Lista("1,2"));
    t.insert(QStringLiteral("E20-PENSION"), Lista("1,2,3"));
    t.insert(QStringLiteral("E23-CATEGORIA"), Lista("4,5"));
    t.insert(QStringLiteral("E25-INDICADOR"), Lista("1,2"));
    t.insert(QStringLiteral("E26-ASEGURA"), Lista("0"));
    t.insert(QStringLiteral("E26-VIDA"), Lista("0,1,2"));
    t.insert(QStringLiteral("E26-FDSA"), Lista("0,1,2"));
    t.insert(QStringLiteral("E28-CARGO"), Rango(1, 7, 1));
    t.insert(QStringLiteral("E29-FORMACION"), Lista("11,13"));
    t.insert(QStringLiteral("E31-CATEGORIA"), Lista("1"));
    // T22: the concepts each structure does not take (group titles and what the PLAME
    // works out itself).
    t.insert(QStringLiteral("T22-EXCLUIDOS-E18"),
             Lista("0100,0200,0300,0400,0500,0600,0603,0604,0607,0610,0612,0616,0800,0802,0804,0806,0808"));
    QStringList e19 = Lista("0100,0200,0300,0400,0500,0600,0601,0602") + Rango(604, 610, 4) + Rango(612, 614, 4) +
                      Lista("0700,0702,0704,0705") + Rango(800, 808, 4) + Lista("0810,0811");
    t.insert(QStringLiteral("T22-EXCLUIDOS-E19"), e19);
    return t;
}

} // namespace

const QHash<QString, QStringList>& TablasSunat()
{
    static const QHash<QString, QStringList> tablas = ConstruirTablas();
    return tablas;
}

const QList<TReglasEstructura>& ReglasSunat()
{
    static const QList<TReglasEstructura> reglas = Construir();
    return reglas;
}

namespace {

TReglaCruceSunat Cruce(int origen, QList<TCondicionSunat> cuando, int destino, QList<TCondicionSunat> cuandoDestino,
                       bool presente, int campo, const char* regla, const char* seccion)
{
    TReglaCruceSunat c;
    c.Origen = origen;
    c.Cuando = std::move(cuando);
    c.Destino = destino;
    c.CuandoDestino = std::move(cuandoDestino);
    c.Presente = presente;
    c.Campo = campo;
    c.Regla = QString::fromUtf8(regla);
    c.Seccion = QString::fromUtf8(seccion);
    c.Aviso = c.Seccion.contains(QLatin1String("[I]"));
    return c;
}

// The worker's age at the start of the labour period (a type-1 row of .per of category 1,
// trabajador, with a start date) from the birth date of .ide; TT 56 (a type-2 row) is
// passed over. A pensioner's or a trainee's period is not a labour one.
TReglaCruceSunat Edad(int minima, const char* regla, const char* seccion)
{
    TReglaCruceSunat c = Cruce(11, {Si(4, "1"), Si(5, "1"), Si(6, "", true)}, 4, {}, true, 6, regla, seccion);
    c.EdadMinima = minima;
    c.CampoFecha = 6;
    c.CampoNacimiento = 4;
    c.Salvo = {Si(5, "2"), Si(8, "56")};
    return c;
}

} // namespace

// What travels together in one T-REGISTRO load (S3 §7.3.9.2).
const QList<TReglaCruceSunat>& CrucesSunat()
{
    static const QList<TReglaCruceSunat> cruces = [] {
        QList<TReglaCruceSunat> l;
        const char* estudios = "11,13,14,15,16,17,18,19,20,21";
        l << Cruce(4, {}, 5, {}, true, 0, "alta sin sus datos de trabajador (estructura 5)", "S3 EPR1.28")
          << Cruce(4, {}, 11, {Si(5, "1")}, true, 0, "alta sin su período (estructura 11)", "S3 EPR1.28")
          << Cruce(4, {}, 17, {}, true, 0, "alta sin establecimiento (estructura 17; salvo TT 66, 71, 73, 88)",
                   "S3 EPR1.28, ETR11.6 [I]")
          << Cruce(5, {Si(5, estudios)}, 29, {}, true, 5,
                   "situación educativa 11 o 13 a 21: los estudios van en la estructura 29", "S3 EPR1.28")
          << Cruce(5, {Si(20, "2")}, 30, {}, true, 20, "tipo de pago 2: la cuenta va en la estructura 30", "S3 EPR1.28")
          << Cruce(30, {}, 5, {Si(20, "2", true)}, false, 4, "cuenta solo con tipo de pago 2 (depósito en cuenta)",
                   "S3 ETR24.2")
          << Cruce(11, {Si(5, "1"), Si(6, "", true)}, 11, {Si(5, "1"), Si(7, "", true)}, false, 0,
                   "alta y baja de la misma persona en una carga", "S3 EPR1.32")
          << Cruce(11, {Si(5, "4"), Si(8, "21,22,23,24,25")}, 5, {Si(8, "")}, false, 8,
                   "afiliado a una AFP sin CUSPP en la estructura 5", "S3 ETR16.22")
          << Cruce(5, {Si(8, "", true)}, 11, {Si(5, "4"), Si(8, "21,22,23,24,25", true)}, false, 8,
                   "CUSPP solo para afiliados a una AFP (régimen 21 a 25)", "S1 E5")
          << Cruce(9, {Si(8, "1")}, 4, {Si(8, "1")}, false, 8, "madre con responsabilidad familiar: solo mujeres",
                   "S1 E9")
          << Cruce(5, {Si(17, "1")}, 11, {Si(5, "1"), Si(7, "", true)}, false, 17,
                   "situación 1 (activo) con el período cerrado en la carga", "S5 ETR22.2")
          << Edad(12, "menor de 12 años al inicio del período (salvo el tipo de trabajador 56)", "S3 EPR1.61")
          << Cruce(11, {Si(5, "1"), Si(7, "", true)}, 4, {}, false, 0, "baja con otros datos de la persona en la carga",
                   "S3 EPR1.48")
          << Cruce(11, {Si(5, "1"), Si(7, "", true)}, 5, {}, false, 0, "baja con otros datos de la persona en la carga",
                   "S3 EPR1.48");
        // What each worker type (TT: the type-2 rows of the periods) leaves out of an alta.
        const auto tt = [](const char* tipos) { return QList<TCondicionSunat>{Si(5, "2"), Si(8, tipos)}; };
        const auto ttNo = [](const char* tipos) { return QList<TCondicionSunat>{Si(5, "2"), Si(8, tipos, true)}; };
        for (int campo : {4, 10, 14, 15, 20})
            l << Cruce(5, {Si(campo, "")}, 11, ttNo("23,66,71,73,88,98"), false, campo,
                       "obligatorio en un alta para su tipo de trabajador", "S3 EPR1.49")
              << Cruce(5, {Si(campo, "", true)}, 11, tt("23,66,71,73"), false, campo,
                       "no va para el tipo de trabajador 23, 66, 71 o 73", "S1 E5");
        l << Cruce(5, {Si(5, "")}, 11, ttNo("23,66,71,73,77"), false, 5,
                   "obligatorio en un alta para su tipo de trabajador", "S3 EPR1.49")
          << Cruce(5, {Si(5, "", true)}, 11, tt("23,66,71,73,77"), false, 5,
                   "no va para el tipo de trabajador 23, 66, 71, 73 o 77", "S1 E5")
          << Cruce(5, {Si(6, "", true)}, 11, tt("23,66,71"), false, 6, "no va para el tipo de trabajador 23, 66 o 71",
                   "S1 E5")
          << Cruce(5, {Si(7, "", true)}, 11, tt("66"), false, 7, "no va para el tipo de trabajador 66", "S1 E5")
          << Cruce(5, {Si(9, "", true)}, 11, tt("88,98"), false, 9, "no va para el tipo de trabajador 88 o 98", "S1 E5")
          << Cruce(5, {Si(21, "", true)}, 11, tt("19,20,21,23,66,71,88,89,90,91,98"), false, 21,
                   "no va para el tipo de trabajador 19, 20, 21, 23, 66, 71, 88 a 91 o 98", "S1 E5")
          << Cruce(29, {}, 11, tt("23,66,71,73,77,88,98"), false, 0,
                   "estudios que no van para el tipo de trabajador 23, 66, 71, 73, 77, 88 o 98", "S3 ETR23.13")
          << Cruce(30, {}, 11, tt("23,66,71,73,77"), false, 0,
                   "cuenta que no va para el tipo de trabajador 23, 66, 71, 73 o 77", "S3 ETR24.3")
          << Cruce(17, {}, 11, tt("66,71,73,88"), false, 0,
                   "establecimiento que no va para el tipo de trabajador 66, 71, 73 u 88", "S3 ETR11.6")
          << Cruce(11, {Si(5, "4")}, 11, tt("66,73,88,98"), false, 0,
                   "régimen pensionario que no va para el tipo de trabajador 66, 73, 88 o 98", "S3 §7.3.9.2, ETR16.2");
        return l;
    }();
    return cruces;
}

const QHash<QString, TFormatoDocumentoSunat>& FormatosDocumentoSunat()
{
    static const QHash<QString, TFormatoDocumentoSunat> formatos = [] {
        const QString s3 = QStringLiteral("S3 E4-E30");
        QHash<QString, TFormatoDocumentoSunat> f;
        f.insert(QStringLiteral("01"), {QStringLiteral("[0-9]{8}"), QStringLiteral("DNI de 8 dígitos"), s3});
        f.insert(QStringLiteral("04"), {QStringLiteral("[0-9]{9,11}"),
                                        QStringLiteral("carné de extranjería de 9 a 11 dígitos"), s3 + QStringLiteral(" EPE1.23")});
        f.insert(QStringLiteral("06"), {QStringLiteral("[0-9]{11}"), QStringLiteral("RUC de 11 dígitos"),
                                        QStringLiteral("S1 (RUC Texto 11)")});
        f.insert(QStringLiteral("07"), {QStringLiteral(".{1,15}"), QStringLiteral("pasaporte de hasta 15 posiciones"), s3});
        f.insert(QStringLiteral("09"), {QStringLiteral("[0-9]{5,9}"),
                                        QStringLiteral("carné de solicitante de refugio de 5 a 9 dígitos"), s3});
        f.insert(QStringLiteral("22"), {QStringLiteral("[0-9]{1,9}"), QStringLiteral("carné RR.EE. de hasta 9 dígitos"), s3});
        f.insert(QStringLiteral("23"), {QStringLiteral("[0-9]{9}"), QStringLiteral("carné PTP de 9 dígitos"), s3});
        f.insert(QStringLiteral("24"), {QStringLiteral("[A-Za-z0-9]{1,15}"),
                                        QStringLiteral("documento extranjero de hasta 15 alfanuméricos"), s3});
        return f;
    }();
    return formatos;
}
