// The helpers every SUNAT structure shares: the worker's identification, the document type
// and issuing country, the period tests, and SUNAT's forms of amounts and dates.
#include "sunat/DMgSunat.h"

#include "data/SClientDataSet.h"
#include "runtime/VxError.h"
#include "library/UGnLibre_Utilidades.h"

#include <QHash>

#include <cmath>

namespace {

QString Texto(SDataSet& ds, const char* campo)
{
    return ds.FieldByName(QString::fromLatin1(campo))->AsString();
}

QString Ajustar(qint16 ancho, const QString& valor)
{
    return TDtmMgSunat::AjustarSunat(ancho, valor, QLatin1Char('0'));
}

// Both ends count as inside the period. The comparison takes in any time of day the values carry,
// so two values on the same calendar day are not necessarily equal.
bool EnPeriodo(vx::TDateTime fecha, vx::TDateTime inicio, vx::TDateTime fin)
{
    return inicio <= fecha && fecha <= fin;
}

} // namespace

namespace {

// A character that would break a SUNAT line: the separator, CR, LF or any other control.
bool RompeLinea(QChar c)
{
    // The category test also catches the tab and the range U+0080 to U+009F, not only the
    // characters below U+0020.
    return c == QLatin1Char('|') || c.category() == QChar::Other_Control;
}

// The codes of Tabla 3 a SUNAT file may carry.
bool TipoDocumentoDeTabla(const QString& codigo)
{
    // The match is on the exact two-character text: "1" is not found, "01" is. The code must
    // therefore be padded before it is asked for here.
    static const QStringList kTabla3{QStringLiteral("01"), QStringLiteral("04"), QStringLiteral("06"),
                                     QStringLiteral("07"), QStringLiteral("09"), QStringLiteral("11"),
                                     QStringLiteral("22"), QStringLiteral("23"), QStringLiteral("24"),
                                     QStringLiteral("26")};
    return kTabla3.contains(codigo);
}

} // namespace

// Returns the value untouched or throws; nothing is replaced or removed. The message names the
// field but not the value.
QString TDtmMgSunat::Escribible(const QString& pStValor, const QString& pStCampo)
{
    for (const QChar c : pStValor)
        if (RompeLinea(c))
            throw vx::EVxError(QStringLiteral("El campo %1 contiene un salto de línea, un carácter de control o el "
                                              "separador \"|\"; no puede escribirse en el archivo tal como está guardado.")
                                   .arg(pStCampo));
    return pStValor;
}

QString TDtmMgSunat::TextoCampo(SDataSet& pDataset, const char* pStCampo)
{
    // The check runs on the stored text, before trimming. Trimming first would silently drop a
    // line break at the end of the value, which is refused here.
    return Escribible(Texto(pDataset, pStCampo), QString::fromLatin1(pStCampo)).trimmed();
}

// Each field ends with its separator, so the separators count the fields: "01|123|" has two. An
// empty line is refused because it lacks the final separator.
void TDtmMgSunat::VerificarLinea(const QString& pStLinea, int pInCampos)
{
    for (qsizetype i = 0; i < pStLinea.size(); ++i) {
        if (pStLinea.at(i).category() != QChar::Other_Control)
            continue;
        // The field's number is the separators to its left plus one. A tab inside the second field
        // of "01|12…" has one separator before it, so the message says field 2 and 0x09.
        throw vx::EVxError(QStringLiteral("El campo %1 de la línea contiene el carácter de control %2; la línea "
                                          "no se escribe.")
                               .arg(pStLinea.left(i).count(QLatin1Char('|')) + 1)
                               .arg(QStringLiteral("0x%1").arg(pStLinea.at(i).unicode(), 2, 16, QLatin1Char('0'))));
    }
    const qsizetype campos = pStLinea.count(QLatin1Char('|'));
    // A pInCampos of 0, which CamposEstructura gives for a structure it does not know, skips the
    // count; the final separator is still required.
    if (!pStLinea.endsWith(QLatin1Char('|')) || (pInCampos > 0 && campos != pInCampos))
        throw vx::EVxError(QStringLiteral("La línea del trabajador tiene %1 campos y la estructura %2; un valor "
                                          "contiene el separador \"|\". La línea no se escribe.")
                               .arg(campos)
                               .arg(pInCampos));
}

QString TDtmMgSunat::TextoSunat(const QString& pStValor, int pInMaximo)
{
    // The second trim is for a cut that lands just after a space: "AVENIDA LIMA" at 8 leaves
    // "AVENIDA ", which becomes "AVENIDA".
    return pStValor.trimmed().left(pInMaximo).trimmed();
}

// An empty code stays empty, so a caller that requires one must test for it. A short code is
// filled with zeros on the left ("5" at width 2 gives "05"), and a long one is refused, never cut.
QString TDtmMgSunat::CodigoSunat(const QString& pStValor, int pInAncho, const QString& pStCampo)
{
    const QString valor = pStValor.trimmed();
    if (valor.isEmpty())
        return valor;
    bool digitos = true;
    // Compared with "0" to "9" directly, so digits of other scripts do not pass.
    for (const QChar c : valor)
        digitos = digitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digitos || valor.size() > pInAncho)
        throw vx::EVxError(QStringLiteral("El código \"%1\" del campo %2 no es un código SUNAT de %3 dígitos.")
                               .arg(Escribible(valor, pStCampo), pStCampo)
                               .arg(pInAncho));
    return valor.rightJustified(pInAncho, QLatin1Char('0'));
}

QString TDtmMgSunat::MontoSunat(vx::extended pExImporte, int pInEnteros, const QString& pStCampo,
                                vx::extended pExMinimo)
{
    // The text is made first so that the digits are counted after rounding: with two integer
    // digits allowed, 99.999 becomes "100" and is refused. The minus sign does not count as a
    // digit.
    const QString texto = FormatearPatronSunat(QStringLiteral("######0.##"), pExImporte);
    const QString enteros = texto.section(QLatin1Char('.'), 0, 0).remove(QLatin1Char('-'));
    // The finite test is needed by itself, because a NaN compares false with pExMinimo. The
    // minimum is compared with the unrounded amount.
    if (!std::isfinite(pExImporte) || enteros.size() > pInEnteros || pExImporte < pExMinimo)
        throw vx::EVxError(QStringLiteral("El importe %1 del campo %2 está fuera del rango que admite el SUNAT "
                                          "(%3 enteros y 2 decimales); no se recorta.")
                               .arg(texto, pStCampo)
                               .arg(pInEnteros));
    return texto;
}

int TDtmMgSunat::CamposEstructura(int pInEstructura, const QString& pStExtension)
{
    // Structure 2 is the one whose field count depends on the file: 3 for ".ldd" in either case, 4
    // for any other extension.
    if (pInEstructura == 2)
        return pStExtension.compare(QLatin1String(".ldd"), Qt::CaseInsensitive) == 0 ? 3 : 4;
    static const QHash<int, int> kCampos{{1, 2},   {3, 4},   {4, 41},  {5, 23},  {6, 7},   {7, 7},   {9, 11},
                                         {10, 5},  {11, 9},  {12, 4},  {13, 46}, {14, 6},  {15, 4},  {17, 5},
                                         {18, 5},  {19, 5},  {20, 11}, {21, 3},  {22, 4},  {23, 5},  {24, 12},
                                         {25, 4},  {26, 6},  {27, 3},  {28, 5},  {29, 8},  {30, 5}};
    // Numbers absent from the table, such as 8 and 16, give 0.
    return kCampos.value(pInEstructura, 0);
}

// Gives two fields, each closed by its separator: the document type, then the worker's number.
// PaisEmisorDocumento reads the type back from the first one, so their order matters.
QString TDtmMgSunat::IdentificacionTrabajador()
{
    TField* tipo = CampoEmpleado(&TCamposEmpleado::TipDocu, QStringLiteral("TIP_DOCU"));
    const QString letra = tipo->IsNull() ? QString() : tipo->AsString();
    const QString codigo = letra.isEmpty() ? QString() : TipoDocumentoSunat(letra);
    const QString ajustado = Ajustar(2, codigo);
    // The length is tested on the code before adjusting, so a three-digit code is refused however
    // AjustarSunat treats the excess.
    if (codigo.isEmpty() || codigo.size() > 2 || !TipoDocumentoDeTabla(ajustado))
        throw vx::EVxError(letra.isEmpty()
                               ? QStringLiteral("El trabajador no tiene tipo de documento (TIP_DOCU).")
                               : QStringLiteral("El tipo de documento \"%1\" del trabajador no tiene un código de la "
                                                "Tabla 3 del SUNAT (HOM_NOEL \"%2\").")
                                     .arg(letra, codigo));
    QString linea = ajustado + QLatin1Char('|');
    // REL_EMPL is optional: a missing field, a null or an empty text all fall back to cod_empl,
    // rounded to a whole number so that no decimals reach the line.
    TField* rel = FCamposVigentes ? FCampos.RelEmpl : Empleados().FindField(QStringLiteral("REL_EMPL"));
    if (rel && !rel->IsNull() && !rel->AsString().isEmpty())
        linea += Escribible(rel->AsString(), QStringLiteral("REL_EMPL"));
    else
        linea += QString::number(
            std::llround(double(CampoEmpleado(&TCamposEmpleado::CodEmpl, QStringLiteral("cod_empl"))->AsFloat())));
    return linea + QLatin1Char('|');
}

QString TDtmMgSunat::TipoDocumentoSunat(const QString& pStLetra)
{
    // This return comes before the cache, so an empty answer due to a closed table is not
    // remembered.
    if (pStLetra.isEmpty() || !SClntGnDempr->Active())
        return QString();
    // Only the first character is looked up and used as the cache key; the rest of pStLetra is
    // ignored.
    const QChar letra = pStLetra.at(0);
    if (FGuardarTiposDocumento) {
        const auto hallado = FTiposDocumento.constFind(letra);
        if (hallado != FTiposDocumento.constEnd())
            return *hallado;
    }
    QString tipo;
    // This moves the table's current record; an answer from the cache does not.
    if (SClntGnDempr->Locate(QStringLiteral("TIP_DUCO"), QString(letra))) {
        TField* homologo = SClntGnDempr->FieldByName(QStringLiteral("HOM_NOEL"));
        if (!homologo->IsNull())
            tipo = QString::number(std::llround(double(homologo->AsFloat())));
    }
    // A letter without a code is kept too, as an empty text, so it is not searched for again.
    // While an entry is held, a later change in the table is not seen for that letter.
    if (FGuardarTiposDocumento)
        FTiposDocumento.insert(letra, tipo);
    return tipo;
}

// The issuing country (Tabla 26): only for a passport (07) and a foreign identity document
// (24), the IND_PAIS of PAI_EXPE; SUNAT takes an empty field as Peru for the others.
QString TDtmMgSunat::PaisEmisorDocumento()
{
    // The whole identification is built to get the type, so its errors for a missing or unknown
    // document also come out of this method.
    const QString tipo = IdentificacionTrabajador().section(QLatin1Char('|'), 0, 0);
    if (tipo != QLatin1String("07") && tipo != QLatin1String("24"))
        return QStringLiteral("|");
    TField* pais = Empleados().FieldByName(QStringLiteral("PAI_EXPE"));
    if (pais->IsNull())
        throw vx::EVxError(QStringLiteral("Falta el país emisor del documento del trabajador (PAI_EXPE)"));
    // A closed table or an unlisted country gives an empty code, which fails the number test below
    // and ends in the same error.
    const QString codigo = SClntGnPaise->Active() && SClntGnPaise->Locate(QStringLiteral("COD_PAIS"), pais->Value())
                               ? Texto(*SClntGnPaise, "IND_PAIS").trimmed()
                               : QString();
    bool numero = false;
    const int valor = codigo.toInt(&numero);
    if (!numero || valor <= 0 || codigo.size() > 3)
        throw vx::EVxError(QStringLiteral("El país emisor %1 del documento no tiene código SUNAT (IND_PAIS)")
                               .arg(pais->AsString()));
    return Ajustar(3, codigo) + QLatin1Char('|');
}

QString TDtmMgSunat::AjustarSunat(qint16 pSmLongitud, const QString& pStValor, QChar pChRelleno)
{
    return TGnLibreUtilidades::CorregirLongitud(pSmLongitud, pStValor, QLatin1Char('D'), pChRelleno, QLatin1Char('D'));
}

// Takes its arguments in the same order as CorregirLongitud but ignores the width and the three
// characters.
QString TDtmMgSunat::TextoSinAjuste(qint16, const QString& pStCadena, QChar, QChar, QChar)
{
    return pStCadena;
}

// A worker who joined and left within the period is marked "I" and so counts only in
// CeseEnPeriodo.
bool TDtmMgSunat::IngresoEnPeriodo()
{
    SClientDataSet& s = Empleados();
    return Texto(s, "IND_ACTI") == QLatin1String("A") &&
           EnPeriodo(s.FieldByName(QStringLiteral("FEC_INGR"))->AsDateTime(), FDtFechaInicial, FDtFechaFinal);
}

bool TDtmMgSunat::CeseEnPeriodo()
{
    SClientDataSet& s = Empleados();
    TField* deja = s.FieldByName(QStringLiteral("FEC_DEJA"));
    // The null test precedes the date's reading, so a worker marked "I" without a leaving date is
    // not taken as having left.
    return Texto(s, "IND_ACTI") == QLatin1String("I") && !deja->IsNull() &&
           EnPeriodo(deja->AsDateTime(), FDtFechaInicial, FDtFechaFinal);
}

// Keeps both decimals: 1250.5 gives "1250.50", where MontoSunat gives "1250.5".
QString TDtmMgSunat::FormatearMontoSunat(vx::extended pExImporte)
{
    return FormatearPatronSunat(QStringLiteral("0.00"), pExImporte);
}

QString TDtmMgSunat::FormatearPatronSunat(const QString& pStPatron, vx::extended pExImporte)
{
    // The two pictures of the amounts, without reading the picture at every amount: "0.00"
    // is FormatFixed's text, "######0.##" the same without the zeros that end the decimals.
    if (std::isfinite(pExImporte) && std::fabs(pExImporte) < 1e15) {
        // Amounts from 1e15 up, non-finite values and other pictures skip these shortcuts and go
        // to FormatFloat below.
        if (pStPatron == QLatin1String("0.00"))
            return vx::FormatFixed(pExImporte, 2, u".");
        if (pStPatron == QLatin1String("######0.##")) {
            QString texto = vx::FormatFixed(pExImporte, 2, u".");
            // There are two decimals at this point, so "12.50" loses one character and "12.00"
            // loses three, point included; the zeros of "100" are not touched.
            if (texto.endsWith(QLatin1Char('0')))
                texto.chop(texto.endsWith(QLatin1String(".00")) ? 3 : 1);
            return texto;
        }
    }
    // Built once, at the first call that needs it. The point is set explicitly so the text does
    // not depend on the regional separator.
    static const vx::TFormatSettings punto = [] {
        vx::TFormatSettings f = vx::TFormatSettings::Peru();
        f.DecimalSeparator = QLatin1Char('.');
        return f;
    }();
    return vx::FormatFloat(pStPatron, pExImporte, punto);
}

QString TDtmMgSunat::FormatearFechaSunat(vx::TDateTime pDtFecha)
{
    // Zero stands for no date and gives an empty field; otherwise it would be written as a real
    // day.
    if (pDtFecha == 0)
        return QString();
    vx::TFormatSettings barra = vx::TFormatSettings::Peru();
    // In the picture "/" means the date separator of the settings, not a literal slash, so it has
    // to be fixed here.
    barra.DateSeparator = QLatin1Char('/');
    return vx::FormatDateTime(QStringLiteral("dd/mm/yyyy"), pDtFecha, barra);
}
