#include "library/UGnLibre.h"

TDtmGnLibre* DtmGnLibre = nullptr;

TDtmGnLibre::TDtmGnLibre(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DtmGnLibre"));
}

TDtmGnLibre::~TDtmGnLibre()
{
    if (DtmGnLibre == this)
        DtmGnLibre = nullptr;
}
