// The helpers every SUNAT structure shares: the worker's identification, the document type
// and issuing country, the period tests, and SUNAT's forms of amounts and dates.
#include "sunat/DMgSunat.h"

#include "host/data/SClientDataSet.h"
#include "host/runtime/VxError.h"
#include "library/UGnLibre_Utilidades.h"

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

bool EnPeriodo(vx::TDateTime fecha, vx::TDateTime inicio, vx::TDateTime fin)
{
    return inicio <= fecha && fecha <= fin;
}

} // namespace

QString TDtmMgSunat::IdentificacionTrabajador()
{
    TField* tipo = CampoEmpleado(&TCamposEmpleado::TipDocu, QStringLiteral("TIP_DOCU"));
    QString linea = Ajustar(2, tipo->IsNull() ? QString() : TipoDocumentoSunat(tipo->AsString())) + QLatin1Char('|');
    TField* rel = FCamposVigentes ? FCampos.RelEmpl : Empleados().FindField(QStringLiteral("REL_EMPL"));
    if (rel && !rel->IsNull()) {
        // Fields 1-2 of every structure's lines: a stored "|" or line break would cut them.
        const QString numero = rel->AsString();
        if (numero.contains(QLatin1Char('|')) || numero.contains(QLatin1Char('\n')) || numero.contains(QLatin1Char('\r')))
            throw vx::EVxError(QStringLiteral("El campo REL_EMPL contiene \"|\" o un salto de línea y partiría la línea"));
        linea += numero;
    } else
        linea += QString::number(
            std::llround(double(CampoEmpleado(&TCamposEmpleado::CodEmpl, QStringLiteral("cod_empl"))->AsFloat())));
    return linea + QLatin1Char('|');
}

QString TDtmMgSunat::TipoDocumentoSunat(const QString& pStLetra)
{
    if (pStLetra.isEmpty() || !SClntGnDempr->Active())
        return QString();
    const QChar letra = pStLetra.at(0);
    if (FGuardarTiposDocumento) {
        const auto hallado = FTiposDocumento.constFind(letra);
        if (hallado != FTiposDocumento.constEnd())
            return *hallado;
    }
    QString tipo;
    if (SClntGnDempr->Locate(QStringLiteral("TIP_DUCO"), QString(letra))) {
        TField* homologo = SClntGnDempr->FieldByName(QStringLiteral("HOM_NOEL"));
        if (!homologo->IsNull())
            tipo = QString::number(std::llround(double(homologo->AsFloat())));
    }
    if (FGuardarTiposDocumento)
        FTiposDocumento.insert(letra, tipo);
    return tipo;
}

QString TDtmMgSunat::PaisEmisorDocumento()
{
    SClientDataSet& s = Empleados();
    const QString tipo = Texto(s, "TIP_DOCU");
    TField* pais = s.FieldByName(QStringLiteral("PAI_EXPE"));
    if (tipo == QLatin1String("P") || tipo == QLatin1String("E") || tipo == QLatin1String("C")) {
        if (pais->IsNull() || !SClntGnPaise->Active() ||
            !SClntGnPaise->Locate(QStringLiteral("COD_PAIS"), pais->Value()))
            return QStringLiteral("000|");
        return Ajustar(3, Texto(*SClntGnPaise, "IND_PAIS")) + QLatin1Char('|');
    }
    return Ajustar(3, pais->AsString()) + QLatin1Char('|');
}

QString TDtmMgSunat::AjustarSunat(qint16 pSmLongitud, const QString& pStValor, QChar pChRelleno)
{
    return TGnLibreUtilidades::CorregirLongitud(pSmLongitud, pStValor, QLatin1Char('D'), pChRelleno, QLatin1Char('D'));
}

QString TDtmMgSunat::TextoSinAjuste(qint16, const QString& pStCadena, QChar, QChar, QChar)
{
    return pStCadena;
}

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
    return Texto(s, "IND_ACTI") == QLatin1String("I") && !deja->IsNull() &&
           EnPeriodo(deja->AsDateTime(), FDtFechaInicial, FDtFechaFinal);
}

QString TDtmMgSunat::FormatearMontoSunat(vx::extended pExImporte)
{
    return FormatearPatronSunat(QStringLiteral("0.00"), pExImporte);
}

QString TDtmMgSunat::FormatearPatronSunat(const QString& pStPatron, vx::extended pExImporte)
{
    // The two pictures of the amounts, without reading the picture at every amount: "0.00"
    // is FormatFixed's text, "######0.##" the same without the zeros that end the decimals.
    if (std::isfinite(pExImporte) && std::fabs(pExImporte) < 1e15) {
        if (pStPatron == QLatin1String("0.00"))
            return vx::FormatFixed(pExImporte, 2, u".");
        if (pStPatron == QLatin1String("######0.##")) {
            QString texto = vx::FormatFixed(pExImporte, 2, u".");
            if (texto.endsWith(QLatin1Char('0')))
                texto.chop(texto.endsWith(QLatin1String(".00")) ? 3 : 1);
            return texto;
        }
    }
    static const vx::TFormatSettings punto = [] {
        vx::TFormatSettings f = vx::TFormatSettings::Peru();
        f.DecimalSeparator = QLatin1Char('.');
        return f;
    }();
    return vx::FormatFloat(pStPatron, pExImporte, punto);
}

QString TDtmMgSunat::FormatearFechaSunat(vx::TDateTime pDtFecha)
{
    if (pDtFecha == 0)
        return QString();
    vx::TFormatSettings barra = vx::TFormatSettings::Peru();
    barra.DateSeparator = QLatin1Char('/');
    return vx::FormatDateTime(QStringLiteral("dd/mm/yyyy"), pDtFecha, barra);
}
