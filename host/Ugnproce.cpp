#include "host/Ugnproce.h"

QString gStParSrv;
QString gStParUsu;
QString gStParPas;
QString gStParEmp;
QString gStParHpv;
QStringList* gSlParams = nullptr;
QString gStAliasCnx;
QString gStVersionCliente;
QString gStFechaCliente;
QString gStNombProg;
QString gStCodiEmpr;
QString gStCodiUsua;
int gInSessionID = 0;
bool gBoUsuaAudi = false;

namespace {
// The module's globals die with the module file: what they own is freed then, so a
// host that unloads the file leaks nothing.
struct TLiberarAlDescargar
{
    ~TLiberarAlDescargar()
    {
        delete gSlParams;
        gSlParams = nullptr;
    }
} gLiberarAlDescargar;
} // namespace

TVxApplication* Application()
{
    // Never destroyed: objects a host did not unload are not torn down after Qt's own
    // statics at exit.
    static TVxApplication* app = new TVxApplication;
    return app;
}

QString TrimControl(const QString& pStTexto)
{
    qsizetype inicio = 0;
    qsizetype fin = pStTexto.size();
    while (inicio < fin && pStTexto.at(inicio).unicode() <= 0x20)
        ++inicio;
    while (fin > inicio && pStTexto.at(fin - 1).unicode() <= 0x20)
        --fin;
    return pStTexto.mid(inicio, fin - inicio);
}

namespace {
constexpr QChar kBlanco = u' ';
constexpr QChar kComillas = u'"';

// Takes the quoted item at the start of `resto` (which begins with a double quote) and
// leaves in `resto` what follows its closing quote.
QString TomarItemEntreComillas(QString& resto)
{
    const qsizetype cierre = resto.indexOf(kComillas, 1);
    if (cierre < 0) {
        const QString item = resto.mid(1);
        resto.clear();
        return item;
    }
    const QString item = resto.mid(1, cierre - 1);
    resto = resto.mid(cierre + 1);
    return item;
}

// Builds the unquoted item at the start of `resto` up to a blank, or to the end when what
// was built is the whole remaining text; removes it from `resto`.
QString TomarItemSimple(QString& resto)
{
    const QString restoRecortado = TrimControl(resto);
    QString item;
    for (const QChar c : resto) {
        if (c == kBlanco)
            break;
        item.append(c);
        if (TrimControl(item) == restoRecortado)
            break;
    }
    const qsizetype pos = resto.indexOf(item);
    if (pos >= 0)
        resto.remove(pos, item.size());
    return item;
}
} // namespace

void SepararParametros(const QString& pStParametros)
{
    auto* lista = new QStringList;
    QString resto = pStParametros;
    while (!TrimControl(resto).isEmpty()) {
        const bool entreComillas = resto.startsWith(kComillas);
        const QString item = entreComillas ? TomarItemEntreComillas(resto) : TomarItemSimple(resto);
        lista->append(TrimControl(item));
        resto = TrimControl(resto);
    }

    gStParHpv.clear();
    for (qsizetype i = lista->size() - 1; i >= 0; --i) {
        if (lista->at(i).toUpper().startsWith(QLatin1String("AND"))) {
            gStParHpv = lista->at(i);
            lista->removeAt(i);
        }
    }
    delete gSlParams;
    gSlParams = lista;
}

void SepararVersionFecha(const QString& pStTexto, QString& pStVersion, QString& pStFecha)
{
    const qsizetype separador = pStTexto.indexOf(u';');
    if (separador < 0) {
        pStVersion = pStTexto;
        pStFecha.clear();
        return;
    }
    pStVersion = pStTexto.left(separador);
    pStFecha = pStTexto.mid(separador + 1);
}

void AsignarSesion(const TSesionCarga& pSesion)
{
    gStParSrv = pSesion.servidor;
    gStParUsu = pSesion.usuario;
    gStParPas = pSesion.password;
    gStParEmp = pSesion.empresa;
    gStParHpv = pSesion.parametros;
    gStAliasCnx = pSesion.alias;
    // A new load is a new sign-on: the audit user must not stay the previous session's.
    gStCodiUsua = pSesion.usuario;
    if (!TrimControl(gStParHpv).isEmpty())
        SepararParametros(gStParHpv);
    SepararVersionFecha(pSesion.versionFecha, gStVersionCliente, gStFechaCliente);
}
