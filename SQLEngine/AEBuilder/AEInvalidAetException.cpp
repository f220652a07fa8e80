/*
 * Defines the message key and the constructor that AE_THROW_INVALID_AET uses; the exception is
 * always raised with the general-error state.
 */
#include "SQLEngine/AEBuilder/AEInvalidAetException.h"

namespace Talvo
{
namespace SQLEngine
{
const Support::talvo_wstring AE_EK_INVALID_AET(L"InvalidAET");

AEInvalidAetException::AEInvalidAetException(const Support::talvo_wstring& in_key,
                                             const std::vector<Support::talvo_wstring>& in_params)
    : SESqlEngineException(Support::DIAG_GENERAL_ERROR, in_key, in_params)
{
}
}
}
