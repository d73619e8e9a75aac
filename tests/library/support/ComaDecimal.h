#pragma once
// The machine's settings with a decimal comma and a thousands point, as on many desks.

#include "runtime/VxRuntime.h"

inline vx::TFormatSettings ConComaDecimal()
{
    vx::TFormatSettings fs = vx::FormatSettings();
    fs.DecimalSeparator = QLatin1Char(',');
    fs.ThousandSeparator = QLatin1Char('.');
    return fs;
}
