#pragma once
// The base of every node that produces rows with columns.

#include "SQLEngine/AETree/AENode.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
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

    protected:
        AEQueryOperation() {}

        AEQueryOperation(const AEQueryOperation& in_other) : AENode(in_other) {}
    };
}
}
