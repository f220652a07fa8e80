/*
 * Maps each open mode to open(2) flags, keeping creation, truncation and appending in step with
 * the C stream modes.
 */
#include "Support/PlatformAbstraction/FileOpenMode.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ProductException.h"

#include <fcntl.h>

namespace Talvo
{
namespace Support
{
int GetOpenFlags(FileOpenMode in_mode)
{
    switch (in_mode)
    {
        case OPENMODE_READONLY:
            return O_RDONLY;
        case OPENMODE_WRITEONLY:
            return O_WRONLY | O_CREAT | O_TRUNC;
        case OPENMODE_APPEND:
            return O_WRONLY | O_CREAT | O_APPEND;
        case OPENMODE_READWRITE_EXISTING:
            // Without O_CREAT a missing file makes open fail.
            return O_RDWR;
        case OPENMODE_READWRITE_NEW:
        case OPENMODE_READWRITE_NEW_ALT:
            return O_RDWR | O_CREAT | O_TRUNC;
        case OPENMODE_READ_APPEND:
            return O_RDWR | O_CREAT | O_APPEND;
    }
    // Reached only by a number cast to the enum, such as 0 or 8.
    TALVO_THROW(ProductException(L"UnrecognizedOpenMode"));
}
}
}
