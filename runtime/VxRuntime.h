#pragma once
// The module's run-time library: dates as TDateTime, the suite's picture formats, machine
// format settings, strict conversions, fixed work paths, CP1252 text files and INI files.
// Everything here links Qt Core only.

#include "VxError.h"
#include "VxDateTime.h"
#include "VxFormat.h"
#include "VxPaths.h"
#include "VxTextFile.h"
#include "VxIniFile.h"
