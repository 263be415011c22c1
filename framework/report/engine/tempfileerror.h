#pragma once

#include <vcl/vclexception.h>

// A temporary file of a report that cannot be made, written or read back: a disk matter, not
// the database's.
class ETempFileError : public Exception
{
public:
    using Exception::Exception;
};
