#pragma once
// Splitting an employee's surnames text into the first and the second surname.
//
// Words are separated by double spaces when the text holds one (a compound surname keeps
// single spaces inside it), else by single spaces; the choice is made again on what is
// left after every word taken. A first word that is a particle (DE, DEL, LA, LAS, A, Y,
// LOS, LO) pulls the following particles and the next word into the first surname; a
// particle closing a double-space group moves to the second surname. Particles are
// matched upper-cased; the parts keep the input's case.

#include <QString>

// Mode 1: the trimmed, upper-cased text is one of the particles. Mode 2, for a text with a
// space: the text holds a particle followed by a space anywhere, also at the end of a
// longer word ("GARCIA LOPEZ" holds "A ").
bool EsParticula(const QString& pStTexto, qint16 pSmModo);

// Part 1 the first surname, part 2 the second; both trimmed.
QString SepararApellido(const QString& pStApellidos, qint16 pSmParte);
