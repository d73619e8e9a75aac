#pragma once
// Session globals of the host framework and the application object.
// The load entry point writes the session here; every part of the module reads it from here.

#include <QObject>
#include <QString>
#include <QStringList>

extern QString gStParSrv;          // application server's machine
extern QString gStParUsu;          // user name for the server
extern QString gStParPas;          // password for the server: never logged, shown or stored
extern QString gStParEmp;          // company handed in by the host
extern QString gStParHpv;          // first call-parameter item that begins with "AND"
extern QStringList* gSlParams;     // call-parameter items; nullptr until a load splits some
extern QString gStAliasCnx;        // connection alias
extern QString gStVersionCliente;  // client version
extern QString gStFechaCliente;    // client date
extern QString gStNombProg;        // program code of the running module
extern QString gStCodiEmpr;        // company chosen in the window's company list (text)
extern QString gStCodiUsua;        // code of the signed-on user (the session's user when the host set none)
extern int gInSessionID;           // numeric session identifier (a random positive number when the host set none)
extern bool gBoUsuaAudi;           // flag for the query-by-example component

// The application object: owner of the module's data modules and main window. Its Tag is
// the current company's code, kept by the host framework.
class TVxApplication : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    int Tag = 0;
    QString Title = QStringLiteral("Vexora");
};

// The process's application object (created on first use, lives until exit).
TVxApplication* Application();

// Arguments 3 to 9 of the module's load, copied out of the host's strings. Argument 2, the
// protocol, is how the host reaches its servers; this module reaches its one way.
struct TSesionCarga
{
    QString alias;
    QString servidor;
    QString usuario;
    QString password;
    QString empresa;
    QString parametros;
    QString versionFecha; // "version;date"
};

// Writes a load's session into the globals: server, user, password, company, call
// parameters and alias in that order; the call parameters are split (SepararParametros)
// only when they are not blank, so a blank text leaves gSlParams as it was and gStParHpv
// as passed; then the client's version and date. The session's user is also the
// signed-on user (gStCodiUsua) from then on.
void AsignarSesion(const TSesionCarga& pSesion);

// Splits a call-parameter text into a new gSlParams list (items separated by blanks, an
// item that begins with a double quote runs to the next one) and moves every item that
// begins with "AND" (any case) out of the list; gStParHpv ends with the first of them, or
// empty. Implementation choices where the host's text is out of its form:
//   - a double quote inside an unquoted item is an ordinary character of that item;
//   - an opening quote without a closing one takes the rest of the text as the item;
//   - the list of an earlier split is freed when the next split replaces it.
void SepararParametros(const QString& pStParametros);

// Splits argument 9 of the load ("version;date") at its first ";": what comes before goes
// to pStVersion, the rest (further ";" included) to pStFecha; without ";" the whole text
// is the version and the date is empty.
void SepararVersionFecha(const QString& pStTexto, QString& pStVersion, QString& pStFecha);

// Removes leading and trailing blanks and control characters (U+0000..U+0020).
QString TrimControl(const QString& pStTexto);
