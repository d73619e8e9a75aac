#pragma once
// The host side of the module's C interface: opening the module file, the load with a
// session, finding the returned window, the frame that holds it, and the unload.

#include "module/DEzOzore.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

class QMainWindow;
class QWidget;

namespace vx::host {

struct TSesion
{
    QString protocolo;
    QString alias;
    QString servidor;
    QString usuario;
    QString password;
    QString empresa;
    QString parametros;
    QString versionFecha;
};

// A failure of the module file or of one of its entry points (Spanish text).
class EModulo : public std::runtime_error
{
public:
    explicit EModulo(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}
};

class TModuloCargado
{
public:
    TModuloCargado() = default;
    // Unloads when still loaded. The file itself stays mapped until the process ends: Qt
    // keeps type data of a library whose windows it has shown.
    ~TModuloCargado();
    TModuloCargado(const TModuloCargado&) = delete;
    TModuloCargado& operator=(const TModuloCargado&) = delete;

    static QString RutaJuntoAlPrograma();

    void Abrir(const QString& ruta);
    // VOpLoadDllW; the window its handle names (EModulo with the module's error text).
    QWidget* Cargar(const TSesion& sesion);
    void CambiarTamano(int ancho, int alto);
    void Descargar();
    // Before Cargar: the module answers its own message boxes and dialogs with their
    // defaults instead of showing them (a session nobody sits at).
    void SinVentanas();

private:
    void* Simbolo(const char* nombre) const;
    QString UltimoError() const;

    void* m_biblioteca = nullptr;
    bool m_cargado = false;
    TVOpLoadDll m_cargar = nullptr;
    TVOpUnLoadDll m_descargar = nullptr;
    TCambiarTamano m_cambiarTamano = nullptr;
    TVxLastError m_ultimoError = nullptr;
};

// Puts the module's window into the frame, sizes the frame to show every control (within
// the screen) and forwards the frame's resizes to the module.
void Enmarcar(QMainWindow& marco, QWidget* ventana, TModuloCargado& modulo);

// The controls of the shown frame that a person could not see whole: outside the frame,
// or given less than their size hint ("name (class)").
QStringList ControlesQueNoCaben(const QMainWindow& marco);
// The self-check of --comprobar: prints the frame's title, the company its window shows,
// its size and the controls that do not fit; with a folder, leaves ventana.png there.
// 0 when every control fits, 1 otherwise.
int Comprobar(QMainWindow& marco, const QString& carpetaImagenes);

// The database address that an alias names: key Base of its section in
// "C:\Vexora\Version\Conexiones.ini" (empty when it has none).
QString DireccionDelAlias(const QString& alias);
// The text with every occurrence of exactly this address (as written, and with a suite
// path mapped) replaced by a form whose password, in the user info or in a "password"
// parameter, is "****". Nothing else in the text is touched.
QString OcultarDireccion(const QString& texto, const QString& direccion);

// The company the loaded window shows: the code of its company list's current entry
// ("code - name"); empty when it shows none.
QString EmpresaMostrada(QWidget* ventana);
// A company code as the window lists it: a whole number without leading zeros; any other
// text as it is.
QString CodigoEmpresa(const QString& texto);

} // namespace vx::host
