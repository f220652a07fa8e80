#pragma once
// The result type, the expected argument types and the argument checks of the engine's scalar
// functions. The rules themselves are installed behind this entry; until they are, every function
// is refused as unknown.

#include "SQLEngine/Core/SEDefinitions.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace DSI
{
    class DSIColumnMetadata;
}

namespace SQLEngine
{
    class AEValueList;
    class DSIExtDataEngineContext;

    class AEScalarFnMetadataFactory
    {
    public:
        /// The rules of the functions: each operation as the factory's entry of the same name.
        class Rules
        {
        public:
            virtual ~Rules() {}

            virtual void MakeNewMetadata(DSIExtDataEngineContext* in_context, const Support::talvo_wstring& in_scalarFnName,
                                         SEScalarFnID in_scalarFnID, AEValueList* in_arguments,
                                         Support::AutoPtr<Support::SqlTypeMetadata>& out_scalarMetadata,
                                         Support::AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata,
                                         std::vector<Support::SqlTypeMetadata*>& out_argsMetadata) = 0;

            virtual void ValidateMetadata(DSIExtDataEngineContext* in_context,
                                          const Support::talvo_wstring& in_scalarFnName, SEScalarFnID in_scalarFnID,
                                          AEValueList* in_arguments) = 0;
        };

        /// Fills the result type, the expected type of each argument in order (new objects the
        /// caller owns) and, where the function has one, a result column metadata. The three
        /// outputs must be empty. A function without rules raises SE_ERR_INVALID_SCALAR_FN_NAME
        /// with its name; wrong arguments raise the function's own error.
        static void MakeNewMetadata(DSIExtDataEngineContext* in_context, const Support::talvo_wstring& in_scalarFnName,
                                    SEScalarFnID in_scalarFnID, AEValueList* in_arguments,
                                    Support::AutoPtr<Support::SqlTypeMetadata>& out_scalarMetadata,
                                    Support::AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata,
                                    std::vector<Support::SqlTypeMetadata*>& out_argsMetadata);

        /// Checks the arguments' types and literal values against the function; raises the error
        /// of the failed check. A function without rules raises SE_ERR_INVALID_SCALAR_FN_NAME.
        static void ValidateMetadata(DSIExtDataEngineContext* in_context, const Support::talvo_wstring& in_scalarFnName,
                                     SEScalarFnID in_scalarFnID, AEValueList* in_arguments);

        /// Makes in_rules (not owned; null for none) the rules of every thread and answers the
        /// rules it replaces.
        static Rules* InstallRules(Rules* in_rules);
    };
}
}
