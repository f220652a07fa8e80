#pragma once
// Builds the node of a built-in scalar function from its identifier, choosing the class and its
// typed form from one type of the call.

#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarFn.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtExecutorContext;

    class ETScalarFnFactory
    {
    public:
        /// What the factory reads of a call.
        struct Call
        {
            SEScalarFnID m_id;
            /// The call's result type.
            const Support::SqlTypeMetadata* m_result;
            /// The type each converted argument delivers, in argument order.
            ETArgsMetadata m_expected;
            /// LENGTH: the first argument's type as written, before any conversion.
            const Support::SqlTypeMetadata* m_firstArgumentAsWritten;
            /// EXTRACT: the field's text as written.
            Support::talvo_wstring m_extractField;
        };

        /// The node of in_call over the materialized, converted arguments, which a function
        /// with arguments takes out of io_arguments; a function without them, and a refused
        /// call, leave them there. A type no form serves raises the engine's SQL error, and
        /// CONVERT and CAST, which the materializer builds itself, SELogicErrorException.
        static Support::SharedPtr<ETValueExpr> MakeNewScalarFn(const Call& in_call, DSIExtExecutorContext& in_context,
                                                               Support::AutoPtr<ETValueList>& io_arguments);
    };
}
}
