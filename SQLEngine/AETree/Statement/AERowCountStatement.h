#pragma once
// The base of statements whose execution yields a count of affected rows.

#include "SQLEngine/AETree/Statement/AEStatement.h"

namespace Talvo
{
namespace SQLEngine
{
    class AERowCountStatement : public AEStatement
    {
    public:
        AERowCountStatement* GetAsRowCountStatement() override { return this; }
        const AERowCountStatement* GetAsRowCountStatement() const override { return this; }

    protected:
        AERowCountStatement() {}

        AERowCountStatement(const AERowCountStatement& in_other) : AEStatement(in_other) {}
    };
}
}
