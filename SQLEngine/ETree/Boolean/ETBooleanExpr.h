#pragma once
// The base of every execution-tree predicate: opened with its operands, then evaluated once per
// candidate row.

#include "SQLEngine/Core/SEExecutionHandles.h"
#include "SQLEngine/ETree/ETBoolean.h"
#include "SQLEngine/ETree/ETNode.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETBooleanExpr : public ETExpr, public SEMaterializedCondition
    {
    public:
        bool IsRelationalExpr() const override { return false; }

        bool IsValueExpr() const override { return false; }

        void Reset() override {}

        virtual void Open() = 0;

        /// TRUE, FALSE or UNKNOWN for the current row.
        virtual ETBoolean Evaluate() = 0;
    };
}
}
