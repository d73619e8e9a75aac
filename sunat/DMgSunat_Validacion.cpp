// The pre-flight check's reading of a file: the common rules of every line, then each field
// and cross-field rule of the file's structure. It reads only the tables of DMgSunat_Reglas and,
// for a pay account, the check it shares with the .cta writer (DMgSunat_Cuenta).
#include "sunat/DMgSunat_Validacion.h"

#include "sunat/DMgSunat_Cuenta.h"

#include "engine/DMgEngin_Corrida.h"
#include "runtime/VxDateTime.h"
#include "runtime/VxTextFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSeccionSeparador = QStringLiteral("S3 §7.3.1, S5");
const QString kSeccionFinal = QStringLiteral("S3 EPR1.59");
const QString kSeccionLinea = QStringLiteral("S5 §7.3.1");
const QString kSeccionUltima = QStringLiteral("S5 §7.3.1");
const QString kSeccionCrLf = QStringLiteral("S5 §7.3.1; CR LF [I]");
const QString kSeccionBlancos = QStringLiteral("S3");
const QString kSeccionFormato = QStringLiteral("S3 EPR1.36");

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

// Today by the module's clock (tests fix it).
QDate Hoy()
{
    return vx::ToQDate(vx::Date());
}

bool EsControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u < 0xA0);
}

// The value a finding quotes: a line past the limit is not kept whole.
QString Recorte(const QString& valor)
{
    constexpr qsizetype kMostrado = 80;
    return valor.size() > kMostrado ? valor.left(kMostrado) + QStringLiteral("…") : valor;
}

// "dd/MM/yyyy" of digits and a real day, read without a pattern or the general date parser:
// the files carry one or more per line.
bool EsFechaSunat(const QString& valor, QDate& fecha)
{
    fecha = QDate();
    if (valor.size() != 10 || valor[2] != QLatin1Char('/') || valor[5] != QLatin1Char('/'))
        return false;
    int partes[3] = {0, 0, 0};
    const int desde[3] = {0, 3, 6}, largo[3] = {2, 2, 4};
    for (int p = 0; p < 3; ++p)
        for (int i = desde[p]; i < desde[p] + largo[p]; ++i) {
            if (!EsDigito(valor[i]))
                return false;
            partes[p] = partes[p] * 10 + (valor[i].unicode() - '0');
        }
    fecha = QDate(partes[2], partes[1], partes[0]);
    return fecha.isValid();
}

bool LlenoEn(const QStringList& campos, int campo)
{
    return campo > 0 && campo <= campos.size() && !campos.at(campo - 1).isEmpty();
}

bool Cumple(const TCondicionSunat& c, const QStringList& campos)
{
    if (!c.Campos.isEmpty()) {
        const bool alguno =
            std::any_of(c.Campos.cbegin(), c.Campos.cend(), [&](int campo) { return LlenoEn(campos, campo); });
        return alguno != c.Negada;
    }
    // The field by reference: this runs for every row of a load and every rule between files.
    static const QString kVacio;
    const QString& valor = c.Campo >= 1 && c.Campo <= campos.size() ? campos.at(c.Campo - 1) : kVacio;
    // Equality, which looks at the lengths first, rather than the ordering compare.
    const bool esta = std::any_of(c.Valores.cbegin(), c.Valores.cend(), [&](const QString& v) { return v == valor; });
    return esta != c.Negada;
}

bool CumpleTodas(const QList<TCondicionSunat>& condiciones, const QStringList& campos)
{
    return std::all_of(condiciones.cbegin(), condiciones.cend(),
                       [&](const TCondicionSunat& c) { return c.Campo <= campos.size() && Cumple(c, campos); });
}

class TLector
{
public:
    TLector(const TReglasEstructura& r, const QString& archivo, QList<THallazgoSunat>& h)
        : FReglas(r), FArchivo(archivo), FHallazgos(h)
    {
        for (const TCampoSunat& c : r.Definicion)
            FCampos.insert(c.Posicion, &c);
        // The period of a PLAME file and the day of sending of a dependants' file, from the name.
        const QString nombre = QFileInfo(archivo).fileName();
        const QRegularExpressionMatch plame = Expresion(QStringLiteral("0601([0-9]{4})([0-9]{2}).*")).match(nombre);
        if (plame.hasMatch())
            FPeriodo = QDate(plame.captured(1).toInt(), plame.captured(2).toInt(), 1);
        const QRegularExpressionMatch dh = Expresion(QStringLiteral("RD_[0-9]*_([0-9]{8})[_.].*")).match(nombre);
        if (dh.hasMatch())
            FDia = QDate::fromString(dh.captured(1), QStringLiteral("ddMMyyyy"));
    }

    // False once the file's findings reached their limit and no rule between files reads its
    // rows: the rest is not looked at.
    bool Abierto() const { return !FLleno || AlLeer; }

    void Hallazgo(int linea, int campo, const QString& regla, const QString& seccion, const QString& valor,
                  bool aviso = false)
    {
        if (FLleno)
            return;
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
        h.Aviso = aviso;
        if (++FCuenta >= kMaximoHallazgosArchivoSunat) {
            FLleno = true;
            h = THallazgoSunat();
            h.Archivo = FArchivo;
            h.Linea = linea;
            h.Regla = QStringLiteral("más de %1 observaciones: no se revisa el resto del archivo")
                          .arg(kMaximoHallazgosArchivoSunat - 1);
            h.Seccion = QStringLiteral("revisión previa");
        }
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
                         FReglas.SeccionCampos, Recorte(linea));
            if (barras + 1 != FReglas.Campos)
                return;
        } else if (barras != FReglas.Campos) {
            Hallazgo(n, 0, QStringLiteral("se esperan %1 campos, hay %2").arg(FReglas.Campos).arg(barras),
                     FReglas.SeccionCampos, Recorte(linea));
            return;
        }
        QStringList campos = linea.split(QLatin1Char('|'));
        if (cierra)
            campos.removeLast();
        // Past the file's limit of findings its lines are only read for the rules between
        // files: a row left out there would be a partner missing in another file.
        if (FLleno) {
            if (AlLeer)
                AlLeer(n, campos);
            return;
        }
        for (int i = 0; i < campos.size(); ++i)
            Campo(n, i + 1, campos.at(i));
        for (const TDocumentoSunat& d : FReglas.Documentos)
            Documento(n, d, campos);
        for (const TReglaLineaSunat& r : FReglas.Reglas)
            Cruzada(n, r, campos);
        for (qsizetype i = 0; i < FReglas.Unicas.size(); ++i)
            Unica(n, i, campos);
        if (AlLeer)
            AlLeer(n, campos);
    }

    // Each line whose fields could be read, for the rules between files.
    std::function<void(int, const QStringList&)> AlLeer;

private:
    void Campo(int n, int pos, const QString& valor)
    {
        if (std::any_of(valor.cbegin(), valor.cend(), EsControl))
            Hallazgo(n, pos, QStringLiteral("carácter de control en el campo"), kSeccionFormato, valor);
        if (!valor.isEmpty() && (valor.front().isSpace() || valor.back().isSpace()))
            Hallazgo(n, pos, QStringLiteral("blancos alrededor del campo"), kSeccionBlancos, valor);
        const TCampoSunat* c = FCampos.value(pos);
        if (!c)
            return;
        const auto hallazgo = [&](const QString& regla) { Hallazgo(n, pos, regla, c->Seccion, valor, c->Aviso); };
        if (valor.isEmpty()) {
            if (c->Obligatorio)
                hallazgo(QStringLiteral("campo obligatorio vacío"));
            return;
        }
        switch (c->Tipo) {
        case TTipoCampoSunat::Texto:
            if (c->Largo > 0 && valor.size() > c->Largo)
                hallazgo(QStringLiteral("más de %1 caracteres").arg(c->Largo));
            break;
        case TTipoCampoSunat::Fecha: {
            QDate d;
            if (!EsFechaSunat(valor, d))
                hallazgo(QStringLiteral("fecha dd/mm/aaaa"));
            break;
        }
        case TTipoCampoSunat::Numero:
            Numero(n, pos, *c, valor, hallazgo);
            break;
        case TTipoCampoSunat::Digitos:
            if (!SonDigitos(valor, c->Largo))
                hallazgo(QStringLiteral("%1 dígitos").arg(c->Largo));
            break;
        case TTipoCampoSunat::MesAnio:
            if (!Coincide(QStringLiteral("(0[1-9]|1[0-2])[0-9]{4}"), valor))
                hallazgo(QStringLiteral("mes y año mmaaaa"));
            break;
        case TTipoCampoSunat::Anio:
            if (!Coincide(QStringLiteral("[0-9]{4}"), valor) || valor.toInt() < 1950 ||
                valor.toInt() > Hoy().year())
                hallazgo(QStringLiteral("año de 1950 al actual"));
            break;
        }
        if (!c->Patron.isEmpty() && !Coincide(c->Patron, valor))
            hallazgo(c->ReglaPatron);
        if (!c->Tabla.isEmpty() && !TablasSunat().value(c->Tabla).contains(valor))
            hallazgo(QStringLiteral("código fuera de la tabla %1").arg(c->Tabla));
    }

    template <typename F>
    void Numero(int n, int pos, const TCampoSunat& c, const QString& valor, const F& hallazgo)
    {
        if (valor.contains(QLatin1Char(','))) {
            hallazgo(QStringLiteral("decimales con \".\", sin separador de miles"));
            return;
        }
        qsizetype enteros = 0, decimales = 0;
        if (!EsNumero(valor, enteros, decimales) || valor == QLatin1String(".")) {
            hallazgo(QStringLiteral("número"));
            return;
        }
        if (!EsDigito(valor.front()))
            hallazgo(QStringLiteral("número con el dígito de las unidades"));
        if (decimales > c.Decimales)
            hallazgo(c.Decimales == 0 ? QStringLiteral("número entero, sin decimales")
                                      : QStringLiteral("a lo más %1 decimales").arg(c.Decimales));
        if (c.Largo > 0 && enteros > c.Largo)
            hallazgo(QStringLiteral("a lo más %1 enteros").arg(c.Largo));
        else if (c.Largo > 0 && valor.section(QLatin1Char('.'), 0, 0).size() > c.Largo)
            Hallazgo(n, pos, QStringLiteral("ceros a la izquierda más allá de %1 enteros").arg(c.Largo),
                             c.Seccion + QStringLiteral(" [I]"), valor, true);
        if (c.ConRango) {
            const double v = valor.toDouble();
            if (v < c.Minimo || v > c.Maximo)
                hallazgo(QStringLiteral("fuera del rango %1 a %2").arg(c.Minimo).arg(c.Maximo));
        }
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

    void Unica(int n, qsizetype indice, const QStringList& campos)
    {
        // The keys seen are bounded too: past them a repeated key is no longer looked for.
        constexpr qsizetype kMaximoClaves = 1000000;
        const TUnicidadSunat& u = FReglas.Unicas.at(indice);
        QStringList partes;
        for (int c : u.Campos)
            partes << campos.value(c - 1);
        const QString clave = partes.join(QLatin1Char('|'));
        QHash<QString, int>& vistas = FClaves[indice];
        auto it = vistas.find(clave);
        if (it == vistas.end()) {
            if (vistas.size() < kMaximoClaves)
                vistas.insert(clave, 1);
            return;
        }
        if (++*it > u.Maximo)
            Hallazgo(n, 0, u.Regla, u.Seccion, clave, u.Aviso);
    }

    static bool Lleno(const QStringList& campos, int campo) { return LlenoEn(campos, campo); }

    void Cruzada(int n, const TReglaLineaSunat& r, const QStringList& campos)
    {
        if (!CumpleTodas(r.Cuando, campos))
            return;
        if (r.Campo > campos.size())
            return;
        const QString& valor = campos.at(r.Campo - 1);
        const QString otro = r.Otros.isEmpty() || r.Otros.first() > campos.size() ? QString()
                                                                                  : campos.at(r.Otros.first() - 1);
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
        case TExigenciaSunat::Patron:
            bien = valor.isEmpty() || Coincide(r.Valores.value(0), valor);
            break;
        case TExigenciaSunat::NoPatron:
            bien = valor.isEmpty() || !Coincide(r.Valores.value(0), valor);
            break;
        case TExigenciaSunat::AlgunoLleno:
            bien = std::any_of(r.Otros.cbegin(), r.Otros.cend(), [&](int campo) { return Lleno(campos, campo); });
            break;
        case TExigenciaSunat::NoContiene:
            bien = valor.isEmpty() || otro.isEmpty() || !valor.contains(otro);
            break;
        case TExigenciaSunat::NoAntesDe: {
            QDate esta, aquella;
            bien = valor.isEmpty() || !EsFechaSunat(valor, esta) || !EsFechaSunat(otro, aquella) || esta >= aquella;
            break;
        }
        case TExigenciaSunat::HastaHoyMas: {
            QDate d;
            bien = valor.isEmpty() || !EsFechaSunat(valor, d) ||
                   d <= Hoy().addDays(r.Valores.value(0).toInt());
            break;
        }
        case TExigenciaSunat::EnPeriodo: {
            QDate d;
            bien = valor.isEmpty() || !FPeriodo.isValid() || !EsFechaSunat(valor, d) ||
                   (d.year() == FPeriodo.year() && d.month() == FPeriodo.month());
            break;
        }
        case TExigenciaSunat::EdadMenorA:
        case TExigenciaSunat::EdadDesde: {
            QDate d;
            if (valor.isEmpty() || !FDia.isValid() || !EsFechaSunat(valor, d))
                break;
            const bool cumplidos = d.addYears(r.Valores.value(0).toInt()) <= FDia;
            bien = (r.Exige == TExigenciaSunat::EdadDesde) == cumplidos;
            break;
        }
        case TExigenciaSunat::CuentaDelBanco:
            bien = int(RevisarCuentaSunat(otro, valor).Falla) != r.Valores.value(0).toInt();
            break;
        }
        if (!bien)
            Hallazgo(n, r.Campo, r.Regla, r.Seccion, valor, r.Aviso);
    }

    const TReglasEstructura& FReglas;
    QString FArchivo;
    QList<THallazgoSunat>& FHallazgos;
    QHash<int, const TCampoSunat*> FCampos;
    QDate FPeriodo;                                  // invalid: the name gives none
    QDate FDia;
    QHash<qsizetype, QHash<QString, int>> FClaves;   // per key of the file: the lines of each value
    int FCuenta = 0;
    bool FLleno = false;
};

// The file's bytes as they come, split into lines at LF: a line is kept up to the longest
// the check reads, so that no file, however large or however broken, takes more memory
// than that.
class TRevisor
{
public:
    TRevisor(const TReglasEstructura& r, const QString& archivo, QList<THallazgoSunat>& h,
             std::function<void(int, const QStringList&)> alLeer = {})
        : FLector(r, archivo, h)
    {
        FLector.AlLeer = std::move(alLeer);
    }

    bool Abierto() const { return FLector.Abierto(); }

    void Agregar(const char* datos, qsizetype largo)
    {
        FVacio = FVacio && largo == 0;
        qsizetype desde = 0;
        while (desde < largo && FLector.Abierto()) {
            const char* lf = static_cast<const char*>(std::memchr(datos + desde, '\n', size_t(largo - desde)));
            const qsizetype hasta = lf ? lf - datos : largo;
            Guardar(datos + desde, hasta - desde);
            if (!lf)
                return;
            Terminar(true);
            desde = hasta + 1;
        }
    }

    void Fin()
    {
        if (FVacio) {
            FLector.Hallazgo(0, 0, QStringLiteral("archivo vacío: no declara ninguna línea"), kSeccionLinea, QString());
            return;
        }
        if (FLector.Abierto() && FLargo > 0)
            Terminar(false);
    }

private:
    // The line's bytes are kept up to the limit and its CR.
    void Guardar(const char* datos, qsizetype largo)
    {
        const qsizetype cabe = std::clamp<qsizetype>(kLargoMaximoLineaSunat + 1 - FLargo, 0, largo);
        FLinea.append(datos, cabe);
        FLargo += largo;
    }

    void Terminar(bool conLf)
    {
        ++FNumero;
        const int n = FNumero;
        const bool conCr = FLargo == FLinea.size() && FLinea.endsWith('\r');
        if (FLargo - (conCr ? 1 : 0) > kLargoMaximoLineaSunat) {
            FLector.Hallazgo(n, 0, QStringLiteral("línea de más de %1 bytes: no se revisa").arg(kLargoMaximoLineaSunat),
                             kSeccionFormato, Recorte(vx::DecodeCp1252(FLinea)));
        } else {
            QString linea = vx::DecodeCp1252(FLinea);
            if (!conLf)
                FLector.Hallazgo(n, 0, QStringLiteral("la última línea termina en un salto de línea"),
                                 kSeccionUltima, Recorte(linea));
            else if (!linea.endsWith(QLatin1Char('\r')))
                FLector.Hallazgo(n, 0, QStringLiteral("fin de línea CR LF"), kSeccionCrLf, Recorte(linea), true);
            else
                linea.chop(1);
            if (linea.contains(QLatin1Char('\r'))) {
                FLector.Hallazgo(n, 0, QStringLiteral("CR suelto dentro de la línea"), kSeccionFormato, Recorte(linea));
                linea.remove(QLatin1Char('\r'));
            }
            FLector.Linea(n, linea);
        }
        FLinea.clear();
        FLargo = 0;
    }

    TLector FLector;
    QByteArray FLinea;
    qsizetype FLargo = 0;     // the bytes of the line so far, also those not kept
    bool FVacio = true;
    int FNumero = 0;
};

} // namespace

QString EscaparControles(const QString& pStTexto)
{
    QString r;
    r.reserve(pStTexto.size());
    for (QChar c : pStTexto) {
        const char16_t u = c.unicode();
        if (u == '\\')
            r += QStringLiteral("\\\\");
        else if (u == '\r')
            r += QStringLiteral("\\r");
        else if (u == '\n')
            r += QStringLiteral("\\n");
        else if (u == '\t')
            r += QStringLiteral("\\t");
        else if (EsControl(c))
            r += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            r += c;
    }
    return r;
}

QString THallazgoSunat::Texto() const
{
    QString donde = EscaparControles(Archivo);
    if (Linea > 0)
        donde += QStringLiteral(":%1").arg(Linea);
    QString campo = Campo > 0 ? QStringLiteral("campo %1").arg(Campo) : QStringLiteral("línea");
    if (Linea == 0 && Campo == 0)
        campo = QStringLiteral("archivo");
    if (!NombreCampo.isEmpty())
        campo += QStringLiteral(" (%1)").arg(NombreCampo);
    if (Aviso)
        campo = QStringLiteral("aviso: ") + campo;
    return QStringLiteral("%1: %2: %3 [%4]: \"%5\"").arg(donde, campo, Regla, Seccion, EscaparControles(Valor));
}

const TReglasEstructura* ReglasDeArchivo(const QString& pStNombre)
{
    const QString nombre = QFileInfo(pStNombre).fileName();
    const TReglasEstructura* elegida = nullptr;
    for (const TReglasEstructura& r : ReglasSunat()) {
        // "RP_.ide" (a company without RUC) still names its structure: its name is a finding.
        if (!nombre.startsWith(r.Prefijo, Qt::CaseInsensitive) ||
            !nombre.endsWith(r.Terminacion, Qt::CaseInsensitive) || nombre.size() < r.Prefijo.size() + r.Terminacion.size())
            continue;
        // "_BAJA.txt" also ends in ".txt": the longer ending names the file.
        if (!elegida || r.Terminacion.size() > elegida->Terminacion.size())
            elegida = &r;
    }
    return elegida;
}

QList<THallazgoSunat> ValidarNombreSunat(const TReglasEstructura& pReglas, const QString& pStNombre)
{
    QList<THallazgoSunat> hallazgos;
    const QString nombre = QFileInfo(pStNombre).fileName();
    for (const TReglaNombreSunat& n : pReglas.Nombres) {
        const QRegularExpression patron(QRegularExpression::anchoredPattern(n.Patron),
                                        QRegularExpression::CaseInsensitiveOption);
        if (patron.match(nombre).hasMatch())
            continue;
        THallazgoSunat h;
        h.Archivo = nombre;
        h.Regla = n.Regla;
        h.Seccion = n.Seccion;
        h.Valor = nombre;
        hallazgos << h;
    }
    return hallazgos;
}

QList<THallazgoSunat> ValidarContenidoSunat(const TReglasEstructura& pReglas, const QString& pStArchivo,
                                            const QByteArray& pBytes)
{
    QList<THallazgoSunat> hallazgos;
    TRevisor revisor(pReglas, pStArchivo, hallazgos);
    revisor.Agregar(pBytes.constData(), pBytes.size());
    revisor.Fin();
    return hallazgos;
}

namespace {

QString MensajeErrno(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The lines of the T-REGISTRO files of each load (folder and RUC), by structure, for the
// rules between files; a file's lines past the limit are left out of them.
struct TFilaLeida
{
    QString Archivo;
    int Linea = 0;
    QStringList Campos;
};
struct TCarga
{
    QHash<int, QList<TFilaLeida>> Filas;
    // The structures with more rows than are kept, and their file: the rules between files
    // that read them cannot tell a missing partner from one left out, and are not applied.
    QMap<int, QString> Cortadas;
};
using TCargas = QMap<QString, TCarga>;
constexpr qsizetype kMaximoFilasCruce = 200000;

bool LeeCruces(const TReglasEstructura& r)
{
    if (r.Prefijo != QLatin1String("RP_"))
        return false;
    return std::any_of(CrucesSunat().cbegin(), CrucesSunat().cend(),
                       [&](const TReglaCruceSunat& c) { return c.Origen == r.Numero || c.Destino == r.Numero; });
}

// The fields of a structure's rows that the rules between files read, by position: the
// person (1 and 2, always first), the conditions, the dates and the field a finding names. A
// kept row holds these alone, in this order; the rules read each at its place there.
struct TCamposCruce
{
    std::vector<int> Posiciones;   // ascending
    QHash<int, int> Lugar;         // position -> place in a kept row (1-based)
};

TCamposCruce CamposDeEstructura(int estructura)
{
    std::set<int> usados{1, 2};
    const auto usar = [&usados](int campo) {
        if (campo >= 1)
            usados.insert(campo);
    };
    const auto condiciones = [&usar](const QList<TCondicionSunat>& lista) {
        for (const TCondicionSunat& k : lista) {
            usar(k.Campo);
            for (int campo : k.Campos)
                usar(campo);
        }
    };
    for (const TReglaCruceSunat& c : CrucesSunat()) {
        if (c.Origen == estructura) {
            usar(c.Campo), usar(c.CampoFecha);
            condiciones(c.Cuando);
            condiciones(c.Salvo);
        }
        if (c.Destino == estructura) {
            usar(c.CampoNacimiento);
            condiciones(c.CuandoDestino);
        }
    }
    TCamposCruce m;
    for (int campo : usados) {
        m.Posiciones.push_back(campo);
        m.Lugar.insert(campo, int(m.Posiciones.size()));
    }
    return m;
}

// Worked out once for every structure the rules name; the rules never change.
const TCamposCruce& CamposDeCruce(int estructura)
{
    static const std::map<int, TCamposCruce> todos = [] {
        std::map<int, TCamposCruce> m;
        for (const TReglaCruceSunat& c : CrucesSunat())
            for (int e : {c.Origen, c.Destino})
                if (!m.count(e))
                    m.emplace(e, CamposDeEstructura(e));
        return m;
    }();
    static const TCamposCruce ninguno = CamposDeEstructura(0);
    const auto it = todos.find(estructura);
    return it != todos.end() ? it->second : ninguno;
}

// A rule as it reads a kept row: its fields at their places there (origin's and destination's).
TReglaCruceSunat ReglaSobreFilasGuardadas(const TReglaCruceSunat& c)
{
    const auto lugar = [](const TCamposCruce& m, int campo) { return campo < 1 ? campo : m.Lugar.value(campo); };
    const auto condiciones = [&lugar](const TCamposCruce& m, QList<TCondicionSunat>& lista) {
        for (TCondicionSunat& k : lista) {
            k.Campo = lugar(m, k.Campo);
            for (int& campo : k.Campos)
                campo = lugar(m, campo);
        }
    };
    TReglaCruceSunat r = c;
    const TCamposCruce& origen = CamposDeCruce(c.Origen);
    const TCamposCruce& destino = CamposDeCruce(c.Destino);
    r.Campo = lugar(origen, c.Campo);
    r.CampoFecha = lugar(origen, c.CampoFecha);
    condiciones(origen, r.Cuando);
    condiciones(origen, r.Salvo);
    r.CampoNacimiento = lugar(destino, c.CampoNacimiento);
    condiciones(destino, r.CuandoDestino);
    return r;
}

QString RucDeNombre(const QString& nombre, const TReglasEstructura& r)
{
    return nombre.mid(r.Prefijo.size(), nombre.size() - r.Prefijo.size() - r.Terminacion.size());
}

QString Persona(const QStringList& campos)
{
    return campos.value(0) + QLatin1Char('|') + campos.value(1);
}

// Persona's two fields as they are, for the sets of the rules between files: nothing built
// per row.
QPair<QString, QString> ClavePersona(const QStringList& campos)
{
    return {campos.value(0), campos.value(1)};
}

QString NombreDeCampo(int estructura, int campo)
{
    for (const TReglasEstructura& r : ReglasSunat())
        if (r.Numero == estructura && r.Prefijo == QLatin1String("RP_"))
            for (const TCampoSunat& c : r.Definicion)
                if (c.Posicion == campo)
                    return c.Nombre;
    return QString();
}

// c names the finding; leida reads the kept row.
THallazgoSunat HallazgoDeCruce(const TReglaCruceSunat& c, const TReglaCruceSunat& leida, const TFilaLeida& f)
{
    THallazgoSunat h;
    h.Archivo = f.Archivo;
    h.Linea = f.Linea;
    h.Campo = c.Campo;
    h.NombreCampo = NombreDeCampo(c.Origen, c.Campo);
    h.Regla = c.Regla;
    h.Seccion = c.Seccion;
    h.Valor = leida.Campo > 0 ? f.Campos.value(leida.Campo - 1) : Persona(f.Campos);
    h.Aviso = c.Aviso;
    return h;
}

// A rule of age: the origin's date against the birth date its person has in the destination
// (c reads the kept rows, original names the findings).
QList<THallazgoSunat> HallazgosDeEdad(const TReglaCruceSunat& original, const TReglaCruceSunat& c,
                                      const QHash<int, QList<TFilaLeida>>& carga)
{
    QHash<QString, QDate> nacimientos;
    for (const TFilaLeida& f : carga.value(c.Destino)) {
        QDate d;
        if (CumpleTodas(c.CuandoDestino, f.Campos) && EsFechaSunat(f.Campos.value(c.CampoNacimiento - 1), d))
            nacimientos.insert(Persona(f.Campos), d);
    }
    QSet<QString> salvo;
    if (!c.Salvo.isEmpty())
        for (const TFilaLeida& f : carga.value(c.Origen))
            if (CumpleTodas(c.Salvo, f.Campos))
                salvo.insert(Persona(f.Campos));
    QList<THallazgoSunat> hallazgos;
    for (const TFilaLeida& f : carga.value(c.Origen)) {
        if (!CumpleTodas(c.Cuando, f.Campos))
            continue;
        // A date SUNAT cannot read is the line's own finding.
        const QString persona = Persona(f.Campos);
        QDate fecha;
        if (salvo.contains(persona) || !nacimientos.contains(persona) ||
            !EsFechaSunat(f.Campos.value(c.CampoFecha - 1), fecha) ||
            nacimientos.value(persona).addYears(c.EdadMinima) <= fecha)
            continue;
        hallazgos << HallazgoDeCruce(original, c, f);
    }
    return hallazgos;
}

void ValidarCruces(const TCargas& cargas, QList<THallazgoSunat>& hallazgos)
{
    const QList<TReglaCruceSunat>& cruces = CrucesSunat();
    static const QList<TReglaCruceSunat> leidas = [&cruces] {
        QList<TReglaCruceSunat> r;
        for (const TReglaCruceSunat& c : cruces)
            r << ReglaSobreFilasGuardadas(c);
        return r;
    }();
    for (const TCarga& cargaCompleta : cargas) {
        const QHash<int, QList<TFilaLeida>>& carga = cargaCompleta.Filas;
        for (auto cortada = cargaCompleta.Cortadas.cbegin(); cortada != cargaCompleta.Cortadas.cend(); ++cortada) {
            THallazgoSunat h;
            h.Archivo = cortada.value();
            h.Linea = int(kMaximoFilasCruce) + 1;
            h.Regla = QStringLiteral("más de %1 líneas: no se le aplican las reglas entre archivos").arg(kMaximoFilasCruce);
            h.Seccion = QStringLiteral("revisión previa");
            hallazgos << h;
        }
        QList<QList<THallazgoSunat>> porRegla(cruces.size());
        // Several rules look for the same rows (a worker type's, say): each set once.
        QHash<QString, QSet<QPair<QString, QString>>> destinos;
        std::vector<const QSet<QPair<QString, QString>>*> destinoDe(size_t(cruces.size()), nullptr);
        QMap<int, QList<int>> porOrigen; // the rules of each structure, in their order
        for (int r = 0; r < cruces.size(); ++r) {
            const TReglaCruceSunat& c = leidas[r];
            if (!carga.contains(c.Origen) || !carga.contains(c.Destino) ||
                cargaCompleta.Cortadas.contains(c.Origen) || cargaCompleta.Cortadas.contains(c.Destino))
                continue;
            if (c.EdadMinima > 0) {
                porRegla[r] = HallazgosDeEdad(cruces[r], c, carga);
                continue;
            }
            QString cual = QString::number(c.Destino);
            for (const TCondicionSunat& k : c.CuandoDestino) {
                cual += QStringLiteral("|%1:%2:").arg(k.Campo).arg(int(k.Negada));
                for (int campo : k.Campos)
                    cual += QString::number(campo) + QLatin1Char(',');
                for (const QString& v : k.Valores)
                    cual += QChar(0x1f) + v;
            }
            auto hecho = destinos.constFind(cual);
            if (hecho == destinos.constEnd()) {
                QSet<QPair<QString, QString>> filas;
                for (const TFilaLeida& f : carga.value(c.Destino))
                    if (CumpleTodas(c.CuandoDestino, f.Campos))
                        filas.insert(ClavePersona(f.Campos));
                hecho = destinos.insert(cual, filas);
            }
            destinoDe[size_t(r)] = &*hecho;
            porOrigen[c.Origen] << r;
        }
        // Each row read once for all the rules of its structure; the findings still go out
        // rule by rule, each rule's in the order of the rows.
        for (auto o = porOrigen.cbegin(); o != porOrigen.cend(); ++o)
            for (const TFilaLeida& f : carga.value(o.key())) {
                const QPair<QString, QString> persona = ClavePersona(f.Campos);
                for (int r : o.value()) {
                    const TReglaCruceSunat& c = leidas[r];
                    if (!CumpleTodas(c.Cuando, f.Campos) || destinoDe[size_t(r)]->contains(persona) == c.Presente)
                        continue;
                    porRegla[r] << HallazgoDeCruce(cruces[r], c, f);
                }
            }
        for (const QList<THallazgoSunat>& propios : std::as_const(porRegla))
            hallazgos << propios;
    }
}

// Only a regular file is read: the open never blocks (a FIFO, a device), and what was opened
// is what is checked (no change of file between a look at the name and the read). The bytes
// are read in blocks, so a file takes no more memory than its longest kept line.
void ValidarArchivo(const QString& ruta, const TReglasEstructura& reglas, QList<THallazgoSunat>& hallazgos,
                    QStringList& errores, TCargas* cargas = nullptr)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    const int fd = ::open(nombre.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        errores << QStringLiteral("No se pudo leer %1: %2").arg(ruta, MensajeErrno(errno));
        return;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errores << QStringLiteral("No se revisa %1: no es un archivo regular").arg(ruta);
        return;
    }
    // No declaration comes near this; a file that does (or grows past it while read) is not one.
    constexpr qint64 kMaximoBytes = qint64(1) << 30;
    if (info.st_size > kMaximoBytes) {
        ::close(fd);
        errores << QStringLiteral("No se revisa %1: pasa de 1 GB").arg(ruta);
        return;
    }
    const QString archivo = QFileInfo(ruta).fileName();
    QList<THallazgoSunat> propios = ValidarNombreSunat(reglas, archivo);
    std::function<void(int, const QStringList&)> alLeer;
    if (cargas && LeeCruces(reglas)) {
        TCarga& carga = (*cargas)[QFileInfo(ruta).absolutePath() + QLatin1Char('/') + RucDeNombre(archivo, reglas)];
        QList<TFilaLeida>& filas = carga.Filas[reglas.Numero];
        // A row keeps only what those rules read: the others' texts go with the line.
        alLeer = [&filas, &carga, numero = reglas.Numero, archivo,
                  &usados = CamposDeCruce(reglas.Numero)](int linea, const QStringList& campos) {
            if (filas.size() >= kMaximoFilasCruce) {
                carga.Cortadas.insert(numero, archivo);
                return;
            }
            // A position past the line's last field ends the row: the rules find it missing,
            // as in the whole line.
            QStringList propios;
            propios.reserve(qsizetype(usados.Posiciones.size()));
            for (int campo : usados.Posiciones) {
                if (campo > campos.size())
                    break;
                propios << campos.at(campo - 1);
            }
            filas << TFilaLeida{archivo, linea, std::move(propios)};
        };
    }
    TRevisor revisor(reglas, archivo, propios, alLeer);
    QByteArray bloque(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t leidos = ::read(fd, bloque.data(), size_t(bloque.size()));
        if (leidos < 0 && errno == EINTR)
            continue;
        if (leidos < 0) {
            const int error = errno;
            ::close(fd);
            errores << QStringLiteral("No se pudo leer %1: %2").arg(ruta, MensajeErrno(error));
            return;
        }
        if (leidos == 0 || !revisor.Abierto())
            break;
        total += leidos;
        if (total > kMaximoBytes) {
            ::close(fd);
            errores << QStringLiteral("No se revisa %1: pasa de 1 GB").arg(ruta);
            return;
        }
        revisor.Agregar(bloque.constData(), leidos);
    }
    ::close(fd);
    revisor.Fin();
    hallazgos += propios;
}

} // namespace

bool ValidarRutasSunat(const QStringList& pRutas, QList<THallazgoSunat>& pHallazgos, QStringList& pErrores)
{
    const qsizetype erroresAntes = pErrores.size();
    int revisados = 0;
    TCargas cargas;
    for (const QString& ruta : pRutas) {
        const QFileInfo info(ruta);
        if (!info.exists() && !info.isSymLink()) {
            pErrores << QStringLiteral("No existe %1").arg(ruta);
            continue;
        }
        if (info.isDir()) {
            const QDir carpeta(ruta);
            if (!carpeta.isReadable()) {
                pErrores << QStringLiteral("No se pudo leer la carpeta %1").arg(ruta);
                continue;
            }
            // System entries too: a FIFO or a device named like a structure is refused, not passed over.
            int enCarpeta = 0;
            for (const QFileInfo& a : carpeta.entryInfoList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name))
                if (const TReglasEstructura* r = ReglasDeArchivo(a.fileName())) {
                    ++enCarpeta;
                    ValidarArchivo(a.filePath(), *r, pHallazgos, pErrores, &cargas);
                }
            if (enCarpeta == 0)
                pErrores << QStringLiteral("La carpeta %1 no tiene archivos del SUNAT que revisar").arg(ruta);
            revisados += enCarpeta;
            continue;
        }
        const TReglasEstructura* r = ReglasDeArchivo(info.fileName());
        if (!r) {
            pErrores << QStringLiteral("El nombre de %1 no corresponde a ninguna estructura del SUNAT").arg(ruta);
            continue;
        }
        ++revisados;
        ValidarArchivo(ruta, *r, pHallazgos, pErrores, &cargas);
    }
    ValidarCruces(cargas, pHallazgos);
    if (revisados == 0 && pErrores.size() == erroresAntes)
        pErrores << QStringLiteral("No se indicó ningún archivo del SUNAT que revisar");
    return pErrores.size() == erroresAntes;
}

QStringList ValidarCorridaSunat(const TResultadoCorrida& pResultado, const QString& pStCarpeta)
{
    QStringList textos;
    QStringList errores;
    int revisados = 0;
    TCargas cargas;
    QList<THallazgoSunat> cruces;
    for (const TArchivoCorrida& a : pResultado.Archivos) {
        if (!a.Producido)
            continue;
        const TReglasEstructura* r = ReglasDeArchivo(a.Ruta);
        if (!r)
            continue;
        ++revisados;
        QList<THallazgoSunat> hallazgos;
        ValidarArchivo(a.Ruta, *r, hallazgos, errores, &cargas);
        for (const THallazgoSunat& h : std::as_const(hallazgos))
            textos << h.Texto();
    }
    ValidarCruces(cargas, cruces);
    for (const THallazgoSunat& h : std::as_const(cruces))
        textos << h.Texto();
    for (const QString& e : std::as_const(errores))
        textos << EscaparControles(e);
    // The list of the last run replaces the earlier one, also when it is clean. Its bytes are
    // put together line by line: no second copy of every finding in between.
    if (revisados > 0) {
        QByteArray bytes;
        if (textos.isEmpty())
            bytes = QStringLiteral("Sin observaciones en %1 archivos del SUNAT.\r\n").arg(revisados).toUtf8();
        qsizetype largo = 0;
        for (const QString& t : std::as_const(textos))
            largo += t.size() + 2;
        bytes.reserve(largo + largo / 8);
        for (const QString& t : std::as_const(textos)) {
            bytes += t.toUtf8();
            bytes += "\r\n";
        }
        vx::WriteFileAtomically(QDir(pStCarpeta).filePath(QString::fromLatin1(kArchivoValidacionSunat)), bytes);
    }
    return textos;
}
