#pragma once
// The file-location dialog a run asks through, and the text files a run writes (CP1252,
// CR LF).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

// One run row as the file-location dialog shows it.
struct TUbicacionArchivo
{
    double CodMagn = 0;   // cod_magn
    QString NomMagn;      // nom_magn
    QString DirFisi;      // dir_fisi: the path the file is written to
};

// The file-location dialog ("Ubicación de Archivos"). The main window hands the engine one;
// without it the run asks the UI seam for the dialog "TFrmDirect" (see TUbicacionPorSeam).
class IUbicacionArchivos
{
public:
    virtual ~IUbicacionArchivos() = default;
    // Lets the user change each row's DirFisi. True: OK, rows hold the chosen paths;
    // false: cancelled, the run writes nothing.
    virtual bool UbicarArchivos(QList<TUbicacionArchivo>& filas) = 0;
};

// Asks vx::Ui() for the dialog "TFrmDirect" (caption "Ubicación de Archivos"). The dialog's
// data carries "filas": a list of maps with "cod_magn", "nom_magn", "dir_fisi"; on OK the
// answer may replace "filas" with the chosen paths (rows matched by position).
class TUbicacionPorSeam : public IUbicacionArchivos
{
public:
    bool UbicarArchivos(QList<TUbicacionArchivo>& filas) override;
    static QVariantMap DatosDialogo(const QList<TUbicacionArchivo>& filas);
    static void LeerRespuesta(const QVariantMap& datos, QList<TUbicacionArchivo>& filas);
};

// Where a TArchivoTexto puts its lines: the file at its path, or memory (the definition
// editor's preview writes the same lines and touches no disk). A scratch file (Borrador) is
// a file the run reads back and removes: written like any other, but not synced to disk.
enum class TDestinoTexto { Archivo, Memoria, Borrador };

// A text file of the run bound to a path: written as CP1252 with CR LF line ends (or the
// definition's own, FijarFinDeLinea) through the
// output writer (complete under its final name on Cerrar, or absent), read back line by line.
// Failures raise vx::EVxError with the path in the message. In memory the path only names it:
// the lines are complete on Cerrar (LineasEnMemoria) and dropped by Descartar, as a file is.
class TArchivoTexto
{
public:
    explicit TArchivoTexto(TDestinoTexto destino = TDestinoTexto::Archivo);
    ~TArchivoTexto();
    TArchivoTexto(const TArchivoTexto&) = delete;
    TArchivoTexto& operator=(const TArchivoTexto&) = delete;

    void Asignar(const QString& ruta);   // a suite path ("C:\Vexora\...") or the user's own
    QString Ruta() const { return FRuta; }
    void Reescribir();                   // create or truncate; missing folders are created
    void Reiniciar();                    // open for reading from the start
    void Escribir(const QString& texto); // no line end
    void EscribirLinea(const QString& texto = QString());
    // The line end of the lines written from now on (CR LF unless told) and whether the last
    // line of the file gets one too (true unless told); kept until changed.
    void FijarFinDeLinea(const QString& fin, bool saltoFinal);
    bool LeerLinea(QString& linea);      // false at the end
    bool Abierto() const;
    void Cerrar();                       // completes the file written; harmless when not open
    void Descartar();                    // drops what was written; the earlier file stays
    int LineasEscritas() const;          // lines written since Reescribir
    // In memory: the lines of the last writing completed by Cerrar (CP1252 form, no line ends).
    QStringList LineasEnMemoria() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    QString FRuta;
};
