#pragma once
// The definition editor's preview: the lines a definition writes, as edited and not saved,
// for the first employees of a period. It is a generation of the engine itself (payment
// source, formatter, copy of the employee records, REG_LINE side by side) with both of its
// text files in memory: nothing reaches the work folder, and no listing, control rows, run
// rows or session error log are written or changed.

#include "engine/DMgEngin.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Where one field of the definition lies on a preview line.
struct TTramoVistaPrevia
{
    short OrdRegi = 0;
    short OrdCamp = 0;
    int Inicio = 0;    // first column, from 0
    int Largo = 0;     // 0: the field wrote nothing on this line
};

struct TLineaVistaPrevia
{
    QString Texto;                       // as in the file (CP1252 form), no line end
    short OrdRegi = 0;                   // the group of its first record
    // Its fields, left to right; empty when they cannot be told apart (a delimited file
    // without separator, a fixed-width record whose length is not its fields' widths).
    QList<TTramoVistaPrevia> Tramos;
};

struct TVistaPrevia
{
    QList<TLineaVistaPrevia> Lineas;
    QStringList Errores;       // what the generation logged (failed employees, a failed line)
    QString Mensaje;           // why no line could be made; empty when the file was made
    int Empleados = 0;         // employees whose records are shown
    int Seleccionados = 0;     // employees of the selection looked at
    bool Recortada = false;    // the selection had more employees than the preview takes
    bool Ocupado = false;      // the engine was in a run: nothing was made, ask again later
    QString FinLinea = QStringLiteral("\r\n");   // the definition's line end
    bool SaltoFinal = true;                       // and whether the last line gets it

    QStringList Textos() const;
    // The bytes the file would hold: CP1252, the lines ended as the definition ends them.
    QByteArray Bytes() const;
    // The field under a column of a line; nullptr when none is there.
    const TTramoVistaPrevia* TramoEn(int linea, int columna) const;
};

// The preview of pDefinicion (its company is the request's) for the request's period,
// payroll types, data source and selection (pPedido.Salidas is not read; a request without
// Tipo takes the one the definition's entity type implies). At most pInMaxEmpleados
// employees go into it (0 or less: every one), so totals records add up those employees.
// Never throws: a preview that cannot be made says why in Mensaje. While the engine runs a
// request (a window's event loop turns during a run) it makes nothing and says Ocupado.
TVistaPrevia VistaPreviaDefinicion(TDtmMgEngine& pEngine, const TDefinicionMagnetico& pDefinicion,
                                   const TPedidoCorrida& pPedido, int pInMaxEmpleados);

// The kind of run that a definition's entity type belongs to: "BAN" for BAN and COR, "AFC",
// "AFP"; empty for any other.
QString TipoCorridaDeEntidad(const QString& pStTipEnti);

// The definition as the formatter reads it from the database: groups by ascending ORD_REGI,
// fields by ascending ORD_CAMP, each field's value code resolved, each group's GEN_INTE the
// one of its first field, roles set.
TDefinicionMagnetico DefinicionOrdenada(const TDefinicionMagnetico& pDefinicion);

// Where the fields of one record of a group lie in its text, shifted by pInDesde columns.
QList<TTramoVistaPrevia> TramosRegistro(const TDefinicionMagnetico& pDefinicion, const TGrupoMagnetico& pGrupo,
                                        const QString& pStRegistro, int pInDesde = 0);
