/*
 * Supplies the message keys and the constructors of the exception for malformed algebra trees,
 * which forward to SESqlEngineException under DIAG_GENERAL_ERROR and differ in the kind of message
 * parameters they take.
 */
#include "SQLEngine/AETree/AEInvalidAetException.h"

namespace Talvo
{
namespace SQLEngine
{
const Support::talvo_wstring AE_EK_INVALID_AET(L"InvalidAET");
const Support::talvo_wstring AE_EK_UNSUPPORTED_TYPE(L"TypeUnsupported");

AEInvalidAetException::AEInvalidAetException(const Support::talvo_wstring& in_key,
                                             const std::vector<Support::talvo_wstring>& in_params)
    : SESqlEngineException(Support::DIAG_GENERAL_ERROR, in_key, in_params)
{
}

// Localizable parameters travel inside a LocalizableDiagnostic, which also names SQL_ENGINE_ERROR
// as the message's component.
AEInvalidAetException::AEInvalidAetException(const Support::talvo_wstring& in_key,
                                             const std::vector<Support::LocalizableString>& in_params)
    : SESqlEngineException(Support::DIAG_GENERAL_ERROR,
                           Support::LocalizableDiagnostic(Support::SQL_ENGINE_ERROR, in_key, in_params),
                           Support::NO_ROW_NUMBER, Support::NO_COLUMN_NUMBER)
{
}
}
}
