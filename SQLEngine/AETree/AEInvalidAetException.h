#pragma once
// An algebra tree of an impossible or incomplete shape.

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
    /// "InvalidAET".
    extern const Support::talvo_wstring AE_EK_INVALID_AET;

    /// "TypeUnsupported".
    extern const Support::talvo_wstring AE_EK_UNSUPPORTED_TYPE;

    class AEInvalidAetException : public SESqlEngineException
    {
    public:
        /// Parameters: source file and line.
        AEInvalidAetException(const Support::talvo_wstring& in_key, const std::vector<Support::talvo_wstring>& in_params);

        /// HY000 with the engine's message in_key and in_params, naming no row or column.
        AEInvalidAetException(const Support::talvo_wstring& in_key,
                              const std::vector<Support::LocalizableString>& in_params);
    };
}
}

#define AE_THROW_INVALID_AET()                                              \
    TALVO_THROW(::Talvo::SQLEngine::AEInvalidAetException(                 \
        ::Talvo::SQLEngine::AE_EK_INVALID_AET, ::Talvo::SQLEngine::SEFileAndLine(__FILE__, __LINE__)))
