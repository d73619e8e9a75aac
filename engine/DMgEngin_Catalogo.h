#pragma once
// The catalogue of ready definitions shipped with the product: one file per definition in the
// format of the definition files (DefinicionAJson), named for what it is ("bcp-haberes"),
// in a folder found without configuration: installed beside the programs
// (<prefix>/share/vexora/catalogo, the programs living in <prefix>/lib/vexora), else the
// system's /usr/share/vexora/catalogo, else the source tree's (a build tree).
// VEXORA_CATALOGO names another folder.

#include <QByteArray>
#include <QList>
#include <QString>

struct TEntradaCatalogo
{
    QString Nombre;     // the file's name without ".json": what --catalog takes
    QString Ruta;
    short CodMagn = 0;
    QString NomMagn;
    QString TipEnti;
    bool Borrador = false;   // its name says it still waits for the bank's word
    QString Motivo;          // not empty: the file does not read as a definition
};

// The folder, absolute; empty when there is none.
QString CarpetaCatalogo();
// Every entry of the folder, by name.
QList<TEntradaCatalogo> LeerCatalogo(const QString& carpeta);
// The bytes of the named entry. vx::EVxError naming the entries there are when it is not one.
QByteArray LeerEntradaCatalogo(const QString& carpeta, const QString& nombre);
// The same definition under another code (COD_MAGN), to import it beside one that has its
// code. Bytes that do not read as a definition come back as they are: the import says why.
QByteArray DefinicionConCodigo(const QByteArray& json, short codMagn);
