#pragma once
// A scalar function that a data store supplies: its name, the argument types it expects and the
// result type it gives for them.

#include "Support/PlatformAbstraction/UnsafeSharedObject.h"
#include "Support/PlatformAbstraction/span.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <cstddef>

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class DSIExtScalarFunction : public Support::UnsafeSharedObject
    {
    public:
        ~DSIExtScalarFunction() override {}

        virtual void GetName(Support::talvo_wstring& out_name) = 0;

        /// The type each argument must have, in argument order; kept by the function.
        virtual talvo_thirdparty_zrk::span<const Support::SqlTypeMetadata* const> GetInputMetadata() = 0;

        /// The current result type; kept by the function.
        virtual const Support::SqlTypeMetadata* GetOutputMetadata() = 0;

        /// Tells the function the actual argument types; true when its result type changed. The
        /// builder passes true for in_isFirstCall, the algebra node false.
        virtual bool UpdateMetadata(const Support::SqlTypeMetadata* const* in_argumentTypes, size_t in_argumentCount,
                                    bool in_isFirstCall) = 0;
    };
}
}
