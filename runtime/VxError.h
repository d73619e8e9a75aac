#pragma once
// Failures of the run-time library.

#include <QString>
#include <stdexcept>

namespace vx {

// Base of the platform's failures; what() holds the Spanish message for the user (UTF-8).
// message() is the whole text: what() ends at a NUL that a quoted value may carry.
class EVxError : public std::runtime_error
{
public:
    explicit EVxError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A text that is not a number or a date, or an impossible date or time.
class EConvertError : public EVxError { using EVxError::EVxError; };

// A file that could not be written or completed (a full disk, a lost folder): a fault of the
// file, never of the record being written when it happened.
class EWriteError : public EVxError { using EVxError::EVxError; };

} // namespace vx
