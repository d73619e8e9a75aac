#include "server/ProviderDef.h"

namespace vx {

const QList<ProviderDef>& ProviderCatalog()
{
    static const QList<ProviderDef> catalog;
    return catalog;
}

} // namespace vx
