#include "DSI/Memory/MemoryErrors.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/InvalidArgumentException.h"

#include <cstring>
#include <string>

namespace Talvo
{
namespace DSI
{
void ThrowMemAllocError()
{
    TALVO_THROW(DSIException(Support::DIAG_GENERAL_ERROR,
                             Support::LocalizableDiagnostic(Support::DSI_ERROR, L"DSIMemAllocErr")));
}

void ThrowInvalidArgument(const char* in_file, int in_line)
{
    const char* const slash = std::strrchr(in_file, '/');
    std::vector<Support::LocalizableString> parameters;
    parameters.emplace_back(Support::talvo_wstring((nullptr == slash) ? in_file : slash + 1));
    parameters.emplace_back(Support::talvo_wstring(std::to_string(in_line)));
    TALVO_THROW(Support::InvalidArgumentException(Support::SupportError(Support::QV_ERR_INVALID_ARG), parameters));
}
}
}
