// The pre-flight check's reading of a file: the common rules of every line, then each field
// and cross-field rule of the file's structure. It reads only the tables of DMgSunat_Reglas.
#include "sunat/DMgSunat_Validacion.h"

#include "engine/DMgEngin_Corrida.h"
#include "host/runtime/VxTextFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {

const QString kSeccionSeparador = QStringLiteral("S3 §7.3.1, S5");
const QString kSeccionFinal = QStringLiteral("S3 EPR1.59");
const QString kSeccionLinea = QStringLiteral("S5 §7.3.1; CR LF [I]");
const QString kSeccionBlancos = QStringLiteral("S3");

// Compiled once per pattern: a file has a line per worker and concept, and compiling the
// same few patterns for every field cost more than reading the file.
const QRegularExpression& Expresion(const QString& patron)
{
    thread_local QHash<QString, QRegularExpression> compiladas;
    auto it = compiladas.constFind(patron);
    if (it == compiladas.constEnd())
        it = compiladas.insert(patron, QRegularExpression(QRegularExpression::anchoredPattern(patron)));
    return *it;
}

bool EsDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A pattern "[0-9]{a}", "[0-9]{a,b}" or "[A-Za-z0-9]{a,b}" (a document number, on every
// line of several files), read by hand; any other goes to its expression.
struct TPatronSimple
{
    bool Valido = false;
    bool Letras = false;
    qsizetype Minimo = 0, Maximo = 0;
};

TPatronSimple Simple(const QString& patron)
{
    TPatronSimple p;
    QStringView resto(patron);
    if (resto.startsWith(QLatin1String("[0-9]{")))
        resto = resto.mid(6);
    else if (resto.startsWith(QLatin1String("[A-Za-z0-9]{"))) {
        resto = resto.mid(12);
        p.Letras = true;
    } else
        return p;
    const auto numero = [&](qsizetype& n) {
        qsizetype i = 0;
        n = 0;
        while (i < resto.size() && i < 4 && EsDigito(resto[i]))
            n = n * 10 + (resto[i++].unicode() - '0');
        resto = resto.mid(i);
        return i > 0;
    };
    if (!numero(p.Minimo))
        return p;
    p.Maximo = p.Minimo;
    if (resto.startsWith(QLatin1Char(','))) {
        resto = resto.mid(1);
        if (!numero(p.Maximo))
            return p;
    }
    p.Valido = resto == QLatin1String("}") && p.Minimo <= p.Maximo;
    return p;
}

bool Coincide(const QString& patron, const QString& valor)
{
    thread_local QHash<QString, TPatronSimple> simples;
    auto it = simples.constFind(patron);
    if (it == simples.constEnd())
        it = simples.insert(patron, Simple(patron));
    if (!it->Valido)
        return Expresion(patron).match(valor).hasMatch();
    if (valor.size() < it->Minimo || valor.size() > it->Maximo)
        return false;
    for (QChar c : valor) {
        const char16_t u = c.unicode();
        const bool letra = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (!EsDigito(c) && !(it->Letras && letra))
            return false;
    }
    return true;
}

// "[0-9]{largo}" of the whole value, without a pattern per field.
bool SonDigitos(const QString& valor, int largo)
{
    if (valor.size() != largo)
        return false;
    for (QChar c : valor)
        if (!EsDigito(c))
            return false;
    return true;
}

// "0*([0-9]*)(?:\.([0-9]+))?" of the whole value: the digits of the whole part after its
// leading zeros and the decimals, as the pattern's groups would take them.
bool EsNumero(const QString& valor, qsizetype& enteros, qsizetype& decimales)
{
    const qsizetype n = valor.size();
    qsizetype i = 0;
    while (i < n && valor[i] == QLatin1Char('0'))
        ++i;
    const qsizetype desde = i;
    while (i < n && EsDigito(valor[i]))
        ++i;
    enteros = i - desde;
    decimales = 0;
    if (i == n)
        return true;
    if (valor[i] != QLatin1Char('.'))
        return false;
    const qsizetype punto = ++i;
    while (i < n && EsDigito(valor[i]))
        ++i;
    decimales = i - punto;
    return i == n && decimales > 0;
}

class TLector
{
public:
    TLector(const TReglasEstructura& r, const QString& archivo, QList<THallazgoSunat>& h)
        : FReglas(r), FArchivo(archivo), FHallazgos(h)
    {
        for (const TCampoSunat& c : r.Definicion)
            FCampos.insert(c.Posicion, &c);
    }

    void Hallazgo(int linea, int campo, const QString& regla, const QString& seccion, const QString& valor)
    {
        THallazgoSunat h;
        h.Archivo = FArchivo;
        h.Linea = linea;
        h.Campo = campo;
        if (campo > 0) {
            const TCampoSunat* c = FCampos.value(campo);
            h.NombreCampo = c ? c->Nombre : QString();
        }
        h.Regla = regla;
        h.Seccion = seccion;
        h.Valor = valor;
        FHallazgos.append(h);
    }

    void Linea(int n, const QString& linea)
    {
        const int barras = int(linea.count(QLatin1Char('|')));
        const bool cierra = linea.endsWith(QLatin1Char('|'));
        if (!cierra) {
            const QString resto = linea.mid(linea.lastIndexOf(QLatin1Char('|')) + 1);
            if (barras == FReglas.Campos)
                Hallazgo(n, 0, QStringLiteral("nada después del último \"|\""), kSeccionFinal, resto);
            else if (barras + 1 == FReglas.Campos)
                Hallazgo(n, FReglas.Campos, QStringLiteral("falta el \"|\" tras el último campo"), kSeccionSeparador,
                         resto);
            else
                Hallazgo(n, 0, QStringLiteral("se esperan %1 campos, hay %2").arg(FReglas.Campos).arg(barras + 1),
                         FReglas.SeccionCampos, linea);
            if (barras + 1 != FReglas.Campos)
                return;
        } else if (barras != FReglas.Campos) {
            Hallazgo(n, 0, QStringLiteral("se esperan %1 campos, hay %2").arg(FReglas.Campos).arg(barras),
                     FReglas.SeccionCampos, linea);
            return;
        }
        QStringList campos = linea.split(QLatin1Char('|'));
        if (cierra)
            campos.removeLast();
        for (int i = 0; i < campos.size(); ++i)
            Campo(n, i + 1, campos.at(i));
        for (const TDocumentoSunat& d : FReglas.Documentos)
            Documento(n, d, campos);
        for (const TReglaLineaSunat& r : FReglas.Reglas)
            Cruzada(n, r, campos);
    }

private:
    void Campo(int n, int pos, const QString& valor)
    {
        if (!valor.isEmpty() && (valor.front().isSpace() || valor.back().isSpace()))
            Hallazgo(n, pos, QStringLiteral("blancos alrededor del campo"), kSeccionBlancos, valor);
        const TCampoSunat* c = FCampos.value(pos);
        if (!c)
            return;
        if (valor.isEmpty()) {
            if (c->Obligatorio)
                Hallazgo(n, pos, QStringLiteral("campo obligatorio vacío"), c->Seccion, valor);
            return;
        }
        switch (c->Tipo) {
        case TTipoCampoSunat::Texto:
            if (c->Largo > 0 && valor.size() > c->Largo)
                Hallazgo(n, pos, QStringLiteral("más de %1 caracteres").arg(c->Largo), c->Seccion, valor);
            break;
        case TTipoCampoSunat::Fecha: {
            const QDate d = QDate::fromString(valor, QStringLiteral("dd/MM/yyyy"));
            if (!Coincide(QStringLiteral("[0-9]{2}/[0-9]{2}/[0-9]{4}"), valor) || !d.isValid())
                Hallazgo(n, pos, QStringLiteral("fecha dd/mm/aaaa"), c->Seccion, valor);
            break;
        }
        case TTipoCampoSunat::Numero:
            Numero(n, pos, *c, valor);
            break;
        case TTipoCampoSunat::Digitos:
            if (!SonDigitos(valor, c->Largo))
                Hallazgo(n, pos, QStringLiteral("%1 dígitos").arg(c->Largo), c->Seccion, valor);
            break;
        case TTipoCampoSunat::MesAnio:
            if (!Coincide(QStringLiteral("(0[1-9]|1[0-2])[0-9]{4}"), valor))
                Hallazgo(n, pos, QStringLiteral("mes y año mmaaaa"), c->Seccion, valor);
            break;
        case TTipoCampoSunat::Anio:
            if (!Coincide(QStringLiteral("[0-9]{4}"), valor) || valor.toInt() < 1950 ||
                valor.toInt() > QDate::currentDate().year())
                Hallazgo(n, pos, QStringLiteral("año de 1950 al actual"), c->Seccion, valor);
            break;
        }
        if (!c->Tabla.isEmpty() && !TablasSunat().value(c->Tabla).contains(valor))
            Hallazgo(n, pos, QStringLiteral("código fuera de la tabla %1").arg(c->Tabla), c->Seccion, valor);
    }

    void Numero(int n, int pos, const TCampoSunat& c, const QString& valor)
    {
        if (valor.contains(QLatin1Char(','))) {
            Hallazgo(n, pos, QStringLiteral("decimales con \".\", sin separador de miles"), c.Seccion, valor);
            return;
        }
        qsizetype enteros = 0, decimales = 0;
        if (!EsNumero(valor, enteros, decimales) || valor == QLatin1String(".")) {
            Hallazgo(n, pos, QStringLiteral("número"), c.Seccion, valor);
            return;
        }
        if (decimales > c.Decimales)
            Hallazgo(n, pos, QStringLiteral("a lo más %1 decimales").arg(c.Decimales), c.Seccion, valor);
        if (c.Largo > 0 && enteros > c.Largo)
            Hallazgo(n, pos, QStringLiteral("a lo más %1 enteros").arg(c.Largo), c.Seccion, valor);
    }

    void Documento(int n, const TDocumentoSunat& d, const QStringList& campos)
    {
        if (d.CampoTipo > campos.size() || d.CampoNumero > campos.size())
            return;
        const auto f = FormatosDocumentoSunat().constFind(campos.at(d.CampoTipo - 1));
        const QString& numero = campos.at(d.CampoNumero - 1);
        if (f != FormatosDocumentoSunat().constEnd() && !numero.isEmpty() && !Coincide(f->Patron, numero))
            Hallazgo(n, d.CampoNumero, f->Regla, f->Seccion, numero);
    }

    void Cruzada(int n, const TReglaLineaSunat& r, const QStringList& campos)
    {
        for (const TCondicionSunat& c : r.Cuando) {
            if (c.Campo > campos.size())
                return;
            if (c.Valores.contains(campos.at(c.Campo - 1)) == c.Negada)
                return;
        }
        if (r.Campo > campos.size())
            return;
        const QString& valor = campos.at(r.Campo - 1);
        bool bien = true;
        switch (r.Exige) {
        case TExigenciaSunat::Vacio:
            bien = valor.isEmpty();
            break;
        case TExigenciaSunat::NoVacio:
            bien = !valor.isEmpty();
            break;
        case TExigenciaSunat::EnTabla:
            bien = TablasSunat().value(r.Tabla).contains(valor);
            break;
        case TExigenciaSunat::EnValores:
            bien = r.Valores.contains(valor);
            break;
        case TExigenciaSunat::FueraDe:
            bien = !r.Valores.contains(valor);
            break;
        }
        if (!bien)
            Hallazgo(n, r.Campo, r.Regla, r.Seccion, valor);
    }

    const TReglasEstructura& FReglas;
    QString FArchivo;
    QList<THallazgoSunat>& FHallazgos;
    QHash<int, const TCampoSunat*> FCampos;
};

} // namespace

QString THallazgoSunat::Texto() const
{
    QString donde = Archivo;
    if (Linea > 0)
        donde += QStringLiteral(":%1").arg(Linea);
    QString campo = Campo > 0 ? QStringLiteral("campo %1").arg(Campo) : QStringLiteral("línea");
    if (!NombreCampo.isEmpty())
        campo += QStringLiteral(" (%1)").arg(NombreCampo);
    return QStringLiteral("%1: %2: %3 [%4]: \"%5\"").arg(donde, campo, Regla, Seccion, Valor);
}

const TReglasEstructura* ReglasDeArchivo(const QString& pStNombre)
{
    const QString nombre = QFileInfo(pStNombre).fileName();
    const TReglasEstructura* elegida = nullptr;
    for (const TReglasEstructura& r : ReglasSunat()) {
        if (!nombre.startsWith(r.Prefijo, Qt::CaseInsensitive) ||
            !nombre.endsWith(r.Terminacion, Qt::CaseInsensitive) || nombre.size() <= r.Prefijo.size() + r.Terminacion.size())
            continue;
        // "_BAJA.txt" also ends in ".txt": the longer ending names the file.
        if (!elegida || r.Terminacion.size() > elegida->Terminacion.size())
            elegida = &r;
    }
    return elegida;
}

QList<THallazgoSunat> ValidarContenidoSunat(const TReglasEstructura& pReglas, const QString& pStArchivo,
                                            const QByteArray& pBytes)
{
    QList<THallazgoSunat> hallazgos;
    TLector lector(pReglas, pStArchivo, hallazgos);
    if (pBytes.isEmpty())
        return hallazgos;
    const QString texto = vx::DecodeCp1252(pBytes);
    qsizetype inicio = 0;
    int n = 0;
    while (inicio < texto.size()) {
        ++n;
        const qsizetype lf = texto.indexOf(QLatin1Char('\n'), inicio);
        QString linea = texto.mid(inicio, lf < 0 ? -1 : lf - inicio);
        inicio = lf < 0 ? texto.size() : lf + 1;
        if (lf < 0)
            lector.Hallazgo(n, 0, QStringLiteral("la última línea termina en CR LF"), kSeccionLinea, linea);
        else if (!linea.endsWith(QLatin1Char('\r')))
            lector.Hallazgo(n, 0, QStringLiteral("fin de línea CR LF"), kSeccionLinea, linea);
        else
            linea.chop(1);
        if (linea.contains(QLatin1Char('\r'))) {
            lector.Hallazgo(n, 0, QStringLiteral("CR suelto dentro de la línea"), kSeccionLinea, linea);
            linea.remove(QLatin1Char('\r'));
        }
        lector.Linea(n, linea);
    }
    return hallazgos;
}

namespace {

void ValidarArchivo(const QString& ruta, const TReglasEstructura& reglas, QList<THallazgoSunat>& hallazgos,
                    QStringList& errores)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        errores << QStringLiteral("No se pudo leer %1: %2").arg(ruta, f.errorString());
        return;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        errores << QStringLiteral("No se pudo leer %1: %2").arg(ruta, f.errorString());
        return;
    }
    hallazgos += ValidarContenidoSunat(reglas, QFileInfo(ruta).fileName(), bytes);
}

} // namespace

bool ValidarRutasSunat(const QStringList& pRutas, QList<THallazgoSunat>& pHallazgos, QStringList& pErrores)
{
    const qsizetype erroresAntes = pErrores.size();
    for (const QString& ruta : pRutas) {
        const QFileInfo info(ruta);
        if (!info.exists()) {
            pErrores << QStringLiteral("No existe %1").arg(ruta);
            continue;
        }
        if (info.isDir()) {
            const QDir carpeta(ruta);
            if (!carpeta.isReadable()) {
                pErrores << QStringLiteral("No se pudo leer la carpeta %1").arg(ruta);
                continue;
            }
            for (const QFileInfo& a : carpeta.entryInfoList(QDir::Files, QDir::Name))
                if (const TReglasEstructura* r = ReglasDeArchivo(a.fileName()))
                    ValidarArchivo(a.filePath(), *r, pHallazgos, pErrores);
            continue;
        }
        const TReglasEstructura* r = ReglasDeArchivo(info.fileName());
        if (!r) {
            pErrores << QStringLiteral("El nombre de %1 no corresponde a ninguna estructura del SUNAT").arg(ruta);
            continue;
        }
        ValidarArchivo(ruta, *r, pHallazgos, pErrores);
    }
    return pErrores.size() == erroresAntes;
}

QStringList ValidarCorridaSunat(const TResultadoCorrida& pResultado, const QString& pStCarpeta)
{
    QStringList textos;
    QStringList errores;
    int revisados = 0;
    for (const TArchivoCorrida& a : pResultado.Archivos) {
        if (!a.Producido)
            continue;
        const TReglasEstructura* r = ReglasDeArchivo(a.Ruta);
        if (!r)
            continue;
        ++revisados;
        QList<THallazgoSunat> hallazgos;
        ValidarArchivo(a.Ruta, *r, hallazgos, errores);
        for (const THallazgoSunat& h : std::as_const(hallazgos))
            textos << h.Texto();
    }
    textos += errores;
    // The list of the last run replaces the earlier one, also when it is clean.
    QStringList archivo = textos;
    if (archivo.isEmpty())
        archivo << QStringLiteral("Sin observaciones en %1 archivos del SUNAT.").arg(revisados);
    if (revisados > 0)
        vx::WriteTextLines(QDir(pStCarpeta).filePath(QString::fromLatin1(kArchivoValidacionSunat)), archivo);
    return textos;
}
