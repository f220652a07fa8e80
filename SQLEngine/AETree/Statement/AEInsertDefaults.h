#pragma once
// INSERT INTO table DEFAULT VALUES.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Statement/AERowCountStatement.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEInsertDefaults : public AEUnaryExprT<AERowCountStatement, AETable, Support::AutoPtr<AETable>>
    {
    public:
        /// A null table throws SEInvalidArgumentException.
        explicit AEInsertDefaults(Support::AutoPtr<AETable> in_table);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// Over a copy of the table; nothing else refers to the table.
        AEInsertDefaults* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_STMT_INSERT_DEFAULTS; }

        Support::talvo_wstring GetLogString() const override;

        AEInsertDefaults* GetAsInsertDefaults() override { return this; }
        const AEInsertDefaults* GetAsInsertDefaults() const override { return this; }

        /// INSERT.
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

    private:
        AEInsertDefaults(const AEInsertDefaults& in_other) : AEUnaryExprT(in_other) {}
    };
}
}
