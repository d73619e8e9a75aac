/*
 * Runs the generation of payroll files from a command line, with no window. LeerOpcionesBatch
 * turns the arguments into a TOpcionesBatch and refuses bad combinations by throwing EOpcionBatch.
 * Preparar then either finishes a command that needs no run and returns its exit code, or opens
 * the database, installs the seam that answers dialogs and returns -1. Ejecutar continues from
 * there: it sets up the data modules, settles company and items in FSesion, selects employees,
 * generates, reports and returns the exit code. Terminar takes everything down in reverse order,
 * and the destructor calls it too. The data modules and several session values are globals shared
 * with the engine, so the order of these steps matters.
 */
#include "batch/UDriverBatch.h"

#include "engine/DMgEngin.h"
#include "engine/Progreso.h"
#include "frontend/genmg/DNmGenmg.h"
#include "host/Ugnproce.h"
#include "host/data/SClientDataSet.h"
#include "host/data/SDCOMConnection.h"
#include "host/runtime/VxPaths.h"
#include "host/runtime/VxTextFile.h"
#include "library/UGnLibre.h"
#include "run/UInformesCorrida.h"
#include "run/UModulosCorrida.h"
#include "server/VxAppServer.h"
#include "sunat/DMgSunat.h"
#include "sunat/DMgSunat_Validacion.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <climits>

namespace {

const QStringList& kTipos = TSesionCorrida::NombresTipos();
const QString& kLetrasNomina = TSesionCorrida::LetrasNomina();
// Options in this list take a value, either after "=" or as the next argument. AsignarOpcion needs
// a branch for each name here: its chain has no final else, so a name without one would be
// accepted and then silently ignored.
const QStringList kOpcionesConValor = {
    QStringLiteral("--kind"),     QStringLiteral("--process"), QStringLiteral("--items"),  QStringLiteral("--from"),
    QStringLiteral("--to"),       QStringLiteral("--pay-date"), QStringLiteral("--payroll"), QStringLiteral("--source"),
    QStringLiteral("--group"),    QStringLiteral("--employees"), QStringLiteral("--output"), QStringLiteral("--root"),
    QStringLiteral("--db"),       QStringLiteral("--company"), QStringLiteral("--user"),
    QStringLiteral("--report11"), QStringLiteral("--report12"), QStringLiteral("--provision"),
    QStringLiteral("--listing"),  QStringLiteral("--pdf"),      QStringLiteral("--xlsx"),   QStringLiteral("--not-included"),
    QStringLiteral("--errors")};
// Flags of the reports after a run, and the field each one sets.
const QList<QPair<QString, bool TOpcionesBatch::*>> kBanderasReportes = {
    {QStringLiteral("--cheques"), &TOpcionesBatch::Cheques},
    {QStringLiteral("--register"), &TOpcionesBatch::Registro},
    {QStringLiteral("--any-state"), &TOpcionesBatch::CualquierEstado},
    {QStringLiteral("--any-payment"), &TOpcionesBatch::CualquierPago},
    {QStringLiteral("--any-entity"), &TOpcionesBatch::CualquierEntidad},
    {QStringLiteral("--any-account-date"), &TOpcionesBatch::CualquierFechaCuenta}};

// Splits on commas, trims each piece and drops blank ones, so " a, ,b," gives "a" and "b". Order
// and duplicates are kept; a caller that wants unique entries must remove repeats itself.
QStringList Lista(const QString& texto)
{
    QStringList items;
    for (const QString& s : texto.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty())
            items << s.trimmed();
    return items;
}

// Only checks that the text fits a signed 64-bit integer; the callers go on storing text. An empty
// value fails, and a negative number passes.
void ExigirEntero(const QString& valor, const QString& opcion)
{
    bool ok = false;
    valor.toLongLong(&ok);
    if (!ok)
        throw EOpcionBatch(QStringLiteral("%1 espera un número entero, no \"%2\".").arg(opcion, valor));
}

// Stores one option after checking what can be judged from that option alone; rules that involve
// several options wait until all have been read. For most options a repeat replaces the earlier
// value, while --output gathers its entries by code.
void AsignarOpcion(TOpcionesBatch& o, const QString& nombre, const QString& valor)
{
    if (nombre == QLatin1String("--kind")) {
        // The match ignores case, but what gets stored is the spelling from kTipos. Later tests
        // compare o.Tipo exactly, for instance with "SUNAT", and would miss a kind kept as the
        // user typed it.
        const auto it = std::find_if(kTipos.begin(), kTipos.end(),
                                     [&](const QString& t) { return t.compare(valor, Qt::CaseInsensitive) == 0; });
        if (it == kTipos.end())
            throw EOpcionBatch(QStringLiteral("Tipo de magnético desconocido: \"%1\" (BANCOS, CTS, AFP.Net o SUNAT).").arg(valor));
        o.Tipo = *it;
    } else if (nombre == QLatin1String("--process")) {
        o.Proceso = valor.toUpper();
        if (o.Proceso != QLatin1String("T") && o.Proceso != QLatin1String("P"))
            throw EOpcionBatch(QStringLiteral("--process espera T o P, no \"%1\".").arg(valor));
    } else if (nombre == QLatin1String("--items")) {
        // Flag and list are set together, so the last --items wins completely: "all" empties an
        // earlier list, and a list turns an earlier "all" off.
        o.TodosLosItems = valor.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0;
        o.Items = o.TodosLosItems ? QStringList() : Lista(valor);
        if (!o.TodosLosItems && o.Items.isEmpty())
            throw EOpcionBatch(QStringLiteral("--items no nombra ningún magnético."));
    } else if (nombre == QLatin1String("--from")) {
        o.Desde = valor;
    } else if (nombre == QLatin1String("--to")) {
        o.Hasta = valor;
    } else if (nombre == QLatin1String("--pay-date")) {
        o.FechaAbono = valor;
    } else if (nombre == QLatin1String("--payroll")) {
        // Clearing first makes a repeated --payroll replace the previous one instead of adding to
        // it.
        o.Nominas.clear();
        for (const QString& letra : Lista(valor.toUpper())) {
            // The length test is needed because contains() looks for a substring: two letters that
            // happen to be neighbours in kLetrasNomina would otherwise pass as one type.
            if (letra.size() != 1 || !kLetrasNomina.contains(letra))
                throw EOpcionBatch(QStringLiteral("Tipo de nómina desconocido: \"%1\" (N, E, A, C, P, X, V, D).").arg(letra));
            // Repeats are dropped and the first position is kept, so "n,E,N" ends as N, E.
            if (!o.Nominas.contains(letra))
                o.Nominas << letra;
        }
    } else if (nombre == QLatin1String("--source")) {
        o.Fuente = valor.toUpper();
        if (o.Fuente != QLatin1String("P") && o.Fuente != QLatin1String("A"))
            throw EOpcionBatch(QStringLiteral("--source espera P o A, no \"%1\".").arg(valor));
    } else if (nombre == QLatin1String("--group")) {
        ExigirEntero(valor, nombre);
        o.Grupo = valor;
    } else if (nombre == QLatin1String("--employees")) {
        o.Empleados = Lista(valor);
        // The codes stay as text here; SesionDeOpciones converts them to numbers, relying on this
        // check.
        for (const QString& e : o.Empleados)
            ExigirEntero(e, nombre);
    } else if (nombre == QLatin1String("--output")) {
        const int igual = valor.indexOf(QLatin1Char('='));
        // Position -1 means no "=", 0 means no code before it, and the last position means no path
        // after it. Only the first "=" separates, so a path may contain others.
        if (igual <= 0 || igual == valor.size() - 1)
            throw EOpcionBatch(QStringLiteral("--output espera CODIGO=RUTA, no \"%1\".").arg(valor));
        ExigirEntero(valor.left(igual), nombre);
        // The code goes through a number to lose leading zeros: "007=/tmp/a=b.txt" is stored under
        // "7" with the path "/tmp/a=b.txt". The TFrmDirect handler in Preparar builds its lookup
        // key the same way, and the two forms must stay equal.
        o.Salidas.insert(QString::number(valor.left(igual).toLongLong()), valor.mid(igual + 1));
    } else if (nombre == QLatin1String("--root")) {
        o.Raiz = valor;
    } else if (nombre == QLatin1String("--db")) {
        o.BaseDatos = valor;
    } else if (nombre == QLatin1String("--company")) {
        ExigirEntero(valor, nombre);
        o.Empresa = valor;
    } else if (nombre == QLatin1String("--user")) {
        o.Usuario = valor;
    } else if (nombre == QLatin1String("--report11")) {
        if (valor != QLatin1String("1") && valor != QLatin1String("2") && valor != QLatin1String("3"))
            throw EOpcionBatch(QStringLiteral("--report11 espera 1 (Altas), 2 (Bajas) o 3 (Actualización), no \"%1\".").arg(valor));
        o.Reporte11 = valor;
    } else if (nombre == QLatin1String("--report12")) {
        if (valor != QLatin1String("0") && valor != QLatin1String("1"))
            throw EOpcionBatch(QStringLiteral("--report12 espera 0 (.or5) o 1 (.REG), no \"%1\".").arg(valor));
        o.Reporte12 = valor;
    } else if (nombre == QLatin1String("--listing")) {
        o.Listado = valor.toLower();
        if (o.Listado != QLatin1String("detallado") && o.Listado != QLatin1String("general"))
            throw EOpcionBatch(QStringLiteral("--listing espera detallado o general, no \"%1\".").arg(valor));
    } else if (nombre == QLatin1String("--pdf")) {
        o.PdfListado = valor;
    } else if (nombre == QLatin1String("--xlsx")) {
        o.LibroListado = valor;
    } else if (nombre == QLatin1String("--not-included")) {
        o.PdfNoIncluidos = valor;
    } else if (nombre == QLatin1String("--errors")) {
        o.PdfErrores = valor;
    } else if (nombre == QLatin1String("--provision")) {
        ExigirEntero(valor, nombre);
        o.Provision = valor;
    }
}

// Checks what only a run requires. Missing dates are reported before any parsing, so that the user
// reads which options are absent and not that an empty text is no date.
void ValidarEjecucion(const TOpcionesBatch& o)
{
    if (o.Tipo.isEmpty())
        throw EOpcionBatch(QStringLiteral("Falta --kind (BANCOS, CTS, AFP.Net o SUNAT)."));
    if (o.Desde.isEmpty() || o.Hasta.isEmpty())
        throw EOpcionBatch(QStringLiteral("Faltan las fechas del periodo (--from y --to)."));
    const QDate desde = FechaOpcion(o.Desde, QStringLiteral("--from"));
    const QDate hasta = FechaOpcion(o.Hasta, QStringLiteral("--to"));
    // A period of a single day is valid, since only an end before the start is refused.
    if (hasta < desde)
        throw EOpcionBatch(QStringLiteral("La fecha final (--to %1) es anterior a la inicial (--from %2).").arg(o.Hasta, o.Desde));
    // The parsed date is discarded; the call is made for the exception it throws on a bad date.
    // SesionDeOpciones parses the text again when it fills the session.
    if (!o.FechaAbono.isEmpty())
        FechaOpcion(o.FechaAbono, QStringLiteral("--pay-date"));
}

// The reports after a run: each needs what the window would offer for the run's kind.
void ValidarSeguimientos(const TOpcionesBatch& o)
{
    // The four --any-... flags are left out on purpose of this test: they are refused below unless
    // --not-included is present, and that option is counted here.
    const bool alguno = !o.Listado.isEmpty() || !o.PdfListado.isEmpty() || o.Cheques || !o.LibroListado.isEmpty()
                        || !o.PdfNoIncluidos.isEmpty() || !o.PdfErrores.isEmpty() || o.Registro;
    if (alguno && o.Comando != QLatin1String("run"))
        throw EOpcionBatch(QStringLiteral("Los reportes y el registro solo valen con run."));
    // True when exactly one of the two is given, since each side says whether its option is
    // missing.
    if (o.Listado.isEmpty() != o.PdfListado.isEmpty())
        throw EOpcionBatch(QStringLiteral("--listing y --pdf van juntos: --listing detallado|general --pdf ARCHIVO."));
    if (o.Cheques && o.Listado.isEmpty())
        throw EOpcionBatch(QStringLiteral("--cheques solo vale con --listing."));
    if ((!o.Listado.isEmpty() || !o.LibroListado.isEmpty()) && o.Tipo == QLatin1String("SUNAT"))
        throw EOpcionBatch(QStringLiteral("Una generación del SUNAT no escribe listado: --listing y --xlsx no valen con --kind SUNAT."));
    if (o.Listado == QLatin1String("general") && o.Tipo == QLatin1String("AFP.Net"))
        throw EOpcionBatch(QStringLiteral("Para AFP.Net solo hay listado detallado."));
    const bool criterios = o.CualquierEstado || o.CualquierPago || o.CualquierEntidad || o.CualquierFechaCuenta;
    if (criterios && o.PdfNoIncluidos.isEmpty())
        throw EOpcionBatch(QStringLiteral("--any-state, --any-payment, --any-entity y --any-account-date solo valen con --not-included."));
    // These two need a kind, which is known to be set by now: anything but run was refused above
    // if it carried them, and LeerOpcionesBatch calls ValidarEjecucion first for a run.
    if ((!o.PdfNoIncluidos.isEmpty() || o.Registro) && o.Tipo != QLatin1String("BANCOS"))
        throw EOpcionBatch(QStringLiteral("--not-included y --register solo valen después de una generación de BANCOS."));
}

// A SQLite address names a file: the runner refuses to create one by accident. Empty for a
// PostgreSQL address; one of another kind, or with a password, is refused here, before
// anything touches the disk.
QString ArchivoSqlite(const QString& direccion)
{
    // Both callers wrap this in a catch for vx::EVxError and pass the message through
    // MaskAddressIn before it can reach the terminal.
    const vx::DatabaseAddress leida = vx::ParseAddress(direccion);
    return leida.engine == vx::DatabaseAddress::Engine::SQLite ? leida.file : QString();
}

// Line by line: a listing of a large selection held whole would be the run's peak.
int ContarLineas(const QString& ruta)
{
    vx::TVxTextReader lector(ruta);
    QString linea;
    int lineas = 0;
    while (lector.ReadLine(linea))
        ++lineas;
    return lineas;
}

} // namespace

QStringList OpcionesConValorBatch()
{
    return kOpcionesConValor;
}

// The four fixed names are matched one by one in LeerOpcionesBatch; the others come from
// kBanderasReportes, which that function also searches. A new row in the table is therefore enough
// for a report flag to be recognised and stored.
QStringList BanderasBatch()
{
    QStringList banderas = {QStringLiteral("--help"), QStringLiteral("--demo"), QStringLiteral("--quiet"),
                            QStringLiteral("--list-included")};
    for (const auto& [nombre, campo] : kBanderasReportes)
        banderas << nombre;
    return banderas;
}

// Splits a command line into options, in the order they were written and each with its value, and
// positional arguments. It knows nothing of what the options mean, so the caller supplies the
// accepted names. With an empty pStDesconocida an unknown option does not stop the reading;
// otherwise that text is the message, with %1 for the option.
TArgumentosBatch LeerArgumentos(const QStringList& argumentos, const QStringList& pConValor,
                                const QStringList& pBanderas, const QString& pStDesconocida)
{
    QCommandLineParser lector;
    // "-name" is "--name": no single-letter bundles.
    lector.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Repeated names are removed because QCommandLineParser refuses to add an option whose name it
    // already has.
    QStringList conValor = pConValor;
    conValor.removeDuplicates();
    QStringList banderas = pBanderas;
    banderas.removeDuplicates();
    // Names are registered without their dashes, as QCommandLineOption requires. The non-empty
    // value name is what tells Qt that the option takes a value.
    for (const QString& nombre : std::as_const(conValor))
        lector.addOption(QCommandLineOption(nombre.mid(2), QString(), QStringLiteral("valor")));
    // Help is an ordinary flag with the alias "h", not Qt's built-in help option, so that the
    // caller prints its own text.
    for (const QString& nombre : std::as_const(banderas))
        lector.addOption(nombre == QLatin1String("--help") ? QCommandLineOption(QStringList{QStringLiteral("help"), QStringLiteral("h")})
                                                           : QCommandLineOption(nombre.mid(2)));
    // The parser reports unknown names without dashes or value. This finds the argument again to
    // show it as typed: for "-foo=3" the name is "foo" and the result "-foo". If no argument
    // matches, the name is given with two dashes.
    const auto escrita = [&argumentos](const QString& nombre) {
        for (const QString& arg : argumentos) {
            const QString opcion = arg.section(QLatin1Char('='), 0, 0);
            if (opcion.startsWith(QLatin1Char('-')) && QString(opcion).remove(0, opcion.startsWith(QLatin1String("--")) ? 2 : 1) == nombre)
                return opcion;
        }
        return QStringLiteral("--") + nombre;
    };
    // parse() takes the first item for the program's name, so one is put in front of the
    // arguments. It returns false and leaves the reaction to this code, where process() would
    // print a message and exit. A failure is let through only when there are unknown options and
    // the caller passed no text for them.
    if (!lector.parse(QStringList{QStringLiteral("vexora-batch")} + argumentos)
        && (!pStDesconocida.isEmpty() || lector.unknownOptionNames().isEmpty())) {
        if (!lector.unknownOptionNames().isEmpty())
            throw EOpcionBatch(pStDesconocida.arg(escrita(lector.unknownOptionNames().first())));
        // The other refusal: an option that takes a value is the last argument.
        const QString ultima = argumentos.isEmpty() ? QString() : argumentos.last();
        throw EOpcionBatch(QStringLiteral("%1 necesita un valor.").arg(ultima));
    }
    TArgumentosBatch leidos;
    // Counts how often each name has appeared, to pair every occurrence with its own value.
    // optionNames() repeats a name for each use and values() keeps the same order: in "--output
    // 1=a --quiet --output 2=b" the first --output gets value 0, "1=a", and the second gets value
    // 1, "2=b".
    QHash<QString, int> vistas;
    for (const QString& nombre : lector.optionNames()) {
        // The short alias is turned into the long name, so callers have to test for "--help" only.
        const QString largo = nombre == QLatin1String("h") ? QStringLiteral("help") : nombre;
        const bool conValor = pConValor.contains(QStringLiteral("--") + largo);
        const int n = vistas[largo]++;
        leidos.Opciones.append({QStringLiteral("--") + largo, conValor ? lector.values(largo).value(n) : QString()});
    }
    leidos.Posicionales = lector.positionalArguments();
    return leidos;
}

// Converts the texts of the options into the typed session and fills in defaults. Company and
// items may still be incomplete afterwards: ElegirEmpresa and ItemsElegidos finish them with what
// the database holds.
TSesionCorrida SesionDeOpciones(const TOpcionesBatch& o)
{
    TSesionCorrida s;
    // Gives 0 both for a missing company and for one that does not fit an int. ElegirEmpresa tells
    // the two cases apart by going back to the text.
    s.Empresa = o.Empresa.toInt();
    s.Usuario = o.Usuario.isEmpty() ? QStringLiteral("BATCH") : o.Usuario;
    s.Tipo = TSesionCorrida::CodigoTipo(o.Tipo);
    const bool esSunat = s.Tipo == QLatin1String("SUNAT");
    s.Proceso = o.Proceso;
    // With "all" the list stays empty until ItemsElegidos has loaded the catalogue to choose from.
    s.Items = o.TodosLosItems ? QStringList() : o.Items;
    // The emptiness tests matter because FechaOpcion throws on an empty text, and only a run is
    // guaranteed to have both dates.
    if (!o.Desde.isEmpty())
        s.FecInic = vx::FromQDate(FechaOpcion(o.Desde, QStringLiteral("--from")));
    if (!o.Hasta.isEmpty())
        s.FecFina = vx::FromQDate(FechaOpcion(o.Hasta, QStringLiteral("--to")));
    s.FecApli = o.FechaAbono.isEmpty() ? vx::Date() : vx::FromQDate(FechaOpcion(o.FechaAbono, QStringLiteral("--pay-date")));
    // The session keeps the payroll types as one string of letters, so N and E become "NE".
    // Without any letter the default depends on the kind, which is why s.Tipo is set earlier.
    s.Nominas = o.Nominas.isEmpty() ? TSesionCorrida::NominasPorOmision(s.Tipo) : o.Nominas.join(QString());
    // An explicit --source wins; otherwise SUNAT reads from "A" and the other kinds from "P".
    s.FntData = !o.Fuente.isEmpty() ? o.Fuente : esSunat ? QStringLiteral("A") : QStringLiteral("P");
    s.Grupo = o.Grupo;
    for (const QString& e : o.Empleados)
        s.Empleados << e.toLongLong();
    s.CodigoReporte11 = o.Reporte11;
    // A missing --report12 becomes 0, the same as giving "0".
    s.OpcionReporte12 = o.Reporte12.toInt();
    // Assigned only when given, so that without the option the session's own initial value
    // remains.
    if (!o.Provision.isEmpty())
        s.Provision = o.Provision.toInt();
    return s;
}

// Makes text with bold tags fit for a terminal. A carriage return would move the cursor back and
// let the rest of the text overwrite its beginning, so it becomes a space; line feeds are kept.
QString SinMarcas(QString texto)
{
    texto.remove(QStringLiteral("<b>"), Qt::CaseInsensitive);
    texto.remove(QStringLiteral("</b>"), Qt::CaseInsensitive);
    texto.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return texto;
}

// Accepts only real calendar dates in the given format: "2024-02-30" has the right shape but is
// refused because that day does not exist. The option's name is passed only for the message.
QDate FechaOpcion(const QString& texto, const QString& opcion)
{
    const QDate fecha = QDate::fromString(texto, QStringLiteral("yyyy-MM-dd"));
    if (!fecha.isValid())
        throw EOpcionBatch(QStringLiteral("%1: \"%2\" no es una fecha válida (AAAA-MM-DD).").arg(opcion, texto));
    return fecha;
}

// Reads positional arguments first, then options, then applies the rules that involve several of
// them. A result returned without an exception has a command or asks for help.
TOpcionesBatch LeerOpcionesBatch(const QStringList& argumentos)
{
    TOpcionesBatch o;
    const TArgumentosBatch leidos = LeerArgumentos(argumentos, OpcionesConValorBatch(), BanderasBatch(),
                                                   QStringLiteral("Opción desconocida: \"%1\"."));
    for (const QString& arg : leidos.Posicionales) {
        // Once the command is check, everything positional is a path, even a file named "run".
        if (o.Comando == QLatin1String("check")) {
            o.Rutas << arg;
            continue;
        }
        if (!o.Comando.isEmpty())
            throw EOpcionBatch(QStringLiteral("Argumento inesperado: \"%1\".").arg(arg));
        // The message also names definitions, which this test does not accept: Preparar recognises
        // that command with EsOrdenDefiniciones and handles it before this function is called.
        if (arg != QLatin1String("init-db") && arg != QLatin1String("run") && arg != QLatin1String("check"))
            throw EOpcionBatch(
                QStringLiteral("Orden desconocida: \"%1\" (init-db, run, check o definitions).").arg(vx::EscapeControls(arg)));
        o.Comando = arg;
    }
    for (const auto& [arg, valor] : leidos.Opciones) {
        // Fixed flags are tried first, then the report table, whose member pointer says which
        // field to set. What remains can only be an option with a value, since LeerArgumentos has
        // already refused unknown names.
        if (arg == QLatin1String("--help"))
            o.Ayuda = true;
        else if (arg == QLatin1String("--demo"))
            o.Demo = true;
        else if (arg == QLatin1String("--quiet"))
            o.Silencioso = true;
        else if (arg == QLatin1String("--list-included"))
            o.ListarIncluidos = true;
        else if (const auto bandera = std::find_if(kBanderasReportes.begin(), kBanderasReportes.end(),
                                                   [&arg](const auto& b) { return b.first == arg; });
                 bandera != kBanderasReportes.end())
            o.*(bandera->second) = true;
        else
            AsignarOpcion(o, arg, valor);
    }
    // Help leaves before the combined checks, so "--help" works alone, without a command or dates.
    if (o.Ayuda)
        return o;
    if (o.Comando.isEmpty())
        throw EOpcionBatch(QStringLiteral("Falta la orden: init-db, run, check o definitions (vea --help)."));
    // This has to come before ValidarSeguimientos, whose rules compare o.Tipo and would give a
    // misleading message for a run without --kind.
    if (o.Comando == QLatin1String("run"))
        ValidarEjecucion(o);
    if (o.Comando == QLatin1String("check") && o.Rutas.isEmpty())
        throw EOpcionBatch(QStringLiteral("check necesita al menos un archivo o carpeta del SUNAT."));
    if (o.Demo && o.Comando != QLatin1String("init-db"))
        throw EOpcionBatch(QStringLiteral("--demo solo vale con init-db."));
    ValidarSeguimientos(o);
    // Tested for every command, not just run: a SUNAT option without --kind SUNAT is refused and
    // not ignored.
    const bool opcionesSunat = !o.Reporte11.isEmpty() || !o.Reporte12.isEmpty() || !o.Provision.isEmpty();
    if (opcionesSunat && o.Tipo != QLatin1String("SUNAT"))
        throw EOpcionBatch(QStringLiteral("--report11, --report12 y --provision solo valen con --kind SUNAT."));
    return o;
}

// Written by hand and not built from the option lists, so a change to the lists or to the exit
// codes has to be repeated here.
QString AyudaBatch()
{
    return QStringLiteral(
        "Uso:\n"
        "  vexora-batch init-db [--demo]\n"
        "  vexora-batch check ARCHIVO|CARPETA...   (revisión previa de los archivos del SUNAT)\n"
        "  vexora-batch definitions export|import|check ...   (definiciones de magnéticos; vea definitions --help)\n"
        "  vexora-batch run --kind BANCOS|CTS|AFP.Net|SUNAT [--process T|P] [--items LISTA|all]\n"
        "               --from AAAA-MM-DD --to AAAA-MM-DD [--pay-date AAAA-MM-DD]\n"
        "               [--payroll N,E,A,C,P,X,V,D] [--source P|A] [--group CODIGO]\n"
        "               [--employees LISTA] [--output CODIGO=RUTA]... [--list-included]\n"
        "               SUNAT: [--report11 1|2|3] [--report12 0|1] [--provision CODIGO]\n"
        "               después: [--listing detallado|general --pdf ARCHIVO [--cheques]] [--xlsx ARCHIVO]\n"
        "                        [--errors ARCHIVO] BANCOS: [--register] [--not-included ARCHIVO\n"
        "                        [--any-state] [--any-payment] [--any-entity] [--any-account-date]]\n"
        "Opciones comunes:\n"
        "  --root DIR     carpeta que hace de \"C:\\Vexora\\\" (por omisión $VEXORA_ROOT, si no ~/Vexora)\n"
        "  --db URL       base de datos (por omisión el archivo SQLite bajo la raíz)\n"
        "  --company N    empresa (por omisión la primera)\n"
        "  --user CODIGO  usuario de la sesión\n"
        "  --quiet        sin progreso en la terminal\n"
        "  --list-included  lista también los empleados incluidos en cada archivo\n"
        "  --help         esta ayuda\n"
        "Salida: 0 sin errores; 1 todos los archivos escritos, con empleados no incluidos;\n"
        "        3 algún archivo pedido no se generó; 2 no se pudo ejecutar.\n");
}

// --- TDriverBatch ------------------------------------------------------------------------------

TDriverBatch::TDriverBatch(QTextStream& salida, QTextStream& errores) : FSalida(salida), FErrores(errores) {}

// Covers the paths where the caller stops early. Calling Terminar a second time does no harm: the
// modules are freed only while FModulos is set, and the pointers are simply reset again.
TDriverBatch::~TDriverBatch()
{
    Terminar();
}

// Flushes after each line, so that someone reading through a pipe sees results as they come and
// the lines keep their place relative to what goes to FErrores.
void TDriverBatch::Linea(const QString& texto)
{
    FSalida << texto << '\n';
    FSalida.flush();
}

void TDriverBatch::Error(const QString& texto)
{
    FErrores << "vexora-batch: " << texto << '\n';
    FErrores.flush();
}

// Must use the same fallback as SesionDeOpciones: the data modules take their user from here and
// FSesion takes it from there.
QString TDriverBatch::UsuarioSesion() const
{
    return FOpciones.Usuario.isEmpty() ? QStringLiteral("BATCH") : FOpciones.Usuario;
}

// Returns an exit code when the command is finished or has failed, and -1 only when the database
// is open and the seam installed, which is the state Ejecutar needs. Exceptions do not leave this
// method as long as they derive from EOpcionBatch or std::exception; they are printed and become
// sbNoSePudo.
int TDriverBatch::Preparar(const QStringList& argumentos)
{
    try {
        // Looks at the raw arguments, because LeerOpcionesBatch would refuse both this command and
        // its options.
        if (EsOrdenDefiniciones(argumentos))
            return EjecutarDefiniciones(argumentos);
        FOpciones = LeerOpcionesBatch(argumentos);
        if (FOpciones.Ayuda) {
            FSalida << AyudaBatch();
            FSalida.flush();
            return sbSinErrores;
        }
        // Must happen before the database commands ask for DefaultAddress(), since the default
        // SQLite file lies under the root. A relative folder is taken from the current directory.
        if (!FOpciones.Raiz.isEmpty())
            vx::SetRootFolder(QDir(FOpciones.Raiz).absolutePath());
        if (FOpciones.Comando == QLatin1String("init-db"))
            return CrearBaseDatos();
        if (FOpciones.Comando == QLatin1String("check")) {
            // Files on disk against SUNAT's structures: no database, no window.
            QList<THallazgoSunat> hallazgos;
            QStringList errores;
            // Findings and errors are printed even when the check could not be completed; in that
            // case sbNoSePudo takes precedence over whatever was found.
            const bool completa = ValidarRutasSunat(FOpciones.Rutas, hallazgos, errores);
            for (const THallazgoSunat& h : std::as_const(hallazgos))
                Linea(h.Texto());
            for (const QString& e : std::as_const(errores))
                Error(EscaparControles(e));
            if (!completa)
                return sbNoSePudo;
            // Warnings (inferred rules) are shown but do not make the files faulty.
            const bool falla = std::any_of(hallazgos.cbegin(), hallazgos.cend(),
                                           [](const THallazgoSunat& h) { return !h.Aviso; });
            return falla ? sbConErrores : sbSinErrores;
        }
        AbrirBaseDatos();
        // Nobody is there to press a button, so messages are answered with OK. They are also kept
        // in FSeam.asked, from which Ejecutar prints them.
        FSeam.defaultMessageAnswer = vx::mrOk;
        // Answers the dialog that settles where each file goes. Rows whose code appears in
        // --output get that path, the others keep the one proposed, and the edited rows go back
        // through data.
        FSeam.dialogAnswers.insert(QStringLiteral("TFrmDirect"), [this](const vx::UiRequest&, QVariantMap& data) {
            QVariantList filas = data.value(QStringLiteral("filas")).toList();
            for (QVariant& v : filas) {
                QVariantMap fila = v.toMap();
                const QString codigo = QString::number(fila.value(QStringLiteral("cod_magn")).toLongLong());
                if (FOpciones.Salidas.contains(codigo))
                    fila.insert(QStringLiteral("dir_fisi"), QFileInfo(FOpciones.Salidas.value(codigo)).absoluteFilePath());
                // toMap() returned a copy, so the changed row must be written back into the list;
                // the list itself is a copy too and is put back into data below.
                v = fila;
            }
            data.insert(QStringLiteral("filas"), filas);
            // Collects the final path of every row, replaced or not, with a description for
            // messages, so that the report paths are checked against the files this run will
            // really write.
            QList<QPair<QString, QString>> salidas;
            for (const QVariant& v : std::as_const(filas))
                salidas.append({v.toMap().value(QStringLiteral("dir_fisi")).toString(),
                                QStringLiteral("el archivo %1").arg(v.toMap().value(QStringLiteral("cod_magn")).toLongLong())});
            VerificarRutasReportes(salidas); // before the run writes anything
            return int(vx::mrOk);
        });
        // The seam is a member of this object and its handler captures this, so the registration
        // must not outlive the driver; Terminar removes it.
        vx::SetUi(&FSeam);
        return -1;
    } catch (const EOpcionBatch& e) {
        Error(e.Mensaje());
    } catch (const std::exception& e) {
        Error(QString::fromUtf8(e.what()));
    }
    return sbNoSePudo;
}

// Creates the database, with the demonstration company if --demo was given. Errors of the server
// come out as EOpcionBatch, with the address masked in their message.
int TDriverBatch::CrearBaseDatos()
{
    const QString direccion = FOpciones.BaseDatos.isEmpty() ? vx::TAppServer::DefaultAddress() : FOpciones.BaseDatos;
    try {
        const QString archivo = ArchivoSqlite(direccion);
        // All or nothing, and never over a database that exists (the server refuses it).
        FServidor = std::make_unique<vx::TAppServer>();
        // A SQLite address is rebuilt from its parsed file name, while another kind has an empty
        // archivo and is passed on as written.
        FServidor->CreateDatabase(archivo.isEmpty() ? direccion : QStringLiteral("sqlite:") + archivo, FOpciones.Demo);
    } catch (const vx::EVxError& e) {
        throw EOpcionBatch(vx::MaskAddressIn(e.message(), direccion));
    }
    if (!FOpciones.Silencioso)
        Linea(QStringLiteral("Base de datos creada%1: %2")
                  .arg(FOpciones.Demo ? QStringLiteral(" con la empresa de demostración") : QString(), FServidor->Address()));
    if (!FOpciones.Silencioso)
        Linea(FOpciones.Demo ? QStringLiteral("La empresa 5 trae las definiciones de BCP y BBVA del catálogo de "
                                              "definiciones (vexora-batch definitions catalog).")
                             : QStringLiteral("Definiciones listas para BCP, BBVA, AFPnet y otros bancos: vexora-batch "
                                              "definitions catalog; se traen con definitions import --catalog NOMBRE."));
    return sbSinErrores;
}

// Goes from the cheapest check to the dearest so that each failure has its own message: address,
// file on disk, opening, and finally the tables.
void TDriverBatch::AbrirBaseDatos()
{
    const QString direccion = FOpciones.BaseDatos.isEmpty() ? vx::TAppServer::DefaultAddress() : FOpciones.BaseDatos;
    QString archivo;
    try {
        archivo = ArchivoSqlite(direccion);
    } catch (const vx::EVxError& e) {
        throw EOpcionBatch(vx::MaskAddressIn(e.message(), direccion));
    }
    if (!archivo.isEmpty() && !QFileInfo::exists(archivo))
        throw EOpcionBatch(QStringLiteral("No existe la base de datos \"%1\"; créela con: vexora-batch init-db [--demo]").arg(archivo));
    FServidor = std::make_unique<vx::TAppServer>();
    try {
        // A run only reads and writes a database that exists: it never creates one.
        FServidor->Open(archivo.isEmpty() ? direccion : QStringLiteral("sqlite:") + archivo,
                        vx::TAppServer::OpenMode::ExistingOnly);
    } catch (const vx::EVxError& e) {
        throw EOpcionBatch(vx::MaskAddressIn(e.message(), direccion));
    }
    try {
        // The count itself is ignored; what matters is whether the query fails. An empty table
        // passes here, and the company is judged later in ElegirEmpresa.
        FServidor->Query(QStringLiteral("SELECT COUNT(*) FROM GN_EMPRE"));
    } catch (const std::exception&) {
        throw EOpcionBatch(QStringLiteral("La base de datos \"%1\" no tiene las tablas del módulo; créelas con: vexora-batch init-db")
                               .arg(FServidor->Address()));
    }
}

// Undoes PrepararModulos and Preparar from the last step back, because the later objects hold raw
// pointers to the earlier ones.
void TDriverBatch::Terminar()
{
    if (FModulos) {
        // Cleared before the work starts, so that a second call does not free the modules again.
        FModulos = false;
        // The employee data set has a handler that holds a raw pointer to the server, so it is
        // closed while FServidor still exists.
        if (DtmNmGenmg && DtmNmGenmg->QryEmpleados)
            DtmNmGenmg->QryEmpleados->Close();
        LiberarModulosDatos();
    }
    // FTemporal points to FConexion and FConexion to FServidor; resetting them in another order
    // would leave one of them with a dangling pointer for a while.
    FTemporal.reset();
    FConexion.reset();
    vx::SetUi(nullptr);
    FServidor.reset();
}

// Works on the raw arguments and uses no member, so it can be asked before Preparar. What follows
// "=" is cut off first: "--pdf=a.pdf" is compared as "--pdf".
bool TDriverBatch::PideReportesQueDibujan(const QStringList& argumentos)
{
    static const QStringList dibujan = {QStringLiteral("--pdf"), QStringLiteral("--xlsx"),
                                        QStringLiteral("--not-included"), QStringLiteral("--errors"),
                                        QStringLiteral("--listing")};
    for (const QString& arg : argumentos)
        if (dibujan.contains(arg.section(QLatin1Char('='), 0, 0)))
            return true;
    return false;
}

// With --quiet the plain TProgreso is used. Otherwise progress goes to the error stream, which
// keeps FSalida for the report alone.
std::unique_ptr<TProgreso> TDriverBatch::CrearProgreso() const
{
    if (FOpciones.Silencioso)
        return std::make_unique<TProgreso>();
    return std::make_unique<TProgresoConsola>(FErrores);
}

// Builds the environment the engine expects: session first, then the data modules, then the
// connection to the server opened by Preparar, and only then the first query.
void TDriverBatch::PrepararModulos()
{
    TSesionCarga sesion;
    sesion.usuario = UsuarioSesion();
    sesion.empresa = FOpciones.Empresa;
    sesion.versionFecha = QStringLiteral("batch;");
    AsignarSesion(sesion);
    // A session id that is already set is kept. bounded() includes 1 and excludes INT_MAX, so the
    // new id is positive and can never be the 0 that means unset.
    if (gInSessionID == 0)
        gInSessionID = static_cast<int>(QRandomGenerator::global()->bounded(1, INT_MAX));
    gStNombProg = QStringLiteral("VNmPemag");
    // Set before the modules are created, so that Terminar also cleans up when the creation stops
    // halfway with an exception.
    FModulos = true;
    CrearModulosDatos();
    FConexion = std::make_unique<SDCOMConnection>();
    // Only a raw pointer is handed over; FServidor keeps the ownership and must outlive the
    // connection.
    FConexion->SetAppServer(FServidor.get());
    FTemporal = std::make_unique<SClientDataSet>();
    FTemporal->RemoteServer = FConexion.get();
    ConectarModulosDatos(FConexion.get(), FTemporal.get());
    DtmNmGenmg->AbrirConsultaCabeceraGenmg();
    DtmMgEngine->FStActUsua = gStCodiUsua;
}

// Expects Preparar to have returned -1. Everything that can refuse the run comes before
// GenerarCorrida, and errors are printed here and become sbNoSePudo.
int TDriverBatch::Ejecutar()
{
    try {
        PrepararModulos();
        // What the data modules had to say (a refused regional settings file) reaches the terminal.
        for (const vx::UiRequest& r : FSeam.asked)
            if (r.kind == QLatin1String("message"))
                Error(SinMarcas(r.text));
        // The paths of the generated files are not known yet, so the list is empty at this point.
        // The TFrmDirect handler repeats the check once they are.
        VerificarRutasReportes({});
        ElegirEmpresa();
        const QStringList items = ItemsElegidos();
        // Possible only now, because with --items all the chosen codes are known after the
        // catalogue has been read. An --output for another item is refused and not dropped in
        // silence.
        for (auto it = FOpciones.Salidas.constBegin(); it != FOpciones.Salidas.constEnd(); ++it)
            if (!items.contains(it.key()))
                throw EOpcionBatch(QStringLiteral("--output %1: ese magnético no está entre los elegidos.").arg(it.key()));
        return GenerarCorrida(items);
    } catch (const EOpcionBatch& e) {
        Error(e.Mensaje());
    } catch (const std::exception& e) {
        Error(QString::fromUtf8(e.what()));
    }
    return sbNoSePudo;
}

// Settles the company and publishes it to the globals. The size check compares two conversions of
// the same text: for 3000000000 toInt() gives 0 while toLongLong() keeps the number, so they
// differ and the code is refused.
void TDriverBatch::ElegirEmpresa()
{
    FSesion = SesionDeOpciones(FOpciones);
    FSesion.Catalogo.Empresas = EmpresasDeLaBase(*FServidor);
    // Without --company the first company.
    if (FOpciones.Empresa.isEmpty() && !FSesion.Catalogo.Empresas.isEmpty())
        FSesion.Empresa = FSesion.Catalogo.Empresas.first().toInt();
    // A code too large for a company is none of them.
    if (!FSesion.Catalogo.Empresas.isEmpty() && !FOpciones.Empresa.isEmpty()
        && FOpciones.Empresa.toLongLong() != FSesion.Empresa)
        throw EOpcionBatch(QStringLiteral("La empresa %1 no existe.").arg(FOpciones.Empresa.toLongLong()));
    // Rewrapped so that every refusal caused by the user's choices leaves as an EOpcionBatch.
    try {
        FSesion.ValidarEmpresa();
    } catch (const vx::EVxError& e) {
        throw EOpcionBatch(e.message());
    }
    // These shared values are set before ElegirEmpresaDatos, which is called without a company
    // code; keep that order.
    Application()->Tag = FSesion.Empresa;
    gStCodiEmpr = QString::number(FSesion.Empresa);
    FSesion.MascaraIdentificacion = ElegirEmpresaDatos().MascaraIdentificacion;
    DtmMgEngine->FStMascaraIdentificacion = FSesion.MascaraIdentificacion;
    DtmNmGenmg->FStTipoMagnetico = FSesion.Tipo;
}

// Loads the catalogue for the company and kind, checks the choice against it and returns the codes
// without repeats. It depends on ElegirEmpresa having filled FSesion.
QStringList TDriverBatch::ItemsElegidos()
{
    FSesion.Catalogo.Items = ItemsDelTipo(*DtmMgEngine, FConexion.get(), FSesion.Empresa, FSesion.Tipo, FSesion.Proceso);
    FSesion.Catalogo.Grupos = GruposDePrototipo(*DtmNmGenmg->QryNmGprot);
    try {
        // Choosing all needs the catalogue loaded just above, and must come before the validation,
        // which would otherwise see an empty list.
        if (FOpciones.TodosLosItems)
            FSesion.ElegirTodosLosItems();
        FSesion.ValidarItems();
        FSesion.ValidarNominas();
    } catch (const vx::EVxError& e) {
        throw EOpcionBatch(e.message());
    }
    // Keeps the first appearance of each code, so 3, 5, 3 gives 3, 5. FSesion.Items itself is not
    // changed.
    QStringList elegidos;
    for (const QString& item : FSesion.Items)
        if (!elegidos.contains(item))
            elegidos << item;
    return elegidos;
}

// Opens the employee data set for the session's period, group and company and leaves it in
// FSesion.Seleccion. The calculated fields, their handler and the filter are all put in place
// before Open().
void TDriverBatch::SeleccionarEmpleados()
{
    SClientDataSet& empleados = *DtmNmGenmg->QryEmpleados;
    empleados.Close();
    const QStringList calculados = TDtmNmGenmg::CamposCalculadosEmpleados();
    // The module's data set may already have these fields, so only missing ones are added. The
    // first is 10 characters wide, the others 40.
    for (const QString& campo : calculados)
        if (empleados.FieldDefs->IndexOf(campo) < 0)
            empleados.FieldDefs->AddCalculated(campo, ftString, campo == calculados.first() ? 10 : 40);
    // An empty group means no restriction by group: it is passed for SUNAT, and also when the
    // group is "0".
    TDtmNmGenmg::PrepararSeleccion(empleados, FSesion.Tipo,
                                   FSesion.Tipo == QLatin1String("SUNAT") || FSesion.Grupo == QLatin1String("0")
                                       ? QString()
                                       : FSesion.Grupo,
                                   FSesion.FecInic, FSesion.FecFina, FSesion.Empresa, FSesion.Empleados);
    // The handler captures the plain server pointer and not this, so it is valid only while
    // FServidor lives.
    vx::TAppServer* servidor = FServidor.get();
    empleados.OnCalcFields = [servidor](SDataSet* ds) { DtmNmGenmg->CalcularLugares(ds, *servidor); };
    // The place names follow the row's own codes: worked out once per row, not at every move.
    empleados.CalcOncePerRow = true;
    empleados.SetFilter(QStringLiteral("cod_empl > 0"));
    empleados.SetFiltered(true);
    empleados.Open();
    TDtmNmGenmg::EtiquetasEmpleados(empleados);
    // An address the server does not know stops the selection with its message.
    empleados.CalcVisibleRows();
    // Someone named in --employees but absent from the filtered selection stops the run, where
    // leaving them out quietly could go unnoticed.
    for (const QString& e : FOpciones.Empleados)
        if (!empleados.Locate(QStringLiteral("cod_empl"), e.toLongLong()))
            throw EOpcionBatch(QStringLiteral("El empleado %1 no está en la selección de %2.").arg(e, FOpciones.Tipo));
    // Points to a data set owned by the data module, so it must not be used once Terminar has
    // freed the modules.
    FSesion.Seleccion = &empleados;
}

// Performs the run from the chosen codes: selection, request, generation, report and follow-ups.
// The return value is the exit code; a run that could not be made leaves as EOpcionBatch.
int TDriverBatch::GenerarCorrida(const QStringList& codigos)
{
    try {
        FSesion.ValidarGrupo();
    } catch (const vx::EVxError& e) {
        throw EOpcionBatch(e.message());
    }
    // Names for the messages. For SUNAT the code is also put in front, so code 11 with name X
    // reads "11.X (11)", and for other kinds "X (11)".
    QStringList nombres;
    for (const TItemCorrida& item : FSesion.Catalogo.Items) {
        if (!codigos.contains(item.Codigo))
            continue;
        const QString texto = FSesion.Tipo == QLatin1String("SUNAT") ? QStringLiteral("%1.%2").arg(item.Codigo, item.Nombre)
                                                                     : item.Nombre;
        nombres << QStringLiteral("%1 (%2)").arg(texto.trimmed(), item.Codigo);
    }
    SeleccionarEmpleados();
    const bool esSunat = FSesion.Tipo == QLatin1String("SUNAT");
    // The generation rows the register and the comparison read, as "Ver Selección" writes them.
    if (!esSunat) {
        TPedidoCorrida filas;
        filas.FecInic = FSesion.FecInic;
        filas.FecFina = FSesion.FecFina;
        filas.FecApli = FSesion.FecApli;
        filas.Nominas = FSesion.Nominas;
        filas.FntData = FSesion.FntData;
        // The paths are left empty because these rows only need the item codes and the session's
        // dates, payroll types and source.
        for (const QString& codigo : FSesion.ItemsEnOrden())
            filas.Salidas.append({codigo.toInt(), QString()});
        AnotarFilasGeneracion(filas);
    }

    if (!FOpciones.Silencioso)
        Linea(QStringLiteral("Generando %1...").arg(nombres.join(QStringLiteral(", "))));
    const std::unique_ptr<TProgreso> progreso = CrearProgreso();
    // Whatever happens, the progress is finished.
    const auto alSalir = qScopeGuard([&progreso] {
        if (!progreso->SalirHabilitado)
            progreso->Finalizar();
    });
    if (FSesion.Seleccion->IsEmpty())
        throw EOpcionBatch(QStringLiteral("No hay empleados seleccionados para %1.").arg(nombres.join(QStringLiteral(", "))));
    if (esSunat && FSesion.HayParametrosSunat()) {
        // The catalogue has to be open before ResponderParametrosSunat is given SClntNmMdape.
        DtmMgSunat->AbrirCatalogo(FSesion.Empresa);
        FSesion.ResponderParametrosSunat(*DtmMgSunat->SClntNmMdape, *FServidor, FOpciones.Reporte11,
                                         FOpciones.Reporte12, FOpciones.Provision);
    }
    // Taken after the SUNAT parameters have been answered, since the request is built from the
    // session as it stands now.
    FPedido = FSesion.Pedido();

    progreso->Caption = QStringLiteral("Información del Proceso de Generación de Magnéticos");
    // These belong to the shared engine and could carry values from earlier work; the counter is
    // read after the generation to decide whether there were errors, for SUNAT as well.
    DtmMgEngine->FInContadorErrores = 0;
    DtmMgEngine->FLstMagneticos->clear();
    if (esSunat) {
        // SUNAT progress is measured in files, so three outputs make three steps. The other kinds
        // get their total from EmpleadosDeLaCorrida.
        progreso->Inicializar(int(FPedido.Salidas.size()), true);
        FResultado = DtmMgSunat->Generar(FPedido, *progreso);
    } else {
        SClientDataSet& empleados = *FSesion.Seleccion;
        progreso->Inicializar(EmpleadosDeLaCorrida(FPedido, *DtmMgEngine->QryNmCaban, empleados), true);
        TUbicacionPorSeam ubicacion;
        FResultado = DtmMgEngine->Generar(FPedido, *progreso, ubicacion);
        // Puts back the filter set in SeleccionarEmpleados, so that later steps read the whole
        // selection whatever filter is in force after the generation.
        empleados.SetFilter(QStringLiteral("cod_empl > 0"));
    }
    // The progress says how the run ended.
    progreso->Finalizar();
    // Errors may show in the result, in the engine's counter or in the flag of DtmGnLibre, and one
    // of them is enough. That last module may be null, hence the test before reading it.
    const bool errores = FResultado.HuboErrores() || DtmMgEngine->FInContadorErrores > 0
                         || (DtmGnLibre && DtmGnLibre->gBoIndErro);
    progreso->Concluir(FResultado.Desenlace != TDesenlaceCorrida::NoSePudo && !errores);
    DtmMgEngine->FInContadorErrores = 0;
    // Thrown after the progress has been concluded as failed. Ejecutar prints the message, and
    // neither the report nor the follow-ups take place.
    if (FResultado.Desenlace == TDesenlaceCorrida::NoSePudo)
        throw EOpcionBatch(FResultado.Mensaje);
    InformarResultado(FResultado);
    // Seguimientos receives the run's own exit code and has the last word on what is returned.
    return Seguimientos(FResultado.CodigoSalida());
}

// Prints the result file by file, then the listing, errors and observations, and closes with the
// summary line. It only reads the result.
void TDriverBatch::InformarResultado(const TResultadoCorrida& resultado)
{
    for (const TArchivoCorrida& archivo : resultado.Archivos) {
        for (const QString& aviso : archivo.AvisosDefinicion)
            Linea(QStringLiteral("Aviso de la definición %1: %2").arg(archivo.Codigo).arg(aviso));
        if (archivo.Producido) {
            Linea(QStringLiteral("Archivo: %1 (%2 líneas)").arg(archivo.Ruta).arg(archivo.Lineas));
            Linea(QStringLiteral("  Empleados incluidos: %1").arg(archivo.Incluidos.size()));
            if (FOpciones.ListarIncluidos)
                for (const TEmpleadoCorrida& e : archivo.Incluidos)
                    Linea(QStringLiteral("    %1 %2").arg(e.CodEmpl).arg(e.NroCont));
        } else {
            // A structure that stopped before its file had a name is named by its item.
            const QString nombre = archivo.Ruta.isEmpty() ? archivo.Nombre : archivo.Ruta;
            Linea(QStringLiteral("Archivo: %1 (no se generó: %2)").arg(nombre, SinMarcas(archivo.Motivo).trimmed()));
        }
        // Printed for files that were not generated too, so that the people left out are listed in
        // both cases.
        Linea(QStringLiteral("  Empleados no incluidos: %1").arg(archivo.NoIncluidos.size()));
        for (const TEmpleadoCorrida& e : archivo.NoIncluidos)
            Linea(QStringLiteral("    %1 %2: %3").arg(e.CodEmpl).arg(e.NroCont).arg(SinMarcas(e.Motivo).trimmed()));
        if (!archivo.Avisos.isEmpty()) {
            Linea(QStringLiteral("  Valores cambiados: %1").arg(archivo.Avisos.size()));
            for (const TEmpleadoCorrida& e : archivo.Avisos)
                Linea(QStringLiteral("    %1 %2: %3").arg(e.CodEmpl).arg(e.NroCont).arg(e.Motivo));
        }
        // Layout files account for their whole selection; the SUNAT frame keeps no such count.
        if (archivo.Seleccionados > 0 || !archivo.Omitidos.isEmpty())
            Linea(QStringLiteral("  ") + CuentaDeEmpleados(archivo));
    }
    // The name alone is not enough: the lines are counted by reading the file, so it must exist on
    // disk.
    if (!resultado.Listado.isEmpty() && QFileInfo::exists(resultado.Listado))
        Linea(QStringLiteral("Listado: %1 (%2 líneas)").arg(resultado.Listado).arg(ContarLineas(resultado.Listado)));
    for (const QString& e : resultado.Errores)
        Linea(QStringLiteral("Error: ") + SinMarcas(e));
    if (!resultado.Observaciones.isEmpty()) {
        Linea(QStringLiteral("Observaciones de la revisión SUNAT: %1").arg(resultado.Observaciones.size()));
        for (const QString& o : resultado.Observaciones)
            Linea(QStringLiteral("  ") + o);
    }
    Linea(ResumenCorrida(resultado));
}

// Builds the closing line from the result alone. People left out are added up per file, so someone
// missing from two files counts twice: with two files, one generated, and 3 and 1 left out, it
// says 1 of 2 files and 4 employees.
QString TDriverBatch::ResumenCorrida(const TResultadoCorrida& resultado)
{
    int producidos = 0;
    int noIncluidos = 0;
    for (const TArchivoCorrida& a : resultado.Archivos) {
        producidos += a.Producido ? 1 : 0;
        noIncluidos += int(a.NoIncluidos.size());
    }
    const QString cifras = QStringLiteral("%1 de %2 archivos generados, %3 empleados no incluidos")
                               .arg(producidos)
                               .arg(resultado.Archivos.size())
                               .arg(noIncluidos);
    // There is no default branch, so a compiler can warn when an outcome is added and not handled.
    // NoSePudo leaves the switch for the final return, which gives the message and no figures.
    switch (resultado.Desenlace) {
    case TDesenlaceCorrida::Limpia:
        return QStringLiteral("Resultado: sin errores (%1).").arg(cifras);
    case TDesenlaceCorrida::ConErroresDeEmpleados:
        return QStringLiteral("Resultado: con errores de empleados (%1).").arg(cifras);
    case TDesenlaceCorrida::ArchivosNoProducidos:
        return QStringLiteral("Resultado: hay archivos que no se generaron (%1).").arg(cifras);
    case TDesenlaceCorrida::NoSePudo:
        break;
    }
    return QStringLiteral("Resultado: no se pudo ejecutar: %1").arg(resultado.Mensaje);
}
