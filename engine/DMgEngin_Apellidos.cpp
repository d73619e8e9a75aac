#include "engine/DMgEngin_Apellidos.h"

#include <array>

namespace {

struct Particula
{
    QString palabra;
    QString seguidaDeBlanco;
};

// In the order they are tried.
const std::array<Particula, 8>& Particulas()
{
    static const std::array<Particula, 8> particulas = [] {
        const char* palabras[] = {"DE", "DEL", "LA", "LAS", "A", "Y", "LOS", "LO"};
        std::array<Particula, 8> lista;
        for (std::size_t i = 0; i < lista.size(); ++i) {
            lista[i].palabra = QString::fromLatin1(palabras[i]);
            lista[i].seguidaDeBlanco = lista[i].palabra + QLatin1Char(' ');
        }
        return lista;
    }();
    return particulas;
}

QString Separador(const QString& texto)
{
    static const QString doble = QStringLiteral("  ");
    static const QString simple = QStringLiteral(" ");
    return texto.contains(doble) ? doble : simple;
}

} // namespace

bool EsParticula(const QString& pStTexto, qint16 pSmModo)
{
    const QString u = pStTexto.trimmed().toUpper();
    const bool palabraEntera = !u.contains(QLatin1Char(' ')) || pSmModo == 1;
    for (const Particula& particula : Particulas()) {
        if (palabraEntera ? u == particula.palabra : u.contains(particula.seguidaDeBlanco))
            return true;
    }
    return false;
}

QString SepararApellido(const QString& pStApellidos, qint16 pSmParte)
{
    QString resto = pStApellidos.trimmed();
    QString separador = Separador(resto);
    if (!resto.contains(separador))
        return pSmParte == 1 ? resto : QString();

    QString primero;
    QString palabra;
    do {
        const qsizetype posicion = resto.indexOf(separador);
        if (posicion >= 0) {
            palabra = resto.left(posicion);
            // Only the separator's first blank goes: with double spaces one stays in front.
            resto.remove(0, posicion + 1);
        } else {
            palabra.clear();
        }

        if (palabra.isEmpty()) {
            primero += QLatin1Char(' ') + resto;
            resto.clear();
        } else {
            const QString colaDePalabra = SepararApellido(palabra, 2);
            if (EsParticula(colaDePalabra, 2)) {
                // A group ending in particles: they belong to the next surname.
                resto = colaDePalabra + resto;
                primero += QLatin1Char(' ') + SepararApellido(palabra, 1);
            } else {
                primero += QLatin1Char(' ') + palabra;
            }
        }
        resto = resto.trimmed();
        separador = Separador(resto);
    } while (EsParticula(palabra, 1));

    return (pSmParte == 2 ? resto : primero).trimmed();
}
