#include "VxError.h"

namespace vx {

EVxError::EVxError(const QString& message)
    : std::runtime_error(message.toUtf8().toStdString())
{
}

} // namespace vx
