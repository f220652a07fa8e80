#include "DSI/Memory/MemoryErrors.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidOperationException.h"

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

namespace
{
    /// The source file's name (without its folders) and the line, as error parameters.
    void AddSourcePlace(std::vector<Support::LocalizableString>& io_parameters, const char* in_file, int in_line)
    {
        const char* const slash = std::strrchr(in_file, '/');
        io_parameters.emplace_back(Support::talvo_wstring((nullptr == slash) ? in_file : slash + 1));
        io_parameters.emplace_back(Support::talvo_wstring(std::to_string(in_line)));
    }
}

void ThrowInvalidArgument(const char* in_file, int in_line)
{
    std::vector<Support::LocalizableString> parameters;
    AddSourcePlace(parameters, in_file, in_line);
    TALVO_THROW(Support::InvalidArgumentException(Support::SupportError(Support::QV_ERR_INVALID_ARG), parameters));
}

void ThrowInvalidOperation(const char* in_function, const char* in_file, int in_line)
{
    std::vector<Support::LocalizableString> parameters;
    parameters.emplace_back(Support::talvo_wstring(in_function));
    AddSourcePlace(parameters, in_file, in_line);
    TALVO_THROW(Support::InvalidOperationException(Support::SupportError(Support::QV_ERR_INVALID_OPR), parameters));
}
}
}
