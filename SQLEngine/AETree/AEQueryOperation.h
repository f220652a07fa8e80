#pragma once
// The base of every node that produces rows with columns: column access, lookup by name and the
// result-set columns that describe a query's result.

#include "SQLEngine/AETree/AENode.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class DSIResultSetColumns;
    class IColumn;
}

namespace SQLEngine
{
    class AESort;
    class AETopNSort;

    class AEQueryOperation : public AENode
    {
    public:
        AEQueryOperation* Clone() const override = 0;

        virtual talvo_uint16 GetColumnCount() const = 0;

        /// The column at in_index, owned by the node.
        virtual DSI::IColumn* GetColumn(talvo_uint16 in_index) = 0;

        /// Throw SEInvalidOperationException unless the node is a sort.
        virtual AESort* GetAsSort();
        virtual const AESort* GetAsSort() const;
        virtual AETopNSort* GetAsTopNSort();
        virtual const AETopNSort* GetAsTopNSort() const;

        bool IsQueryOperation() const override { return true; }

        AEQueryOperation* GetAsQueryOperation() override { return this; }
        const AEQueryOperation* GetAsQueryOperation() const override { return this; }

        /// Whether a column is named in_name; out_index receives its index, and stays untouched
        /// when none is. An empty name throws SEInvalidArgumentException; a second column of the
        /// name raises SE_ERR_NON_UNIQUE_COL_REF.
        bool FindColumn(const Support::talvo_wstring& in_name, talvo_uint16& out_index, bool in_caseSensitive);

        /// A holder of each column, in order. The holders point into the tree: they must not
        /// outlive it.
        Support::AutoPtr<DSI::DSIResultSetColumns> CreateResultSetColumns();

        /// The same for the listed columns, in the order given; an index not below
        /// GetColumnCount throws SEInvalidArgumentException.
        Support::AutoPtr<DSI::DSIResultSetColumns> CreateResultSetColumns(const std::vector<talvo_uint16>& in_indexes);

    protected:
        AEQueryOperation() {}

        AEQueryOperation(const AEQueryOperation& in_other) : AENode(in_other) {}
    };
}
}
