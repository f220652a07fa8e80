#pragma once
// The root of an execution tree: a query, a procedure call, or a statement that runs once per
// parameter set and reports row counts. Statements are shared through SharedPtr.

#include "SQLEngine/ETree/ETNode.h"
#include "Support/PlatformAbstraction/UnsafeSharedObjectT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETModifiedRowsStatement;
    class ETProcedureCall;
    class ETQuery;
    class ETRowCountStatement;

    class ETStatement : public Support::UnsafeSharedObjectT<ETNode>
    {
    public:
        size_t GetChildCount() const override { return 1; }

        /// Each answers the statement itself in that kind, and raises
        /// SEInvalidOperationException on any other.
        virtual ETModifiedRowsStatement* GetAsModifiedRowsStatement();
        virtual ETProcedureCall* GetAsProcedureCall();
        virtual ETQuery* GetAsQuery();
        virtual ETRowCountStatement* GetAsRowCountStatement();
    };
}
}
