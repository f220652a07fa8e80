#pragma once
// A scalar function that a data store supplies: its name, the argument types it expects, the
// result type it gives for them, and its evaluation.

#include "Support/PlatformAbstraction/UnsafeSharedObject.h"
#include "Support/PlatformAbstraction/span.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <cstddef>
#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlData;
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class DSIExtInputParameterValue;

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

        /// Computes the result for the current row. Each input value pairs an argument's type
        /// and request with the expression that computes it; the function retrieves them.
        virtual void Execute(std::vector<DSIExtInputParameterValue>& in_inputValues) = 0;

        /// Writes the last result into io_data from byte in_offset, at most in_maxSize bytes (all
        /// for RETRIEVE_ALL_DATA); true while more of it remains.
        virtual bool RetrieveData(Support::SqlData& io_data, talvo_int64 in_offset, talvo_int64 in_maxSize) = 0;
    };
}
}
