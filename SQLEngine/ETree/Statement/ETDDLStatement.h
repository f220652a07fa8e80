#pragma once
// The base of the data-definition statements: each parameter set is one call on the data engine,
// after a check that the object does or does not exist yet. No row count.

#include "SQLEngine/ETree/Statement/ETRowCountStatement.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETDDLStatement : public ETRowCountStatement
    {
    public:
        /// No children: SEInvalidArgumentException.
        ETNode* GetChild(size_t in_index) override;

        size_t GetChildCount() const override { return 0; }

        bool GetRowCount(talvo_uint64&) override { return false; }

    protected:
        void DoBeginExecution(size_t) override {}

        void DoEndExecution() override {}
    };
}
}
