/*
 * Keeps a failure's message twice, as UTF-8 bytes for what() and unchanged for message().
 */
#include "VxError.h"

namespace vx {

EVxError::EVxError(const QString& message)
    : std::runtime_error(message.toUtf8().toStdString()), m_message(message)
{
}

} // namespace vx
