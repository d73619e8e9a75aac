// vexora-batch definitions: file definitions to and from JSON files and their checks, over
// the database alone (no window is loaded).
#include "batch/UDriverBatch.h"

#include "engine/DMgEngin_Catalogo.h"
#include "engine/DMgEngin_Chequeo.h"
#include "engine/DMgEngin_Definiciones.h"
#include "host/runtime/VxPaths.h"
#include "server/VxAppServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The command word itself: EsOrdenDefiniciones compares the first positional argument with it, and
// EjecutarDefiniciones stores it as FOpciones.Comando.
const QString kOrden = QStringLiteral("definitions");
// The parser needs to know which names take a value, or the value would be read as a positional
// argument. A new option needs its name here or in kBanderas, a branch in LeerOpciones and its
// line in the help text.
const QStringList kConValor = {QStringLiteral("--items"), QStringLiteral("--root"), QStringLiteral("--db"),
                               QStringLiteral("--company"), QStringLiteral("--user"), QStringLiteral("--as")};
const QStringList kBanderas = {QStringLiteral("--help"), QStringLiteral("--quiet"), QStringLiteral("--replace"),
                               QStringLiteral("--catalog"), QStringLiteral("--strict")};

// What only this command understands. The options shared with the other commands (--root, --db,
// --company, --user, --quiet) go to TOpcionesBatch instead.
struct TOpcionesDefiniciones
{
    QString Accion;          // "export", "import", "check"
    QStringList Argumentos;  // export: the folder; import: the files
    QStringList Items;       // empty: every definition
    bool Reemplazar = false;
    bool Estricto = false;   // import: a definition the checks find errors in is refused
    bool Ayuda = false;
    bool Catalogo = false;   // import: the arguments name catalogue entries, not files
    short Como = 0;          // import --as: the code the definition takes (0: its own)
};

QString AyudaDefiniciones()
{
    return QStringLiteral(
        "Uso:\n"
        "  vexora-batch definitions export [--items LISTA|all] CARPETA\n"
        "      escribe cada definición en CARPETA/definicion_<empresa>_<codigo>.json\n"
        "  vexora-batch definitions import ARCHIVO... [--replace] [--strict]\n"
        "      importa los archivos a la empresa (todos o ninguno); una definición que ya existe\n"
        "      solo se reemplaza con --replace; una con errores de verificación se importa con\n"
        "      ellos listados, y --strict la rechaza\n"
        "  vexora-batch definitions check [--items LISTA|all]\n"
        "      revisa las definiciones de la empresa\n"
        "  vexora-batch definitions catalog\n"
        "      lista las definiciones del catálogo que trae el programa\n"
        "  vexora-batch definitions import --catalog NOMBRE... [--as CODIGO] [--replace] [--strict]\n"
        "      importa definiciones del catálogo (--as: con otro código; solo con un nombre)\n"
        "Opciones comunes: --root DIR, --db URL, --company N (por omisión la primera), --user CODIGO, --quiet\n"
        "Salida: 0 sin hallazgos ni rechazos; 1 check encontró algo o import rechazó algún archivo\n"
        "        (y no importó nada); 2 no se pudo ejecutar.\n");
}

// Works in two stages: the loop over the options checks each value by itself, then the rules that
// tie options to the action run once everything is known, so options and action may come in any
// order. Shared options are written straight into comunes, the rest is returned.
TOpcionesDefiniciones LeerOpciones(const QStringList& argumentos, TOpcionesBatch& comunes)
{
    TOpcionesDefiniciones o;
    const TArgumentosBatch leidos = LeerArgumentos(argumentos, kConValor, kBanderas,
                                                   QStringLiteral("Opción desconocida para definitions: \"%1\"."));
    // The first is "definitions".
    for (int i = 1; i < leidos.Posicionales.size(); ++i) {
        // The first positional after the command word is the action and the later ones are its
        // arguments: "definitions export salida" gives Accion "export" and Argumentos ["salida"].
        if (o.Accion.isEmpty())
            o.Accion = leidos.Posicionales.at(i);
        else
            o.Argumentos << leidos.Posicionales.at(i);
    }
    for (const auto& [arg, valor] : leidos.Opciones) {
        if (arg == QLatin1String("--help")) {
            o.Ayuda = true;
        } else if (arg == QLatin1String("--quiet")) {
            comunes.Silencioso = true;
        } else if (arg == QLatin1String("--replace")) {
            o.Reemplazar = true;
        } else if (arg == QLatin1String("--catalog")) {
            o.Catalogo = true;
        } else if (arg == QLatin1String("--strict")) {
            o.Estricto = true;
        } else if (arg == QLatin1String("--items")) {
            // A repeated --items replaces the earlier list instead of adding to it. With "all" the
            // list stays empty, which Elegidas takes as every definition.
            o.Items.clear();
            if (valor.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
                continue;
            for (const QString& item : valor.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                const int codigo = item.trimmed().toInt(&ok);
                if (!ok)
                    throw EOpcionBatch(QStringLiteral("--items espera códigos de magnético, no \"%1\".").arg(item.trimmed()));
                // The code is stored as the number prints, not as it was typed, because Elegidas
                // compares texts: " 007" becomes "7" and matches definition 7.
                o.Items << QString::number(codigo);
            }
            // A value such as "," splits into nothing. Without this refusal the empty list would
            // silently mean every definition.
            if (o.Items.isEmpty())
                throw EOpcionBatch(QStringLiteral("--items no nombra ningún magnético."));
        } else if (arg == QLatin1String("--root")) {
            comunes.Raiz = valor;
        } else if (arg == QLatin1String("--db")) {
            comunes.BaseDatos = valor;
        } else if (arg == QLatin1String("--company")) {
            bool ok = false;
            // Only the number format is checked here; the range and the existence of the company
            // wait until the database is open. An empty value fails the conversion too, so an
            // empty Empresa can only mean that the option was not given.
            valor.toLongLong(&ok);
            if (!ok)
                throw EOpcionBatch(QStringLiteral("--company espera un número entero, no \"%1\".").arg(valor));
            comunes.Empresa = valor;
        } else if (arg == QLatin1String("--user")) {
            comunes.Usuario = valor;
        } else if (arg == QLatin1String("--as")) {
            bool ok = false;
            const int codigo = valor.toInt(&ok);
            // The lower bound keeps 0 free as the mark for "no --as", and the upper bound is the
            // largest value a short holds, so the cast below loses nothing.
            if (!ok || codigo < 1 || codigo > 32767)
                throw EOpcionBatch(QStringLiteral("--as espera un código de magnético de 1 a 32767, no \"%1\".").arg(valor));
            o.Como = short(codigo);
        }
    }
    // Help skips the rules on the action, so "definitions --help" works with no action. Unknown
    // options and bad values have already been refused by this point.
    if (o.Ayuda)
        return o;
    if (o.Accion == QLatin1String("export")) {
        if (o.Argumentos.size() != 1)
            throw EOpcionBatch(QStringLiteral("definitions export necesita una carpeta (y solo una)."));
    } else if (o.Accion == QLatin1String("import")) {
        if (o.Argumentos.isEmpty())
            throw EOpcionBatch(QStringLiteral("definitions import necesita al menos un archivo."));
        if (!o.Items.isEmpty())
            throw EOpcionBatch(QStringLiteral("--items no vale con definitions import: se importan los archivos nombrados."));
        // One code cannot serve several definitions. EjecutarDefiniciones relies on this rule when
        // it rewrites only the first entry.
        if (o.Como != 0 && o.Argumentos.size() != 1)
            throw EOpcionBatch(QStringLiteral("--as da el código de una sola definición: nombre solo una."));
    } else if (o.Accion == QLatin1String("catalog")) {
        if (!o.Argumentos.isEmpty())
            throw EOpcionBatch(QStringLiteral("Argumento inesperado: \"%1\".").arg(o.Argumentos.first()));
    } else if (o.Accion == QLatin1String("check")) {
        if (!o.Argumentos.isEmpty())
            throw EOpcionBatch(QStringLiteral("Argumento inesperado: \"%1\".").arg(o.Argumentos.first()));
    } else if (o.Accion.isEmpty()) {
        throw EOpcionBatch(QStringLiteral("Falta la acción: definitions export, import, check o catalog (vea definitions --help)."));
    } else {
        throw EOpcionBatch(QStringLiteral("Acción desconocida: \"%1\" (export, import, check o catalog).").arg(o.Accion));
    }
    // These four refusals come after the action has been recognised, so a missing or misspelt
    // action is reported before any option that does not suit it.
    if (o.Catalogo && o.Accion != QLatin1String("import"))
        throw EOpcionBatch(QStringLiteral("--catalog solo vale con definitions import."));
    if (o.Como != 0 && o.Accion != QLatin1String("import"))
        throw EOpcionBatch(QStringLiteral("--as solo vale con definitions import."));
    if (o.Reemplazar && o.Accion != QLatin1String("import"))
        throw EOpcionBatch(QStringLiteral("--replace solo vale con definitions import."));
    if (o.Estricto && o.Accion != QLatin1String("import"))
        throw EOpcionBatch(QStringLiteral("--strict solo vale con definitions import."));
    return o;
}

// The form in which messages name a definition: its code, then its name in quotes, as in 12 "ABC".
QString Nombre(const TRegistroDefinicion& r)
{
    return QStringLiteral("%1 \"%2\"").arg(r.CodMagn()).arg(r.NomMagn());
}

// The company's definitions that the items name, in code order; EOpcionBatch for an item
// the company does not have.
QList<TRegistroDefinicion> Elegidas(const TAlmacenDefiniciones& almacen, short empresa, const QStringList& items)
{
    const QList<TRegistroDefinicion> todas = almacen.LeerEmpresa(empresa);
    // No items means no filter, and a company without definitions then gives an empty list rather
    // than a refusal.
    if (items.isEmpty())
        return todas;
    QStringList hay;
    for (const TRegistroDefinicion& r : todas)
        hay << QString::number(r.CodMagn());
    QList<TRegistroDefinicion> elegidas;
    // Every item is checked before anything is selected, so one unknown code refuses the whole
    // request. The message lists the codes the company does have.
    for (const QString& item : items)
        if (!hay.contains(item))
            throw EOpcionBatch(QStringLiteral("El magnético %1 no existe en la empresa %2 (hay: %3).")
                                   .arg(item)
                                   .arg(empresa)
                                   .arg(hay.isEmpty() ? QStringLiteral("ninguno") : hay.join(QStringLiteral(", "))));
    // Walking the company's list rather than the items keeps the store's order and drops repeats:
    // with definitions 3, 5 and 7, the items "7,3,7" give 3 and 7, once each.
    for (const TRegistroDefinicion& r : todas)
        if (items.contains(QString::number(r.CodMagn())))
            elegidas.append(r);
    return elegidas;
}

} // namespace

bool TDriverBatch::EsOrdenDefiniciones(const QStringList& argumentos)
{
    // The first argument that is no option nor an option's value, by the runner's parser over
    // every option of every command.
    try {
        // The names of all commands are joined so that the value of another command's option is
        // not mistaken for the command word: in "--db X definitions check", X belongs to --db and
        // the first positional is "definitions". The empty last argument makes the parser pass
        // over unknown options here.
        const TArgumentosBatch leidos = LeerArgumentos(argumentos, kConValor + OpcionesConValorBatch(),
                                                       kBanderas + BanderasBatch(), QString());
        return !leidos.Posicionales.isEmpty() && leidos.Posicionales.first() == kOrden;
    } catch (const EOpcionBatch&) {
        return false; // the command's own parser names the fault
    }
}

// Needs no database: EjecutarDefiniciones calls it before opening one. The refusal for a missing
// folder is caught there and ends in exit code 2.
int TDriverBatch::ListarCatalogo()
{
    const QString carpeta = CarpetaCatalogo();
    if (carpeta.isEmpty())
        throw EOpcionBatch(QStringLiteral("No se encontró la carpeta del catálogo de definiciones."));
    const QList<TEntradaCatalogo> entradas = LeerCatalogo(carpeta);
    Linea(QStringLiteral("Catálogo de definiciones: %1").arg(carpeta));
    int faltas = 0;
    for (const TEntradaCatalogo& e : entradas) {
        // An entry with a reason in Motivo could not be read. It is listed with that reason and
        // the listing goes on, but one such entry is enough to make the exit code 1. The total
        // printed at the end counts it as well.
        if (!e.Motivo.isEmpty()) {
            ++faltas;
            Linea(QStringLiteral("  %1: no se puede leer: %2").arg(e.Nombre, e.Motivo));
            continue;
        }
        Linea(QStringLiteral("  %1  %2 \"%3\" (%4)%5")
                  .arg(e.Nombre)
                  .arg(e.CodMagn)
                  .arg(e.NomMagn, e.TipEnti,
                       e.Borrador ? QStringLiteral(", borrador") : QString()));
    }
    Linea(QStringLiteral("Definiciones en el catálogo: %1").arg(entradas.size()));
    return faltas > 0 ? sbConErrores : sbSinErrores;
}

// Runs the whole command and turns every outcome into an exit code. Refusals are thrown as
// EOpcionBatch from any depth and reported by the handlers at the end. Help and the catalogue
// listing return early; the other actions share the opening of the database and the choice of
// company.
int TDriverBatch::EjecutarDefiniciones(const QStringList& argumentos)
{
    TOpcionesDefiniciones o;
    try {
        // Starts from default options so that nothing from an earlier parse remains; LeerOpciones
        // then fills the shared ones in place.
        FOpciones = TOpcionesBatch();
        FOpciones.Comando = kOrden;
        o = LeerOpciones(argumentos, FOpciones);
        if (o.Ayuda) {
            FSalida << AyudaDefiniciones();
            FSalida.flush();
            return sbSinErrores;
        }
        if (o.Accion == QLatin1String("catalog"))
            return ListarCatalogo();
        if (!FOpciones.Raiz.isEmpty())
            vx::SetRootFolder(QDir(FOpciones.Raiz).absolutePath());
        AbrirBaseDatos();
        // The store works on the server through a reference, so AbrirBaseDatos must have set
        // FServidor before this line.
        TAlmacenDefiniciones almacen(*FServidor);

        short empresa = 0;
        if (FOpciones.Empresa.isEmpty()) {
            const vx::RowSet primera =
                FServidor->Query(QStringLiteral("SELECT MIN(COD_EMPR) FROM GN_EMPRE"));
            // MIN over an empty table still returns one row, holding NULL, so the null test is the
            // one that detects a database with no companies.
            if (primera.rows.isEmpty() || primera.rows.first().value(0).isNull())
                throw EOpcionBatch(QStringLiteral("La base de datos no tiene empresas."));
            empresa = short(primera.rows.first().value(0).toInt());
        } else {
            const qlonglong pedida = FOpciones.Empresa.toLongLong();
            // The range is tested before the cast to short, since a larger number would wrap
            // around to another company: 65537 would become 1. A number out of range is reported
            // like a company that does not exist.
            if (pedida < -32768 || pedida > 32767 || !almacen.ExisteEmpresa(short(pedida)))
                throw EOpcionBatch(QStringLiteral("La empresa %1 no existe.").arg(pedida));
            empresa = short(pedida);
        }

        if (o.Accion == QLatin1String("export")) {
            const QList<TRegistroDefinicion> elegidas = Elegidas(almacen, empresa, o.Items);
            const QString carpeta = QDir(o.Argumentos.first()).absolutePath();
            vx::TOutputClaims rutas; // never beside the database: every file checked before any is written
            rutas.ProtectDatabase(vx::ParseAddress(FServidor->Address()).file);
            // Claim answers with the text of a refusal, empty when the path may be used. A refusal
            // leaves before the folder is created, so a refused export changes nothing on disk.
            for (const TRegistroDefinicion& r : elegidas)
                if (const QString negativa = rutas.Claim(QDir(carpeta).filePath(NombreArchivoDefinicion(r)),
                                                         QStringLiteral("la definición %1").arg(Nombre(r)));
                    !negativa.isEmpty())
                    throw EOpcionBatch(negativa);
            // mkpath also succeeds when the folder already exists, so exporting again into the
            // same folder is not an error here.
            if (!QDir().mkpath(carpeta))
                throw EOpcionBatch(QStringLiteral("No se pudo crear la carpeta \"%1\".").arg(carpeta));
            for (const TRegistroDefinicion& r : elegidas) {
                const QString ruta = QDir(carpeta).filePath(NombreArchivoDefinicion(r));
                TAlmacenDefiniciones::Exportar(r, ruta);
                // --quiet drops the line for each file; the closing total is printed regardless.
                if (!FOpciones.Silencioso)
                    Linea(QStringLiteral("Exportada: %1 (definición %2, %3 campos)")
                              .arg(ruta, Nombre(r))
                              .arg(r.Campos.size()));
            }
            Linea(QStringLiteral("Definiciones exportadas de la empresa %1: %2").arg(empresa).arg(elegidas.size()));
            return sbSinErrores;
        }

        if (o.Accion == QLatin1String("check")) {
            int conHallazgos = 0, errores = 0, avisos = 0;
            const QList<TRegistroDefinicion> elegidas = Elegidas(almacen, empresa, o.Items);
            for (const TRegistroDefinicion& r : elegidas) {
                const QList<THallazgoDefinicion> hallazgos = ChequearDefinicion(DefinicionDeRegistro(r));
                // A definition without findings prints nothing of its own and shows up only in the
                // total of definitions checked.
                if (hallazgos.isEmpty())
                    continue;
                ++conHallazgos;
                Linea(QStringLiteral("Definición %1:").arg(Nombre(r)));
                // The conditional yields one of the two counters itself, not a copy, so the
                // increment lands on errores or on avisos.
                for (const THallazgoDefinicion& h : hallazgos)
                    ++(h.EsError() ? errores : avisos);
                for (const QString& t : TextosHallazgos(hallazgos))
                    Linea(QStringLiteral("  ") + t);
            }
            Linea(QStringLiteral("Definiciones revisadas de la empresa %1: %2; con hallazgos: %3 (%4 errores, %5 avisos)")
                      .arg(empresa)
                      .arg(elegidas.size())
                      .arg(conHallazgos)
                      .arg(errores)
                      .arg(avisos));
            // Warnings count as much as errors here: a single definition with one warning and no
            // errors already gives exit code 1.
            return conHallazgos > 0 ? sbConErrores : sbSinErrores;
        }

        // import: every file or none, in one unit of work.
        QList<QPair<QString, QByteArray>> archivos;
        const QString catalogo = o.Catalogo ? CarpetaCatalogo() : QString();
        for (const QString& nombre : o.Argumentos) {
            if (o.Catalogo) {
                try {
                    archivos.append({QStringLiteral("catálogo %1").arg(nombre), LeerEntradaCatalogo(catalogo, nombre)});
                } catch (const vx::EVxError& e) {
                    // Rethrown as a refusal so that the handler at the end prints the catalogue's
                    // own message and the command ends with exit code 2.
                    throw EOpcionBatch(e.message());
                }
                continue;
            }
            QFile f(nombre);
            if (!f.open(QIODevice::ReadOnly))
                throw EOpcionBatch(QStringLiteral("No se pudo leer \"%1\": %2").arg(nombre, f.errorString()));
            archivos.append({nombre, f.readAll()});
        }
        // LeerOpciones allows --as with exactly one argument, so the first entry is the only one.
        // Its bytes are replaced before the preview, so both the preview and the import see the
        // new code.
        if (o.Como != 0)
            archivos.first().second = DefinicionConCodigo(archivos.first().second, o.Como);
        QList<TVistaImportacion> vistas;
        int rechazadas = 0;
        // Previewing every file first lets one run report all the refusals, where the import loop
        // below stops at the first.
        for (const auto& [nombre, bytes] : std::as_const(archivos))
            vistas.append(almacen.VistaImportacion(bytes, empresa, o.Reemplazar, nombre, o.Estricto));
        // Each preview looked at one file alone; this step takes the list as a whole, to deal with
        // files that repeat a definition. Refusals are counted only after it so that its own are
        // included.
        RechazarRepetidas(vistas);
        for (const TVistaImportacion& v : std::as_const(vistas))
            if (v.Cambio == TCambioImportacion::Rechazada)
                ++rechazadas;
        if (rechazadas == 0) {
            // Entered only when no preview was refused. The unit is committed only if every import
            // is accepted as well; otherwise it leaves its scope without Commit and nothing is
            // kept.
            vx::UnitOfWork trabajo(*FServidor);
            for (qsizetype i = 0; i < vistas.size() && rechazadas == 0; ++i) {
                // The result of the import takes the place of the preview, as an import may still
                // be refused after its preview was accepted. The loop then stops, and the later
                // entries keep their previews for the report.
                vistas[i] =
                    almacen.Importar(archivos.at(i).second, empresa, o.Reemplazar, archivos.at(i).first, o.Estricto);
                if (vistas.at(i).Cambio == TCambioImportacion::Rechazada)
                    ++rechazadas;
            }
            if (rechazadas == 0)
                trabajo.Commit();
        }
        int nuevas = 0, reemplazadas = 0, identicas = 0;
        for (const TVistaImportacion& v : std::as_const(vistas)) {
            // A refused file prints only its reason. It skips the counters and the list of
            // findings below.
            if (v.Cambio == TCambioImportacion::Rechazada) {
                Linea(QStringLiteral("%1: rechazada: %2").arg(v.Origen, v.Motivo));
                continue;
            }
            nuevas += v.Cambio == TCambioImportacion::Nueva ? 1 : 0;
            reemplazadas += v.Cambio == TCambioImportacion::Reemplaza ? 1 : 0;
            identicas += v.Cambio == TCambioImportacion::Identica ? 1 : 0;
            // The text describes the change each file would make, so when another file was refused
            // the line adds that it was not imported. With three files and one refused, the other
            // two carry that note, the closing line says 1 of 3 and the exit code is 1.
            Linea(QStringLiteral("%1: %2: definición %3 \"%4\" de la empresa %5%6")
                      .arg(v.Origen, TextoCambioImportacion(v.Cambio))
                      .arg(v.CodMagn)
                      .arg(v.NomMagn)
                      .arg(v.CodEmpr)
                      .arg(rechazadas > 0 ? QStringLiteral(" (no se importó)") : QString()));
            for (const QString& t : TextosHallazgos(v.Hallazgos))
                Linea(QStringLiteral("  ") + t);
        }
        if (rechazadas > 0) {
            Linea(QStringLiteral("No se importó nada: %1 de %2 archivos rechazados.").arg(rechazadas).arg(vistas.size()));
            return sbConErrores;
        }
        // Reached only after a commit, so the three counters add up to the number of files named.
        Linea(QStringLiteral("Definiciones importadas a la empresa %1: %2 nuevas, %3 reemplazadas, %4 idénticas (sin cambios).")
                  .arg(empresa)
                  .arg(nuevas)
                  .arg(reemplazadas)
                  .arg(identicas));
        return sbSinErrores;
    } catch (const EOpcionBatch& e) {
        Error(e.Mensaje());
    } catch (const std::exception& e) {
        Error(QString::fromUtf8(e.what()));
    }
    // Both handlers end here: a refused option and a failure while working give the same exit code
    // 2, distinct from the 1 of findings or rejected files.
    return sbNoSePudo;
}
