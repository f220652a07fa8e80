#pragma once
// The result columns of EXCEPT, INTERSECT and UNION: objects of the node's own, one per pair of
// operand columns, worked out when the node is made and again for each copy once its operands
// exist.

#include "DSI/Client/IColumns.h"
#include "SQLEngine/AETree/AESqlTypesLookupTable.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AESetOperation;
    class ICoercionHandler;

    class AESetOperationColumns
    {
    public:
        /// in_code and in_error name the set operation for the lookup tables and for a pair
        /// without a result type.
        AESetOperationColumns(AELookupTableCode in_code, SESqlErrorType in_error)
            : m_code(in_code), m_error(in_error)
        {
        }

        /// Works the columns out from the node's operands.
        void Compute(ICoercionHandler& in_handler, AESetOperation& in_node);

        /// Works the columns of a copy out once the copy under way has its operands.
        void ComputeAfterClone(ICoercionHandler& in_handler, AESetOperation& in_copy);

        talvo_uint16 GetColumnCount() const;

        /// Past the count throws SEInvalidArgumentException.
        DSI::IColumn* GetColumn(talvo_uint16 in_column) const;

        /// Passes the column number and the flag to both operands of in_node, left first, without
        /// recursion through the set operations below.
        static void SetDataNeeded(AESetOperation& in_node, talvo_uint16 in_column, bool in_isNeeded);

    private:
        AELookupTableCode m_code;
        SESqlErrorType m_error;
        Support::AutoPtr<DSI::IColumns> m_columns;
    };
}
}
