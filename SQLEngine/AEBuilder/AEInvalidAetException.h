#pragma once
// An algebra tree of an impossible or incomplete shape.

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
    /// "InvalidAET".
    extern const Support::talvo_wstring AE_EK_INVALID_AET;

    class AEInvalidAetException : public SESqlEngineException
    {
    public:
        /// Parameters: source file and line.
        AEInvalidAetException(const Support::talvo_wstring& in_key, const std::vector<Support::talvo_wstring>& in_params);
    };
}
}

#define AE_THROW_INVALID_AET()                                              \
    TALVO_THROW(::Talvo::SQLEngine::AEInvalidAetException(                 \
        ::Talvo::SQLEngine::AE_EK_INVALID_AET, ::Talvo::SQLEngine::SEFileAndLine(__FILE__, __LINE__)))
