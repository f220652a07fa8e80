#pragma once
// A relation that DML statements write through: the table scan.

#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IResult;
}

namespace SQLEngine
{
    class ETUpdatableRelationalExpr : public ETRelationalExpr
    {
    public:
        bool IsUpdatableRelationalExpr() const override { return true; }

        ETUpdatableRelationalExpr* GetAsUpdatableRelationalExpr() override { return this; }

        virtual void AppendRow() = 0;

        virtual void DeleteRow() = 0;

        /// The batch's modified rows, when the table gives them; may be null.
        virtual Support::AutoPtr<DSI::IResult> OnFinishDMLBatch() = 0;

        virtual void OnFinishRowUpdate() = 0;

        /// in_columns: the columns the batch writes, empty for all.
        virtual void OnStartDMLBatch(DMLType in_type, size_t in_rowCount,
                                     const std::vector<talvo_uint16>& in_columns) = 0;

        virtual void OnStartRowUpdate() = 0;

        /// True when the value was truncated.
        virtual bool WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_int64 in_offset,
                               bool in_isDefault) = 0;
    };
}
}
