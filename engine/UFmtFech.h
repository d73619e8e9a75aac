#pragma once
// The date format that queries use to send dates to the database server as text: which
// parts print (day, month, year), in what order, with which two separators. It is kept in
// the local settings file, where TGnLibreUtilidades::FechaServidor reads key "Formato".
// The dialog's choices map to the fields through the plain functions below, so the rules
// hold without widgets.

#include "host/runtime/VxPaths.h"

#include <QString>
#include <QStringList>

// The settings file and its section.
inline const QString kArchivoTextos = vx::suite::TextsFile();
inline const QString kSeccionFormatoFecha = QStringLiteral("FormatoFechaServidor");
inline constexpr int kLongitudSeparador = 5; // at most, as the dialog's text boxes allow

class TFormatoFecha
{
public:
    bool SePuedeArmar = false; // false while the dialog loads its controls
    bool ImprimirDia = true;
    bool ImprimirMes = true;
    bool ImprimirAno = true;
    QString Orden = QStringLiteral("DMA");     // D day, M month, A year
    QString FormatoDia = QStringLiteral("d");  // "d", "dd", "ddd", "dddd"
    QString FormatoMes = QStringLiteral("m");  // "m", "mm", "mmm", "mmmm"
    QString FormatoAno = QStringLiteral("yy"); // "yy", "yyyy"
    QString PrimerSeparador = QStringLiteral("/");
    QString SegundoSeparador = QStringLiteral("/");
    QString Formato;

    // Rebuilds Formato from the other fields; does nothing while SePuedeArmar is false.
    // Separators stand only between printed parts, always the first one not yet used.
    void ArmarFormato();

    // Reads every field but Formato from the settings file; a missing file, section or key
    // gives its default, and a value the dialog cannot show gives the default too.
    void Leer();
    // Writes every field, Formato included (the file is created when missing).
    void Escribir() const;

    // Today's date (vx::Date()) written with Formato; empty when Formato is empty.
    QString Ejemplo() const;
};

// The six orders, in the order the dialog lists them.
QStringList OrdenesFecha();

// Day and month choices: entry 0..3 from the format's length 1..4, and back.
int IndiceFormatoParte(const QString& formato);
QString FormatoDiaDeIndice(int indice);
QString FormatoMesDeIndice(int indice);

// Year choice: "yy" is entry 0, "yyyy" entry 1.
int IndiceFormatoAno(const QString& formato);
QString FormatoAnoDeIndice(int indice);

// Separator choice: "Ninguno", "Slash", "Guión", "Otro" (the typed text, less any line end,
// which the settings file could not keep).
enum TEleccionSeparador { esNinguno = 0, esSlash = 1, esGuion = 2, esOtro = 3 };
QStringList EleccionesSeparador();
TEleccionSeparador EleccionDeSeparador(const QString& separador);
QString SeparadorDeEleccion(int eleccion, const QString& textoOtro);

// Date picture text for a literal: enclosed in double quotes (a double quote inside goes in
// single quotes, so it cannot end the literal early).
QString TextoLiteralFecha(const QString& texto);
