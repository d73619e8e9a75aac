// Splitting surnames and recognising particles.
#include "engine/DMgEngin_Apellidos.h"

#include <gtest/gtest.h>

TEST(SepararApellido, FirstAndSecondSurname)
{
    struct Caso
    {
        const char* nombre;
        QString apellidos;
        QString primero, segundo;
    };
    const Caso casos[] = {
        {"two plain surnames", "PEREZ GARCIA", "PEREZ", "GARCIA"},
        {"particles join the next word", "DE LA CRUZ MENDOZA", "DE LA CRUZ", "MENDOZA"},
        {"one particle", "DEL RIO LOPEZ", "DEL RIO", "LOPEZ"},
        {"double space between surnames", "DE LA CRUZ  MENDOZA", "DE LA CRUZ", "MENDOZA"},
        {"particle ending a group moves to the second", "LOPEZ DE  LA VEGA", "LOPEZ",
         "DE LA VEGA"},
        {"compound first surname kept by a double space", "SAN MARTIN  RUIZ", "SAN MARTIN",
         "RUIZ"},
        {"particles ending a longer group move with it", "MARIA DE LA  TORRE", "MARIA",
         "DE LA TORRE"},
        // The particle test on a group looks at text, not words: "ROSA " holds "A ".
        {"group tail with a word ending in A moves too", "PEREZ ROSA LUNA  DIAZ", "PEREZ",
         "ROSA LUNA DIAZ"},
        {"only particles", "DE LA", "DE LA", ""},
        {"one word", "QUISPE", "QUISPE", ""},
        {"empty text", "", "", ""},
        {"blanks around are trimmed", "  PEREZ GARCIA  ", "PEREZ", "GARCIA"},
        {"three words leave two in the second", "ROJAS DIAZ VEGA", "ROJAS", "DIAZ VEGA"},
        {"lower case keeps its case", "de la cruz mendoza", "de la cruz", "mendoza"},
        {"mixed case particle", "Del Rio Lopez", "Del Rio", "Lopez"},
        {"letters with accents", u"NÚÑEZ DEL ÁGUILA"_qs, u"NÚÑEZ"_qs, u"DEL ÁGUILA"_qs},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(SepararApellido(c.apellidos, 1), c.primero) << c.nombre;
        EXPECT_EQ(SepararApellido(c.apellidos, 2), c.segundo) << c.nombre;
    }
}

TEST(EsParticula, WholeWordOrParticleFollowedByABlank)
{
    struct Caso
    {
        const char* nombre;
        QString texto;
        int modo;
        bool esperado;
    };
    const Caso casos[] = {
        {"particle", "DE", 1, true},
        {"last of the list", "LO", 1, true},
        {"lower case, blanks around", "  las ", 1, true},
        {"surname", "PEREZ", 1, false},
        {"empty", "", 2, false},
        {"mode 1 wants the whole text", "DE LA", 1, false},
        {"mode 2 without a blank is a whole-word test", "DE", 2, true},
        {"mode 2 without a blank, not a particle", "DELGADO", 2, false},
        {"mode 2 finds a particle and a blank", "DE LA", 2, true},
        {"mode 2 matches the end of a longer word", "GARCIA LOPEZ", 2, true},
        {"mode 2 without any particle before a blank", "RUIZ SOTO", 2, false},
        {"particle at the very end has no blank after it", "PEREZ DE", 2, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(EsParticula(c.texto, static_cast<qint16>(c.modo)), c.esperado) << c.nombre;
}
