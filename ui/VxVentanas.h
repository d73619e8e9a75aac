#pragma once
// Windows on a clerk's screen: the size a window opens at, and the check that every control
// of a window is inside it and given the room it asks for.

#include <QSize>
#include <QStringList>

class QWidget;

namespace vx {

// The smallest screen every window of the product must work on.
inline constexpr QSize kPantallaMinima(1024, 768);

// pTamano, bounded by the screen the window is on (a real one: the offscreen platform's
// made-up screen bounds nothing).
QSize TamanoEnPantalla(const QWidget& pVentana, QSize pTamano);

// The visible controls of pVentana that lie outside it or that its layout squeezes below
// what they ask for, as "name (class)". The contents of a scrolled area are left out: they
// move under their viewport by design.
QStringList ControlesQueNoCaben(const QWidget& pVentana);

// Lays pVentana out at pTamano (shown, off any screen when offscreen) and checks it; each
// control that does not fit as "title: name (class)". Also names the window when its
// layouts need more than pTamano.
QStringList ComprobarVentana(QWidget& pVentana, QSize pTamano = kPantallaMinima);

} // namespace vx
