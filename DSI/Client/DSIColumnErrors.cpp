/*
 * Builds and throws the errors for bad column numbers, bad names, too many columns and invalid
 * arguments, so that callers share one key and one parameter order for each. None of the functions
 * returns, so a check that calls one needs no return of its own.
 */
#include "DSI/Client/DSIColumnErrors.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"

#include <string>
#include <vector>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace DSIColumnErrors
{
    void ThrowInvalidColumnNum(talvo_uint16 in_columnNum)
    {
        // The index is reported as it was passed, with nothing added: index 0 gives "0".
        TALVO_THROW(BadColumnException(LocalizableDiagnostic(
            DSI_ERROR,
            L"InvalidColumnNum",
            LocalizableStringVecBuilder(1).AddParameter(std::to_string(in_columnNum)).GetParameters())));
    }

    void ThrowInvalidColumnName(const talvo_wstring& in_name)
    {
        TALVO_THROW(BadColumnException(LocalizableDiagnostic(
            DSI_ERROR, L"InvalidColumnName", LocalizableStringVecBuilder(1).AddParameter(in_name).GetParameters())));
    }

    void ThrowTooManyColumns(size_t in_count)
    {
        // The count comes first and the limit second: 40000 columns give "40000" and "32767".
        const std::vector<talvo_wstring> params{
            talvo_wstring(std::to_string(in_count)), talvo_wstring(std::to_string(DSI_MAX_RESULT_COLUMNS)) };
        const talvo_wstring key(L"TooManyResultColumns");
        TALVO_THROW(ErrorException(SQLState("54011"), DSI_ERROR, key, params));
    }

    void ThrowInvalidArgument()
    {
        TALVO_THROW(InvalidArgumentException(SupportError(QV_ERR_INVALID_ARG)));
    }
}
}
}
