#pragma once
// What the preparation and the painting share: texts are laid out on one fixed-resolution
// device, so what was measured is what is drawn, on any printer, PDF or picture.

#include "report/VxReporte.h"

#include <QFont>
#include <QTextDocument>

namespace vx::rpt::detail {

constexpr double kDpi = 600.0;
// Room between a memo's edge and its text.
constexpr double kRellenoHMm = 0.5;
constexpr double kRellenoVMm = 0.3;

inline double MmAPx(double mm) { return mm * kDpi / 25.4; }
inline double PxAMm(double px) { return px * 25.4 / kDpi; }

// The device every text is measured on.
QPaintDevice* Referencia();
QFont Fuente(const QString& familia, double puntos, bool negrita, bool cursiva);
// The memo text laid out at `anchoMm` (the memo's width, padding excluded).
void Componer(QTextDocument& documento, const QString& texto, bool html, const QFont& fuente,
              Qt::Alignment alineacion, double anchoMm);
// Height of the laid-out text, in millimetres.
double AltoMm(const QTextDocument& documento);

} // namespace vx::rpt::detail
