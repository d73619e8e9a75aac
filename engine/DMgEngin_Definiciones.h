#pragma once
// Definitions as stored rows and as files: every column of a definition's NM_CABAN row and of
// its NM_DEBAN rows (also those the run does not read), read, saved, deleted and copied over
// the application server, and written to and read from a JSON file of one definition.
// Saving is one unit of work and refuses to overwrite a change someone else made since the
// caller loaded the definition (the rows carry no version of their own: the stored rows are
// compared with the loaded ones inside the transaction).

#include "engine/DMgEngin_Chequeo.h"
#include "engine/DMgEngin_Definicion.h"
#include "runtime/VxError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace vx {
class TAppServer;
}

// A column of NM_CABAN or NM_DEBAN as the schema declares it.
enum class TTipoColumna { Corto, Entero, Texto };   // SMALLINT, INTEGER, VARCHAR(n)
struct TColumnaDefinicion
{
    QString Nombre;
    TTipoColumna Tipo = TTipoColumna::Texto;
    int Longitud = 0;        // characters of a text column
    bool Requerida = false;  // NOT NULL
    bool Ampliada = false;   // added after the first files: a file without it reads NULL
};
// In the schema's column order.
const QList<TColumnaDefinicion>& ColumnasCabecera();
const QList<TColumnaDefinicion>& ColumnasCampo();

// A definition with all its columns: names upper-case as in the schema, a null QVariant for
// NULL, integers as qlonglong and texts as QString once read or validated.
struct TRegistroDefinicion
{
    QVariantMap Cabecera;
    QList<QVariantMap> Campos;   // ORD_REGI, then ORD_CAMP

    short CodEmpr() const;
    short CodMagn() const;
    QString NomMagn() const;
    // Sets COD_EMPR and COD_MAGN on the header and on every field row.
    void AsignarClave(short codEmpr, short codMagn);
};
// Same columns with the same values (integers and texts compared as such, NULL apart from "").
bool MismosDatos(const TRegistroDefinicion& a, const TRegistroDefinicion& b);

// The value the run works from, read as the run reads the stored rows.
TDefinicionMagnetico DefinicionDeRegistro(const TRegistroDefinicion& registro);
// Every value against the schema: unknown or missing columns, wrong types, texts too long,
// NULL in a required column, a field row of another definition, two rows with one key.
// Empty when it fits. Values are normalised in place (integers as qlonglong, texts as QString).
QStringList ValidarRegistro(TRegistroDefinicion& registro);

// A definition refused: the reason is the message.
class EDefinicionRechazada : public vx::EVxError
{
public:
    using vx::EVxError::EVxError;
};

// The JSON file of one definition.
inline constexpr int kVersionArchivoDefinicion = 1;
QByteArray DefinicionAJson(const TRegistroDefinicion& registro);
// EDefinicionRechazada: not JSON, another format or version, or values that do not fit the
// schema (ValidarRegistro).
TRegistroDefinicion DefinicionDeJson(const QByteArray& json);
// "definicion_<empresa>_<codigo>.json": a name made of numbers only.
QString NombreArchivoDefinicion(const TRegistroDefinicion& registro);

// What importing a file would do.
enum class TCambioImportacion { Nueva, Reemplaza, Identica, Rechazada };
QString TextoCambioImportacion(TCambioImportacion cambio);   // "nueva", "reemplaza", ...
struct TVistaImportacion
{
    QString Origen;                        // the file, as the caller named it
    TCambioImportacion Cambio = TCambioImportacion::Rechazada;
    QString Motivo;                        // why it is refused
    short CodEmpr = 0;                     // the destination
    short CodMagn = 0;
    QString NomMagn;
    QList<THallazgoDefinicion> Hallazgos;  // of the definition in the file
    TRegistroDefinicion Registro;          // as it would be saved (destination company)
    std::optional<TRegistroDefinicion> Guardada;   // the stored one it would replace
};

class TAlmacenDefiniciones
{
public:
    explicit TAlmacenDefiniciones(vx::TAppServer& servidor);

    // Every definition of a company, by COD_MAGN: one query for the headers, one for the rows.
    QList<TRegistroDefinicion> LeerEmpresa(short codEmpr) const;
    std::optional<TRegistroDefinicion> Leer(short codEmpr, short codMagn) const;
    bool ExisteEmpresa(short codEmpr) const;

    // Header and every field row in one unit of work. `cargada`: the definition as the caller
    // loaded it (none: a new one, refused when the code exists). EDefinicionRechazada when the
    // values do not fit the schema, ChequearDefinicion finds errors, or the stored rows are no
    // longer the loaded ones; the database is then unchanged.
    void Guardar(TRegistroDefinicion definicion, const std::optional<TRegistroDefinicion>& cargada);
    // The header and its field rows; refused when the stored rows differ from `cargada`.
    void Borrar(const TRegistroDefinicion& cargada);
    // A copy under a new code, in the same or another company; refused when that code exists.
    TRegistroDefinicion Copiar(const TRegistroDefinicion& origen, short empresaDestino, short codigoDestino);

    // The JSON file through the output writer: complete under its name or absent.
    static void Exportar(const TRegistroDefinicion& registro, const QString& ruta);
    // What importing would do into a company (the file's own company is replaced by it). A
    // definition the checks find errors in is imported with its findings, as export wrote
    // it; `estricto` refuses it instead.
    TVistaImportacion VistaImportacion(const QByteArray& json, short empresaDestino, bool reemplazar,
                                       const QString& origen = QString(), bool estricto = false) const;
    // Imports what the view allows: a new one is saved, a replaced one saved over the stored
    // rows seen by the view, an identical one left alone. Returns the view (Rechazada: nothing
    // written; a database failure is a Spanish reason too).
    TVistaImportacion Importar(const QByteArray& json, short empresaDestino, bool reemplazar,
                               const QString& origen = QString(), bool estricto = false);

private:
    void GuardarFilas(TRegistroDefinicion definicion, const std::optional<TRegistroDefinicion>& cargada,
                      bool exigirChequeo);

    vx::TAppServer& FServidor;
};

// Views of one import that bring the same definition are all refused, whatever else they
// say: whichever went in last would silently win.
void RechazarRepetidas(QList<TVistaImportacion>& vistas);
