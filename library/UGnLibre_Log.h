#pragma once
// Part of TDtmGnLibre (see UGnLibre.h).

class TGnLibreLog
{
};
