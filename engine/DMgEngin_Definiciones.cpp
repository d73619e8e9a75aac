#include "engine/DMgEngin_Definiciones.h"

#include "runtime/VxTextFile.h"
#include "server/VxAppServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace {

using TC = TTipoColumna;

const QString kFormatoArchivo = QStringLiteral("vexora-definicion-magnetico");

const QList<TColumnaDefinicion> kCabecera = {
    {QStringLiteral("COD_EMPR"), TC::Corto, 0, true},   {QStringLiteral("COD_MAGN"), TC::Corto, 0, true},
    {QStringLiteral("NOM_MAGN"), TC::Texto, 40, true},  {QStringLiteral("TIP_ENTI"), TC::Texto, 3, true},
    {QStringLiteral("COD_ENTI"), TC::Corto, 0, true},   {QStringLiteral("NOM_FISI"), TC::Texto, 25, false},
    {QStringLiteral("FMT_FECH"), TC::Texto, 10, true},  {QStringLiteral("STR_CTAA"), TC::Texto, 10, false},
    {QStringLiteral("STR_CTAC"), TC::Texto, 10, false}, {QStringLiteral("STR_DESP"), TC::Texto, 10, false},
    {QStringLiteral("STR_EFEC"), TC::Texto, 10, false}, {QStringLiteral("STR_CHEQ"), TC::Texto, 10, false},
    {QStringLiteral("STR_CEDU"), TC::Texto, 5, false},  {QStringLiteral("STR_TARJ"), TC::Texto, 5, false},
    {QStringLiteral("STR_CEEX"), TC::Texto, 5, false},  {QStringLiteral("REG_LINE"), TC::Corto, 0, true},
    {QStringLiteral("REG_REPI"), TC::Corto, 0, true},   {QStringLiteral("SEP_DECI"), TC::Texto, 1, false},
    {QStringLiteral("CAN_DECI"), TC::Corto, 0, true},   {QStringLiteral("TIP_FILE"), TC::Texto, 1, false},
    {QStringLiteral("SEP_FILE"), TC::Texto, 1, false},  {QStringLiteral("CAR_SEPA"), TC::Texto, 1, false},
    {QStringLiteral("MAG_RUTA"), TC::Texto, 255, false}, {QStringLiteral("FUE_DATO"), TC::Texto, 1, false},
    {QStringLiteral("MOS_FUDA"), TC::Texto, 1, false},  {QStringLiteral("TIP_MONE"), TC::Texto, 3, false},
    {QStringLiteral("HOM_DESP"), TC::Texto, 10, false}, {QStringLiteral("HOM_EFEC"), TC::Texto, 10, false},
    {QStringLiteral("HOM_CHEQ"), TC::Texto, 10, false}, {QStringLiteral("HOM_CONS"), TC::Texto, 10, false},
    {QStringLiteral("MOD_ARCH"), TC::Texto, 1, false},  {QStringLiteral("GEN_ATXT"), TC::Texto, 1, false},
    {QStringLiteral("USU_WIND"), TC::Texto, 1, false},  {QStringLiteral("CAS_CONT"), TC::Entero, 0, false},
    {QStringLiteral("STR_CTAM"), TC::Texto, 10, false, true}, {QStringLiteral("STR_CTAI"), TC::Texto, 10, false, true},
    {QStringLiteral("STR_PASA"), TC::Texto, 5, false, true},  {QStringLiteral("STR_RUCE"), TC::Texto, 5, false, true},
    {QStringLiteral("STR_MOSO"), TC::Texto, 4, false, true},  {QStringLiteral("STR_MODO"), TC::Texto, 4, false, true},
    {QStringLiteral("CTA_CARG"), TC::Texto, 20, false, true}, {QStringLiteral("CLA_CARG"), TC::Texto, 10, false, true},
    {QStringLiteral("MON_CARG"), TC::Texto, 3, false, true},  {QStringLiteral("FIN_LINE"), TC::Texto, 4, false, true},
    {QStringLiteral("FIN_ULTI"), TC::Texto, 1, false, true},  {QStringLiteral("RED_IMPO"), TC::Texto, 1, false, true},
};

const QList<TColumnaDefinicion> kCampo = {
    {QStringLiteral("COD_EMPR"), TC::Corto, 0, true},   {QStringLiteral("COD_MAGN"), TC::Corto, 0, true},
    {QStringLiteral("ORD_REGI"), TC::Corto, 0, true},   {QStringLiteral("ORD_CAMP"), TC::Corto, 0, true},
    {QStringLiteral("POS_INIC"), TC::Corto, 0, true},   {QStringLiteral("POS_FINA"), TC::Corto, 0, true},
    {QStringLiteral("TIP_INFO"), TC::Texto, 2, true},   {QStringLiteral("JUS_INFO"), TC::Texto, 1, true},
    {QStringLiteral("CAR_RELL"), TC::Texto, 1, true},   {QStringLiteral("VAL_FIJO"), TC::Texto, 250, false},
    {QStringLiteral("GEN_INTE"), TC::Texto, 1, true},   {QStringLiteral("CAR_ENCI"), TC::Texto, 1, false},
};

QString ListaColumnas(const QList<TColumnaDefinicion>& columnas)
{
    QStringList nombres;
    for (const TColumnaDefinicion& c : columnas)
        nombres << c.Nombre;
    return nombres.join(QStringLiteral(", "));
}

bool EsEntera(TC tipo)
{
    return tipo == TC::Corto || tipo == TC::Entero;
}

// A value as this unit keeps it: qlonglong or QString, or null.
QVariant Normal(const TColumnaDefinicion& c, const QVariant& v)
{
    if (v.isNull())
        return QVariant();
    return EsEntera(c.Tipo) ? QVariant(v.toLongLong()) : QVariant(v.toString());
}

bool MismoValor(const TColumnaDefinicion& c, const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return EsEntera(c.Tipo) ? a.toLongLong() == b.toLongLong() : a.toString() == b.toString();
}

bool MismaFila(const QList<TColumnaDefinicion>& columnas, const QVariantMap& a, const QVariantMap& b)
{
    for (const TColumnaDefinicion& c : columnas)
        if (!MismoValor(c, a.value(c.Nombre), b.value(c.Nombre)))
            return false;
    return true;
}

// The reasons a value does not fit its column; the value normalised when it does.
QString ValidarValor(const TColumnaDefinicion& c, QVariant& v)
{
    if (v.isNull() || v.metaType().id() == QMetaType::Nullptr) {
        v = QVariant();
        return c.Requerida ? QStringLiteral("no puede quedar vacía (NULL)") : QString();
    }
    if (EsEntera(c.Tipo)) {
        const int id = v.metaType().id();
        const bool numero = id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Short ||
                            id == QMetaType::UInt || id == QMetaType::ULongLong || id == QMetaType::Double;
        if (!numero)
            return QStringLiteral("espera un número entero, no \"%1\"").arg(v.toString());
        const double d = v.toDouble();
        if (std::floor(d) != d)
            return QStringLiteral("espera un número entero, no %1").arg(v.toString());
        const double minimo = c.Tipo == TC::Corto ? -32768.0 : -2147483648.0;
        const double maximo = c.Tipo == TC::Corto ? 32767.0 : 2147483647.0;
        if (d < minimo || d > maximo)
            return QStringLiteral("el valor %1 está fuera del rango de %2 a %3")
                .arg(v.toString())
                .arg(qlonglong(minimo))
                .arg(qlonglong(maximo));
        v = QVariant(qlonglong(d));
        return QString();
    }
    if (v.metaType().id() != QMetaType::QString)
        return QStringLiteral("espera un texto");
    const QString texto = v.toString();
    if (texto.size() > c.Longitud)
        return QStringLiteral("admite %1 caracteres y trae %2").arg(c.Longitud).arg(texto.size());
    return QString();
}

void ValidarFila(const QList<TColumnaDefinicion>& columnas, QVariantMap& fila, const QString& donde,
                 QStringList& motivos)
{
    QSet<QString> conocidas;
    for (const TColumnaDefinicion& c : columnas) {
        conocidas.insert(c.Nombre);
        if (!fila.contains(c.Nombre) && c.Ampliada) {
            fila.insert(c.Nombre, QVariant());
            continue;
        }
        if (!fila.contains(c.Nombre)) {
            motivos << QStringLiteral("%1: falta la columna %2").arg(donde, c.Nombre);
            continue;
        }
        QVariant v = fila.value(c.Nombre);
        const QString motivo = ValidarValor(c, v);
        if (!motivo.isEmpty())
            motivos << QStringLiteral("%1, columna %2: %3").arg(donde, c.Nombre, motivo);
        else
            fila.insert(c.Nombre, v);
    }
    for (auto it = fila.constBegin(); it != fila.constEnd(); ++it)
        if (!conocidas.contains(it.key()))
            motivos << QStringLiteral("%1: la columna %2 no existe").arg(donde, it.key());
}

short Corto(const QVariantMap& fila, const QString& columna)
{
    return short(fila.value(columna).toLongLong());
}

QString Texto(const QVariantMap& fila, const QString& columna)
{
    return fila.value(columna).toString();
}

bool OrdenCampos(const QVariantMap& a, const QVariantMap& b)
{
    const auto clave = [](const QVariantMap& f) {
        return std::make_pair(f.value(QStringLiteral("ORD_REGI")).toLongLong(),
                              f.value(QStringLiteral("ORD_CAMP")).toLongLong());
    };
    return clave(a) < clave(b);
}

QVariantMap FilaDe(const vx::RowSet& rs, const QVariantList& valores, const QList<TColumnaDefinicion>& columnas)
{
    QVariantMap fila;
    for (const TColumnaDefinicion& c : columnas)
        fila.insert(c.Nombre, Normal(c, valores.value(rs.IndexOf(c.Nombre))));
    return fila;
}

vx::SqlParams Parametros(const QList<TColumnaDefinicion>& columnas, const QVariantMap& fila)
{
    vx::SqlParams p;
    for (const TColumnaDefinicion& c : columnas)
        p.append({c.Nombre, EsEntera(c.Tipo) ? QMetaType::Int : QMetaType::QString, fila.value(c.Nombre)});
    return p;
}

QString Insertar(const QString& tabla, const QList<TColumnaDefinicion>& columnas)
{
    QStringList nombres, marcas;
    for (const TColumnaDefinicion& c : columnas) {
        nombres << c.Nombre;
        marcas << QLatin1Char(':') + c.Nombre;
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(tabla, nombres.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
}

vx::SqlParams Clave(short codEmpr, short codMagn)
{
    return {{QStringLiteral("EMPR"), QMetaType::Int, int(codEmpr)}, {QStringLiteral("MAGN"), QMetaType::Int, int(codMagn)}};
}

QString Cual(short codEmpr, short codMagn)
{
    return QStringLiteral("%1 de la empresa %2").arg(codMagn).arg(codEmpr);
}

QJsonValue AJson(const TColumnaDefinicion& c, const QVariant& v)
{
    if (v.isNull())
        return QJsonValue(QJsonValue::Null);
    if (EsEntera(c.Tipo))
        return QJsonValue(qint64(v.toLongLong()));
    return QJsonValue(v.toString());
}

QJsonObject ObjetoJson(const QList<TColumnaDefinicion>& columnas, const QVariantMap& fila)
{
    QJsonObject o;
    for (const TColumnaDefinicion& c : columnas)
        o.insert(c.Nombre, AJson(c, fila.value(c.Nombre)));
    return o;
}

// JSON values keep their kind: a number as double, a text as QString, null as null; any
// other kind as a list, which no column takes.
QVariantMap FilaDeJson(const QJsonObject& o)
{
    QVariantMap fila;
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        const QJsonValue v = it.value();
        QVariant valor;
        if (v.isDouble())
            valor = v.toDouble();
        else if (v.isString())
            valor = v.toString();
        else if (!v.isNull())
            valor = QVariantList{};
        fila.insert(it.key(), valor);
    }
    return fila;
}

// The database's own words of a failure, without the driver's code and wrapper ("(42601)
// QPSQL: Unable to ..."), which mean nothing to a payroll user.
QString TextoErrorBase(const QString& mensaje)
{
    QString texto = mensaje.section(QLatin1Char('\n'), 0, 0);
    static const QRegularExpression nivel(QStringLiteral("^\\s*(ERROR|FATAL):\\s*"));
    static const QRegularExpression envoltura(
        QStringLiteral("\\s*(\\([0-9A-Z]{5}\\)\\s*)?(QPSQL:\\s*|QSQLITE:\\s*)?Unable to .*$"));
    texto.remove(nivel);
    texto.remove(envoltura);
    return texto.trimmed();
}

// A character that cannot stand in a stored text: a control character (NUL, CR and LF
// included) would cut or break a file name or a line, a lone surrogate has no UTF-8 form.
// A tab is a legitimate separator or fixed text of a tab-delimited file.
QString MotivoTexto(const QString& columna, const QString& texto)
{
    const bool conTabulador = columna == QLatin1String("CAR_SEPA") || columna == QLatin1String("VAL_FIJO");
    const auto codigo = [](QChar c) { return QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'); };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.isSurrogate() && !(c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()))
            return QStringLiteral("trae un carácter que no es UTF-8 válido (U+%1, suelto)").arg(codigo(c));
        if (c.isHighSurrogate()) {
            ++i;
            continue;
        }
        if (c.category() == QChar::Other_Control && !(conTabulador && c == u'\t'))
            return QStringLiteral("trae un carácter de control (U+%1), que ninguna columna admite").arg(codigo(c));
    }
    return QString();
}

void MotivosTextos(const QVariantMap& fila, const QString& donde, QStringList& motivos)
{
    for (auto it = fila.constBegin(); it != fila.constEnd(); ++it)
        if (it.value().metaType().id() == QMetaType::QString) {
            const QString motivo = MotivoTexto(it.key(), it.value().toString());
            if (!motivo.isEmpty())
                motivos << QStringLiteral("%1, columna %2: %3").arg(donde, it.key(), motivo);
        }
}

} // namespace

const QList<TColumnaDefinicion>& ColumnasCabecera()
{
    return kCabecera;
}

const QList<TColumnaDefinicion>& ColumnasCampo()
{
    return kCampo;
}

short TRegistroDefinicion::CodEmpr() const
{
    return Corto(Cabecera, QStringLiteral("COD_EMPR"));
}

short TRegistroDefinicion::CodMagn() const
{
    return Corto(Cabecera, QStringLiteral("COD_MAGN"));
}

QString TRegistroDefinicion::NomMagn() const
{
    return Texto(Cabecera, QStringLiteral("NOM_MAGN")).trimmed();
}

void TRegistroDefinicion::AsignarClave(short codEmpr, short codMagn)
{
    Cabecera.insert(QStringLiteral("COD_EMPR"), qlonglong(codEmpr));
    Cabecera.insert(QStringLiteral("COD_MAGN"), qlonglong(codMagn));
    for (QVariantMap& c : Campos) {
        c.insert(QStringLiteral("COD_EMPR"), qlonglong(codEmpr));
        c.insert(QStringLiteral("COD_MAGN"), qlonglong(codMagn));
    }
}

bool MismosDatos(const TRegistroDefinicion& a, const TRegistroDefinicion& b)
{
    if (!MismaFila(kCabecera, a.Cabecera, b.Cabecera) || a.Campos.size() != b.Campos.size())
        return false;
    QList<QVariantMap> ca = a.Campos, cb = b.Campos;
    std::stable_sort(ca.begin(), ca.end(), OrdenCampos);
    std::stable_sort(cb.begin(), cb.end(), OrdenCampos);
    for (qsizetype i = 0; i < ca.size(); ++i)
        if (!MismaFila(kCampo, ca.at(i), cb.at(i)))
            return false;
    return true;
}

TDefinicionMagnetico DefinicionDeRegistro(const TRegistroDefinicion& r)
{
    const QVariantMap& h = r.Cabecera;
    TDefinicionMagnetico d;
    d.CodEmpr = Corto(h, QStringLiteral("COD_EMPR"));
    d.CodMagn = Corto(h, QStringLiteral("COD_MAGN"));
    d.NomMagn = Texto(h, QStringLiteral("NOM_MAGN"));
    d.TipEnti = Texto(h, QStringLiteral("TIP_ENTI"));
    d.CodEnti = Corto(h, QStringLiteral("COD_ENTI"));
    d.NomFisi = Texto(h, QStringLiteral("NOM_FISI"));
    d.FmtFech = Texto(h, QStringLiteral("FMT_FECH"));
    d.StrCtaa = Texto(h, QStringLiteral("STR_CTAA"));
    d.StrCtac = Texto(h, QStringLiteral("STR_CTAC"));
    d.StrDesp = Texto(h, QStringLiteral("STR_DESP"));
    d.StrEfec = Texto(h, QStringLiteral("STR_EFEC"));
    d.StrCheq = Texto(h, QStringLiteral("STR_CHEQ"));
    d.StrCedu = Texto(h, QStringLiteral("STR_CEDU"));
    d.StrTarj = Texto(h, QStringLiteral("STR_TARJ"));
    d.StrCeex = Texto(h, QStringLiteral("STR_CEEX"));
    d.RegLine = Corto(h, QStringLiteral("REG_LINE"));
    d.RegRepi = Corto(h, QStringLiteral("REG_REPI"));
    d.SepDeci = Texto(h, QStringLiteral("SEP_DECI"));
    d.CanDeci = Corto(h, QStringLiteral("CAN_DECI"));
    d.TipFile = Texto(h, QStringLiteral("TIP_FILE"));
    d.SepFile = Texto(h, QStringLiteral("SEP_FILE"));
    d.CarSepa = Texto(h, QStringLiteral("CAR_SEPA"));
    d.TipMone = Texto(h, QStringLiteral("TIP_MONE"));
    d.StrCtam = Texto(h, QStringLiteral("STR_CTAM"));
    d.StrCtai = Texto(h, QStringLiteral("STR_CTAI"));
    d.StrPasa = Texto(h, QStringLiteral("STR_PASA"));
    d.StrRuce = Texto(h, QStringLiteral("STR_RUCE"));
    d.StrMoso = Texto(h, QStringLiteral("STR_MOSO"));
    d.StrModo = Texto(h, QStringLiteral("STR_MODO"));
    d.CtaCarg = Texto(h, QStringLiteral("CTA_CARG"));
    d.ClaCarg = Texto(h, QStringLiteral("CLA_CARG"));
    d.MonCarg = Texto(h, QStringLiteral("MON_CARG"));
    d.FinLine = Texto(h, QStringLiteral("FIN_LINE"));
    d.FinUlti = Texto(h, QStringLiteral("FIN_ULTI"));
    d.RedImpo = Texto(h, QStringLiteral("RED_IMPO"));

    QMap<short, TGrupoMagnetico> grupos;
    QList<QVariantMap> filas = r.Campos;
    std::stable_sort(filas.begin(), filas.end(), OrdenCampos);
    for (const QVariantMap& f : filas) {
        TCampoMagnetico c;
        c.OrdRegi = Corto(f, QStringLiteral("ORD_REGI"));
        c.OrdCamp = Corto(f, QStringLiteral("ORD_CAMP"));
        c.PosInic = Corto(f, QStringLiteral("POS_INIC"));
        c.PosFina = Corto(f, QStringLiteral("POS_FINA"));
        c.TipInfo = Texto(f, QStringLiteral("TIP_INFO"));
        c.Tipo = TipoInformacionDe(c.TipInfo);
        c.JusInfo = Texto(f, QStringLiteral("JUS_INFO"));
        c.CarRell = Texto(f, QStringLiteral("CAR_RELL"));
        c.ValFijo = Texto(f, QStringLiteral("VAL_FIJO"));
        c.GenInte = Texto(f, QStringLiteral("GEN_INTE"));
        TGrupoMagnetico& g = grupos[c.OrdRegi];
        if (g.Campos.isEmpty()) {
            g.OrdRegi = c.OrdRegi;
            g.GenInte = c.GenInte;
        }
        g.Campos.append(c);
    }
    for (const TGrupoMagnetico& g : grupos)
        d.Grupos.append(g);
    AsignarRolesGrupos(d);
    return d;
}

QStringList ValidarRegistro(TRegistroDefinicion& r)
{
    QStringList motivos;
    ValidarFila(kCabecera, r.Cabecera, QStringLiteral("Cabecera"), motivos);
    QSet<QPair<qlonglong, qlonglong>> claves;
    for (qsizetype i = 0; i < r.Campos.size(); ++i) {
        QVariantMap& f = r.Campos[i];
        const QString donde = QStringLiteral("Fila de campo %1").arg(i + 1);
        ValidarFila(kCampo, f, donde, motivos);
        for (const QString& columna : {QStringLiteral("COD_EMPR"), QStringLiteral("COD_MAGN")})
            if (!MismoValor(kCampo.first(), f.value(columna), r.Cabecera.value(columna)))
                motivos << QStringLiteral("%1: %2 no es el de la cabecera").arg(donde, columna);
        const QPair<qlonglong, qlonglong> clave(f.value(QStringLiteral("ORD_REGI")).toLongLong(),
                                                f.value(QStringLiteral("ORD_CAMP")).toLongLong());
        if (claves.contains(clave))
            motivos << QStringLiteral("%1: el registro %2, campo %3 ya está en otra fila")
                           .arg(donde)
                           .arg(clave.first)
                           .arg(clave.second);
        claves.insert(clave);
    }
    return motivos;
}

QByteArray DefinicionAJson(const TRegistroDefinicion& r)
{
    QJsonArray campos;
    QList<QVariantMap> filas = r.Campos;
    std::stable_sort(filas.begin(), filas.end(), OrdenCampos);
    for (const QVariantMap& f : filas)
        campos.append(ObjetoJson(kCampo, f));
    QJsonObject o;
    o.insert(QStringLiteral("formato"), kFormatoArchivo);
    o.insert(QStringLiteral("version"), kVersionArchivoDefinicion);
    o.insert(QStringLiteral("cabecera"), ObjetoJson(kCabecera, r.Cabecera));
    o.insert(QStringLiteral("campos"), campos);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

TRegistroDefinicion DefinicionDeJson(const QByteArray& json)
{
    // Qt's reader would take bad UTF-8 as U+FFFD: the stored text would not be the file's.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString texto = utf8(json);
    if (utf8.hasError())
        throw EDefinicionRechazada(QStringLiteral("El archivo no es una definición de magnético en JSON (no es texto "
                                                  "UTF-8 válido)."));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw EDefinicionRechazada(QStringLiteral("El archivo no es una definición de magnético en JSON (%1).")
                                       .arg(error.error != QJsonParseError::NoError
                                                ? QStringLiteral("%1, en el carácter %2").arg(error.errorString()).arg(error.offset)
                                                : QStringLiteral("no es un objeto")));
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("formato")).toString() != kFormatoArchivo)
        throw EDefinicionRechazada(QStringLiteral("El archivo no es una definición de magnético (formato \"%1\").")
                                       .arg(o.value(QStringLiteral("formato")).toString()));
    const QJsonValue version = o.value(QStringLiteral("version"));
    if (!version.isDouble() || version.toDouble() != kVersionArchivoDefinicion)
        throw EDefinicionRechazada(
            QStringLiteral("La versión del archivo (%1) no es la que este programa lee (%2).")
                .arg(version.isDouble() ? QString::number(version.toDouble(), 'g', QLocale::FloatingPointShortest) // exactly
                                         : QStringLiteral("ninguna"))
                .arg(kVersionArchivoDefinicion));
    if (!o.value(QStringLiteral("cabecera")).isObject() || !o.value(QStringLiteral("campos")).isArray())
        throw EDefinicionRechazada(QStringLiteral("Al archivo le falta la cabecera o la lista de campos."));
    TRegistroDefinicion r;
    r.Cabecera = FilaDeJson(o.value(QStringLiteral("cabecera")).toObject());
    const QJsonArray campos = o.value(QStringLiteral("campos")).toArray();
    QStringList motivos;
    MotivosTextos(r.Cabecera, QStringLiteral("Cabecera"), motivos);
    for (qsizetype i = 0; i < campos.size(); ++i) {
        if (!campos.at(i).isObject()) {
            motivos << QStringLiteral("Fila de campo %1: no es un objeto").arg(i + 1);
            continue;
        }
        r.Campos.append(FilaDeJson(campos.at(i).toObject()));
        MotivosTextos(r.Campos.last(), QStringLiteral("Fila de campo %1").arg(i + 1), motivos);
    }
    motivos += ValidarRegistro(r);
    if (!motivos.isEmpty())
        throw EDefinicionRechazada(QStringLiteral("Los valores del archivo no caben en la definición: %1.")
                                       .arg(motivos.join(QStringLiteral("; "))));
    return r;
}

QString NombreArchivoDefinicion(const TRegistroDefinicion& r)
{
    return QStringLiteral("definicion_%1_%2.json").arg(r.CodEmpr()).arg(r.CodMagn());
}

QString TextoCambioImportacion(TCambioImportacion cambio)
{
    switch (cambio) {
    case TCambioImportacion::Nueva:
        return QStringLiteral("nueva");
    case TCambioImportacion::Reemplaza:
        return QStringLiteral("reemplaza");
    case TCambioImportacion::Identica:
        return QStringLiteral("idéntica");
    case TCambioImportacion::Rechazada:
        break;
    }
    return QStringLiteral("rechazada");
}

// --- The store ----------------------------------------------------------------------------------

TAlmacenDefiniciones::TAlmacenDefiniciones(vx::TAppServer& servidor) : FServidor(servidor) {}

QList<TRegistroDefinicion> TAlmacenDefiniciones::LeerEmpresa(short codEmpr) const
{
    const vx::SqlParams empresa{{QStringLiteral("EMPR"), QMetaType::Int, int(codEmpr)}};
    const vx::RowSet cabeceras = FServidor.Query(
        QStringLiteral("SELECT %1 FROM NM_CABAN WHERE COD_EMPR = :EMPR ORDER BY COD_MAGN").arg(ListaColumnas(kCabecera)),
        empresa);
    const vx::RowSet campos = FServidor.Query(
        QStringLiteral("SELECT %1 FROM NM_DEBAN WHERE COD_EMPR = :EMPR ORDER BY COD_MAGN, ORD_REGI, ORD_CAMP")
            .arg(ListaColumnas(kCampo)),
        empresa);
    QList<TRegistroDefinicion> definiciones;
    QHash<qlonglong, qsizetype> indice;
    for (const QVariantList& fila : cabeceras.rows) {
        TRegistroDefinicion r;
        r.Cabecera = FilaDe(cabeceras, fila, kCabecera);
        indice.insert(r.CodMagn(), definiciones.size());
        definiciones.append(r);
    }
    for (const QVariantList& fila : campos.rows) {
        QVariantMap f = FilaDe(campos, fila, kCampo);
        const auto it = indice.constFind(f.value(QStringLiteral("COD_MAGN")).toLongLong());
        if (it != indice.constEnd())   // rows without a header belong to no definition
            definiciones[*it].Campos.append(f);
    }
    return definiciones;
}

namespace {

// One definition's rows; on PostgreSQL the header row stays locked until the transaction
// ends, so that nobody changes it between this read and the write that follows.
std::optional<TRegistroDefinicion> LeerUna(vx::TAppServer& servidor, short codEmpr, short codMagn, bool bloquear)
{
    const vx::RowSet cabecera = servidor.Query(
        QStringLiteral("SELECT %1 FROM NM_CABAN WHERE COD_EMPR = :EMPR AND COD_MAGN = :MAGN%2")
            .arg(ListaColumnas(kCabecera), bloquear ? QStringLiteral("{IF PG} FOR UPDATE{FI}") : QString()),
        Clave(codEmpr, codMagn));
    if (cabecera.rows.isEmpty())
        return std::nullopt;
    const vx::RowSet campos = servidor.Query(
        QStringLiteral("SELECT %1 FROM NM_DEBAN WHERE COD_EMPR = :EMPR AND COD_MAGN = :MAGN ORDER BY ORD_REGI, ORD_CAMP")
            .arg(ListaColumnas(kCampo)),
        Clave(codEmpr, codMagn));
    TRegistroDefinicion r;
    r.Cabecera = FilaDe(cabecera, cabecera.rows.first(), kCabecera);
    for (const QVariantList& fila : campos.rows)
        r.Campos.append(FilaDe(campos, fila, kCampo));
    return r;
}

void ExigirSinCambios(const std::optional<TRegistroDefinicion>& guardada, const TRegistroDefinicion& cargada)
{
    const QString cual = Cual(cargada.CodEmpr(), cargada.CodMagn());
    if (!guardada)
        throw EDefinicionRechazada(
            QStringLiteral("La definición %1 fue borrada por otro usuario después de cargarla; no se guardó nada.").arg(cual));
    if (!MismosDatos(*guardada, cargada))
        throw EDefinicionRechazada(QStringLiteral("La definición %1 fue cambiada por otro usuario después de cargarla; "
                                                  "no se guardó nada. Vuelva a cargarla y repita sus cambios.")
                                       .arg(cual));
}

void BorrarFilas(vx::TAppServer& servidor, short codEmpr, short codMagn)
{
    servidor.Execute(QStringLiteral("DELETE FROM NM_DEBAN WHERE COD_EMPR = :EMPR AND COD_MAGN = :MAGN"),
                     Clave(codEmpr, codMagn));
    servidor.Execute(QStringLiteral("DELETE FROM NM_CABAN WHERE COD_EMPR = :EMPR AND COD_MAGN = :MAGN"),
                     Clave(codEmpr, codMagn));
}

} // namespace

std::optional<TRegistroDefinicion> TAlmacenDefiniciones::Leer(short codEmpr, short codMagn) const
{
    return LeerUna(FServidor, codEmpr, codMagn, false);
}

bool TAlmacenDefiniciones::ExisteEmpresa(short codEmpr) const
{
    return !FServidor
                .Query(QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE WHERE COD_EMPR = :EMPR"),
                       {{QStringLiteral("EMPR"), QMetaType::Int, int(codEmpr)}})
                .rows.isEmpty();
}

void TAlmacenDefiniciones::Guardar(TRegistroDefinicion d, const std::optional<TRegistroDefinicion>& cargada)
{
    GuardarFilas(std::move(d), cargada, true);
}

void TAlmacenDefiniciones::GuardarFilas(TRegistroDefinicion d, const std::optional<TRegistroDefinicion>& cargada,
                                        bool exigirChequeo)
{
    const QStringList motivos = ValidarRegistro(d);
    const QString cual = Cual(d.CodEmpr(), d.CodMagn());
    if (!motivos.isEmpty())
        throw EDefinicionRechazada(QStringLiteral("La definición %1 no se guardó: %2.")
                                       .arg(cual, motivos.join(QStringLiteral("; "))));
    const QList<THallazgoDefinicion> hallazgos =
        exigirChequeo ? ChequearDefinicion(DefinicionDeRegistro(d)) : QList<THallazgoDefinicion>();
    if (HayErrores(hallazgos)) {
        QStringList errores;
        for (const THallazgoDefinicion& h : hallazgos)
            if (h.EsError())
                errores << h.Mensaje;
        throw EDefinicionRechazada(QStringLiteral("La definición %1 no se guardó: %2")
                                       .arg(cual, errores.join(QStringLiteral(" "))));
    }
    if (!ExisteEmpresa(d.CodEmpr()))
        throw EDefinicionRechazada(QStringLiteral("La empresa %1 no existe; la definición no se guardó.").arg(d.CodEmpr()));

    vx::UnitOfWork trabajo(FServidor);
    if (cargada) {
        ExigirSinCambios(LeerUna(FServidor, cargada->CodEmpr(), cargada->CodMagn(), true), *cargada);
        if (cargada->CodEmpr() != d.CodEmpr() || cargada->CodMagn() != d.CodMagn()) {
            if (LeerUna(FServidor, d.CodEmpr(), d.CodMagn(), true))
                throw EDefinicionRechazada(QStringLiteral("Ya existe la definición %1; no se guardó nada.").arg(cual));
        }
        BorrarFilas(FServidor, cargada->CodEmpr(), cargada->CodMagn());
    } else if (LeerUna(FServidor, d.CodEmpr(), d.CodMagn(), true)) {
        throw EDefinicionRechazada(QStringLiteral("Ya existe la definición %1; no se guardó nada.").arg(cual));
    }
    FServidor.Execute(Insertar(QStringLiteral("NM_CABAN"), kCabecera), Parametros(kCabecera, d.Cabecera));
    const QString insertarCampo = Insertar(QStringLiteral("NM_DEBAN"), kCampo);
    for (const QVariantMap& f : std::as_const(d.Campos))
        FServidor.Execute(insertarCampo, Parametros(kCampo, f));
    trabajo.Commit();
}

void TAlmacenDefiniciones::Borrar(const TRegistroDefinicion& cargada)
{
    vx::UnitOfWork trabajo(FServidor);
    ExigirSinCambios(LeerUna(FServidor, cargada.CodEmpr(), cargada.CodMagn(), true), cargada);
    BorrarFilas(FServidor, cargada.CodEmpr(), cargada.CodMagn());
    trabajo.Commit();
}

TRegistroDefinicion TAlmacenDefiniciones::Copiar(const TRegistroDefinicion& origen, short empresaDestino,
                                                 short codigoDestino)
{
    TRegistroDefinicion copia = origen;
    copia.AsignarClave(empresaDestino, codigoDestino);
    Guardar(copia, std::nullopt);
    return copia;
}

void TAlmacenDefiniciones::Exportar(const TRegistroDefinicion& registro, const QString& ruta)
{
    vx::WriteFileAtomically(ruta, DefinicionAJson(registro));
}

TVistaImportacion TAlmacenDefiniciones::VistaImportacion(const QByteArray& json, short empresaDestino,
                                                         bool reemplazar, const QString& origen,
                                                         bool estricto) const
{
    TVistaImportacion v;
    v.Origen = origen;
    v.CodEmpr = empresaDestino;
    try {
        v.Registro = DefinicionDeJson(json);
    } catch (const EDefinicionRechazada& e) {
        v.Motivo = e.message();
        return v;
    }
    v.Registro.AsignarClave(empresaDestino, v.Registro.CodMagn());
    v.CodMagn = v.Registro.CodMagn();
    v.NomMagn = v.Registro.NomMagn();
    v.Hallazgos = ChequearDefinicion(DefinicionDeRegistro(v.Registro));
    if (estricto && HayErrores(v.Hallazgos)) {
        QStringList errores;
        for (const THallazgoDefinicion& h : std::as_const(v.Hallazgos))
            if (h.EsError())
                errores << h.Mensaje;
        v.Motivo = QStringLiteral("la definición tiene errores: %1").arg(errores.join(QStringLiteral(" ")));
        return v;
    }
    if (!ExisteEmpresa(empresaDestino)) {
        v.Motivo = QStringLiteral("la empresa %1 no existe").arg(empresaDestino);
        return v;
    }
    v.Guardada = Leer(empresaDestino, v.CodMagn);
    if (!v.Guardada)
        v.Cambio = TCambioImportacion::Nueva;
    else if (MismosDatos(*v.Guardada, v.Registro))
        v.Cambio = TCambioImportacion::Identica;
    else if (reemplazar)
        v.Cambio = TCambioImportacion::Reemplaza;
    else
        v.Motivo = QStringLiteral("ya existe la definición %1 (\"%2\"); para reemplazarla pida reemplazar")
                       .arg(Cual(empresaDestino, v.CodMagn), v.Guardada->NomMagn());
    return v;
}

TVistaImportacion TAlmacenDefiniciones::Importar(const QByteArray& json, short empresaDestino, bool reemplazar,
                                                 const QString& origen, bool estricto)
{
    TVistaImportacion v = VistaImportacion(json, empresaDestino, reemplazar, origen, estricto);
    if (v.Cambio != TCambioImportacion::Nueva && v.Cambio != TCambioImportacion::Reemplaza)
        return v;
    try {
        // What the checks found is in the view: the definition goes in as it was exported,
        // and the run lists its findings as it does for a stored one.
        GuardarFilas(v.Registro, v.Guardada, false);
    } catch (const EDefinicionRechazada& e) {
        v.Cambio = TCambioImportacion::Rechazada;
        v.Motivo = e.message();
    } catch (const vx::EDatabaseError& e) {
        v.Cambio = TCambioImportacion::Rechazada;
        v.Motivo = QStringLiteral("la base de datos no aceptó la definición %1; no se guardó nada (el servidor dice: %2)")
                       .arg(Cual(empresaDestino, v.CodMagn), TextoErrorBase(e.message()));
    }
    return v;
}

void RechazarRepetidas(QList<TVistaImportacion>& vistas)
{
    // Every file that was read as a definition counts, refused or not: the reason is the
    // same whichever other one it has.
    const auto leida = [](const TVistaImportacion& v) { return !v.Registro.Cabecera.isEmpty(); };
    QMap<short, QStringList> origenes;
    for (const TVistaImportacion& v : std::as_const(vistas))
        if (leida(v))
            origenes[v.CodMagn] << v.Origen;
    for (TVistaImportacion& v : vistas) {
        const QStringList mismos = origenes.value(v.CodMagn);
        if (!leida(v) || mismos.size() < 2)
            continue;
        v.Cambio = TCambioImportacion::Rechazada;
        v.Motivo = QStringLiteral("dos archivos para la definición %1 (%2); importe uno solo")
                       .arg(v.CodMagn)
                       .arg(mismos.join(QStringLiteral(", ")));
    }
}
