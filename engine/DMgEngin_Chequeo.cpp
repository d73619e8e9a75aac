#include "engine/DMgEngin_Chequeo.h"

#include "engine/DMgEngin_Registro.h"
#include "runtime/VxRuntime.h"

namespace {

using TGravedad = THallazgoDefinicion::TGravedad;

// Which checks a run says in its own words already.
enum class TAsunto { Otro, RegistrosPorLinea, DetalleAusente };

struct THallazgoInterno
{
    THallazgoDefinicion Hallazgo;
    TAsunto Asunto = TAsunto::Otro;
};

class TChequeo
{
public:
    explicit TChequeo(const TDefinicionMagnetico& d) : D(d) {}

    QList<THallazgoInterno> Hallazgos;

    void Cabecera(TGravedad g, const QString& texto, TAsunto asunto = TAsunto::Otro)
    {
        Hallazgos.append({{g, 0, 0, QStringLiteral("Cabecera: ") + texto}, asunto});
    }
    void Grupo(TGravedad g, short grupo, const QString& texto, TAsunto asunto = TAsunto::Otro)
    {
        Hallazgos.append({{g, grupo, 0, QStringLiteral("Registro %1: ").arg(grupo) + texto}, asunto});
    }
    void Campo(TGravedad g, const TCampoMagnetico& c, const QString& texto)
    {
        Hallazgos.append(
            {{g, c.OrdRegi, c.OrdCamp, QStringLiteral("Registro %1, campo %2: ").arg(c.OrdRegi).arg(c.OrdCamp) + texto},
             TAsunto::Otro});
    }

    void Ejecutar()
    {
        ChequearCabecera();
        for (const TGrupoMagnetico& g : D.Grupos)
            ChequearGrupo(g);
    }

private:
    const TDefinicionMagnetico& D;

    bool UsaFecha() const
    {
        for (const TGrupoMagnetico& g : D.Grupos)
            for (const TCampoMagnetico& c : g.Campos)
                if (c.TipInfo == QLatin1String("FP") || c.TipInfo == QLatin1String("FA"))
                    return true;
        return false;
    }

    void ChequearCabecera()
    {
        if (D.RegLine < 1)
            Cabecera(TGravedad::Error,
                     QStringLiteral("tiene %1 registros por línea (REG_LINE); debe tener al menos 1.").arg(D.RegLine),
                     TAsunto::RegistrosPorLinea);

        const TGrupoMagnetico* detalle = D.Grupo(D.RegRepi);
        if (!detalle)
            Cabecera(TGravedad::Error,
                     QStringLiteral("el registro de detalle (REG_REPI) %1 no existe; ningún empleado llegaría al archivo.")
                         .arg(D.RegRepi),
                     TAsunto::DetalleAusente);
        else if (detalle->Campos.isEmpty())
            Grupo(TGravedad::Error, D.RegRepi,
                  QStringLiteral("es el registro de detalle (REG_REPI) y no tiene campos; ningún empleado llegaría al archivo."),
                  TAsunto::DetalleAusente);

        const QString nombre = D.NomFisi.trimmed();
        if (nombre.isEmpty())
            Cabecera(TGravedad::Error, QStringLiteral("falta el nombre del archivo (NOM_FISI)."));
        else if (vx::HasControlCharacter(nombre))
            Cabecera(TGravedad::Error,
                     QStringLiteral("el nombre del archivo (NOM_FISI) \"%1\" lleva un carácter de control; "
                                    "el archivo no se podría escribir con ese nombre.")
                         .arg(vx::EscapeControls(nombre)));
        else if (!vx::StoredFileNameFault(nombre).isEmpty())
            Cabecera(TGravedad::Error,
                     QStringLiteral("el nombre del archivo (NOM_FISI) \"%1\" lleva una ruta; debe ser solo un nombre, "
                                    "sin \"/\", \"\\\" ni \"..\".")
                         .arg(nombre));

        ChequearOpcionesAmpliadas();

        // The formatter itself on two dates that differ in every part: the same text for both
        // means the pattern writes no part of a date.
        const QString uno = FormatearFechaDefinicion(D.FmtFech, vx::EncodeDate(2001, 2, 3));
        const QString otro = FormatearFechaDefinicion(D.FmtFech, vx::EncodeDate(2012, 11, 24));
        if (uno.isEmpty() || uno == otro) {
            // Only the FP and FA fields write it.
            const TGravedad g = UsaFecha() ? TGravedad::Error : TGravedad::Aviso;
            Cabecera(g, uno.isEmpty()
                            ? QStringLiteral("el formato de fecha (FMT_FECH) \"%1\" no escribe nada.").arg(D.FmtFech)
                            : QStringLiteral("el formato de fecha (FMT_FECH) \"%1\" no escribe ninguna parte de la fecha.")
                                  .arg(D.FmtFech));
        }
    }

    // A letter column whose value must be one of a few; empty is always its default.
    void Opcion(const QString& valor, const char* columna, const QStringList& validas, const QString& que)
    {
        const QString v = valor.trimmed();
        if (!v.isEmpty() && !validas.contains(v))
            Cabecera(TGravedad::Error, QStringLiteral("%1 (%2) \"%3\" no existe; vale %4.")
                                           .arg(que, QString::fromLatin1(columna), v,
                                                validas.join(QStringLiteral(", "))));
    }

    // By the stored code: a row being edited may not have its type worked out yet.
    bool Usa(TTipoInformacion tipo) const
    {
        for (const TGrupoMagnetico& g : D.Grupos)
            for (const TCampoMagnetico& c : g.Campos)
                if (TipoInformacionDe(c.TipInfo) == tipo)
                    return true;
        return false;
    }

    void ChequearOpcionesAmpliadas()
    {
        using T = TTipoInformacion;
        Opcion(D.FinLine, "FIN_LINE", {QStringLiteral("CRLF"), QStringLiteral("LF")}, QStringLiteral("el fin de línea"));
        Opcion(D.FinUlti, "FIN_ULTI", {QStringLiteral("S"), QStringLiteral("N")},
               QStringLiteral("el fin de línea de la última línea"));
        Opcion(D.RedImpo, "RED_IMPO", {QStringLiteral("R"), QStringLiteral("T")},
               QStringLiteral("el ajuste de los importes"));
        Opcion(D.MonCarg, "MON_CARG", {QStringLiteral("PEN"), QStringLiteral("USD")},
               QStringLiteral("la moneda de la cuenta de cargo"));
        Opcion(D.ClaCarg, "CLA_CARG",
               {QStringLiteral("CORRIENTE"), QStringLiteral("AHORROS"), QStringLiteral("MAESTRA"),
                QStringLiteral("INTERBANC")},
               QStringLiteral("el tipo de la cuenta de cargo"));
        // A definition from the catalogue comes without the company's account: it is kept,
        // and its file cannot be written until the account is there.
        const bool cuentaVacia = D.CtaCarg.trimmed().isEmpty();
        if ((Usa(T::tiCG) || Usa(T::tiTK)) && cuentaVacia)
            Cabecera(TGravedad::Aviso, QStringLiteral("falta la cuenta de cargo de la empresa (CTA_CARG); el archivo no se "
                                                      "podrá generar hasta completarla."));
        else if (Usa(T::tiTK)) {
            qint64 parte = 0;
            if (!ParteTotalControl(D.CtaCarg, D.ClaCarg, parte))
                Cabecera(TGravedad::Error,
                         QStringLiteral("el total de control (TK) suma la cuenta de cargo (CTA_CARG), que debe ser solo "
                                        "de dígitos; tiene \"%1\".")
                             .arg(D.CtaCarg.trimmed()));
        }
        if ((Usa(T::tiTM) || Usa(T::tiMG)) && D.StrMoso.trimmed().isEmpty() &&
            D.StrModo.trimmed().isEmpty())
            Cabecera(TGravedad::Aviso, QStringLiteral("un campo escribe el texto de una moneda (TM o MG) y no hay texto "
                                                      "para PEN (STR_MOSO) ni para USD (STR_MODO); el campo queda "
                                                      "solo con relleno."));
    }

    TRolGrupo Rol(const TGrupoMagnetico& g) const
    {
        if (g.OrdRegi == D.RegRepi)
            return TRolGrupo::rgDetalle;
        if (g.GenInte == QLatin1String("S"))
            return TRolGrupo::rgExtraEmpleado;
        return g.OrdRegi < D.RegRepi ? TRolGrupo::rgCabecera : TRolGrupo::rgTotales;
    }

    void ChequearGrupo(const TGrupoMagnetico& g)
    {
        const TRolGrupo rol = Rol(g);
        const bool hayDetalle = D.Grupo(D.RegRepi) != nullptr;
        const bool fijo = !D.EsDelimitado();
        const TCampoMagnetico* anterior = nullptr;   // the last field with a width
        for (const TCampoMagnetico& c : g.Campos) {
            const bool conocido = TipoInformacionDe(c.TipInfo) != TTipoInformacion::tiOtro;
            if (!conocido)
                Campo(TGravedad::Error, c,
                      QStringLiteral("el código de valor (TIP_INFO) \"%1\" no existe; el campo se llena solo con el "
                                     "carácter de relleno.")
                          .arg(c.TipInfo));
            // Without the detail group no group's role is what its author meant: that one
            // finding says it.
            if (conocido && hayDetalle && (rol == TRolGrupo::rgCabecera || rol == TRolGrupo::rgTotales)) {
                for (const TEntradaCatalogoTipInfo& e : CatalogoTipInfo())
                    if (c.TipInfo == QLatin1String(e.Codigo) && e.PorEmpleado)
                        Campo(TGravedad::Error, c,
                              QStringLiteral("el código \"%1\" (%2) es de cada empleado y este es un registro de %3; "
                                             "ahí no tiene valor.")
                                  .arg(c.TipInfo, QString::fromUtf8(e.Descripcion),
                                       rol == TRolGrupo::rgCabecera ? QStringLiteral("cabecera")
                                                                    : QStringLiteral("totales")));
            }
            if (!fijo)
                continue;
            if (c.PosFina < c.PosInic) {
                Campo(TGravedad::Error, c,
                      QStringLiteral("la posición final (POS_FINA) %1 es anterior a la inicial (POS_INIC) %2; el campo "
                                     "no escribe nada.")
                          .arg(c.PosFina)
                          .arg(c.PosInic));
                continue;
            }
            const int esperada = anterior ? anterior->PosFina + 1 : 1;
            if (anterior && c.PosInic < esperada)
                Campo(TGravedad::Error, c,
                      QStringLiteral("las posiciones %1 a %2 se superponen con las del campo %3 (%4 a %5).")
                          .arg(c.PosInic)
                          .arg(c.PosFina)
                          .arg(anterior->OrdCamp)
                          .arg(anterior->PosInic)
                          .arg(anterior->PosFina));
            else if (c.PosInic > esperada)
                // The fields are written one after the other: the gap does not reach the file.
                Campo(TGravedad::Aviso, c,
                      QStringLiteral("las posiciones %1 a %2, antes de este campo, no son de ningún campo; el archivo "
                                     "no las deja en blanco, escribe este campo desde la posición %1.")
                          .arg(esperada)
                          .arg(c.PosInic - 1));
            anterior = &c;
        }
    }
};

QList<THallazgoInterno> Chequear(const TDefinicionMagnetico& d)
{
    TChequeo chequeo(d);
    chequeo.Ejecutar();
    return chequeo.Hallazgos;
}

} // namespace

QList<THallazgoDefinicion> ChequearDefinicion(const TDefinicionMagnetico& definicion)
{
    QList<THallazgoDefinicion> hallazgos;
    for (const THallazgoInterno& h : Chequear(definicion))
        hallazgos.append(h.Hallazgo);
    return hallazgos;
}

bool HayErrores(const QList<THallazgoDefinicion>& hallazgos)
{
    for (const THallazgoDefinicion& h : hallazgos)
        if (h.EsError())
            return true;
    return false;
}

QStringList TextosHallazgos(const QList<THallazgoDefinicion>& hallazgos)
{
    QStringList textos;
    for (const THallazgoDefinicion& h : hallazgos)
        textos << (h.EsError() ? QStringLiteral("Error: ") : QStringLiteral("Aviso: ")) + h.Mensaje;
    return textos;
}

QStringList AvisosDeCorrida(const TDefinicionMagnetico& definicion)
{
    QStringList avisos;
    for (const THallazgoInterno& h : Chequear(definicion))
        if (h.Asunto == TAsunto::Otro)
            avisos << h.Hallazgo.Mensaje;
    return avisos;
}
