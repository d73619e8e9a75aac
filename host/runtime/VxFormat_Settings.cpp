#include "VxFormat.h"

namespace vx {

TFormatSettings TFormatSettings::Peru()
{
    TFormatSettings fs;
    fs.LongMonthNames = {QStringLiteral("enero"),   QStringLiteral("febrero"),
                         QStringLiteral("marzo"),   QStringLiteral("abril"),
                         QStringLiteral("mayo"),    QStringLiteral("junio"),
                         QStringLiteral("julio"),   QStringLiteral("agosto"),
                         QStringLiteral("septiembre"), QStringLiteral("octubre"),
                         QStringLiteral("noviembre"), QStringLiteral("diciembre")};
    fs.ShortMonthNames = {QStringLiteral("ene"), QStringLiteral("feb"), QStringLiteral("mar"),
                          QStringLiteral("abr"), QStringLiteral("may"), QStringLiteral("jun"),
                          QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("sep"),
                          QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dic")};
    fs.LongDayNames = {QStringLiteral("domingo"), QStringLiteral("lunes"),
                       QStringLiteral("martes"),  QStringLiteral("miércoles"),
                       QStringLiteral("jueves"),  QStringLiteral("viernes"),
                       QStringLiteral("sábado")};
    fs.ShortDayNames = {QStringLiteral("dom"), QStringLiteral("lun"), QStringLiteral("mar"),
                        QStringLiteral("mié"), QStringLiteral("jue"), QStringLiteral("vie"),
                        QStringLiteral("sáb")};
    return fs;
}

TFormatSettings& FormatSettings()
{
    static TFormatSettings settings = TFormatSettings::Peru();
    return settings;
}

ScopedFormatSettings::ScopedFormatSettings(const TFormatSettings& settings)
    : m_saved(FormatSettings())
{
    FormatSettings() = settings;
}

ScopedFormatSettings::~ScopedFormatSettings()
{
    FormatSettings() = m_saved;
}

} // namespace vx
