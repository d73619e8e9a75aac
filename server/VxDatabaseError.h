#pragma once
// The data floors' failure, on its own so that code that only throws or catches it does not
// pull in the whole server.

#include "runtime/VxError.h"

namespace vx {

// A failure reported by the database or by the data components; message() is Spanish and
// never holds a password.
class EDatabaseError : public EVxError
{
public:
    using EVxError::EVxError;
};

} // namespace vx
