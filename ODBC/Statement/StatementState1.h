#pragma once
// S1: the state every statement starts in.

#include "ODBC/Statement/StatementStateAllocated.h"

namespace Talvo
{
namespace ODBC
{
    class StatementState1 : public StatementStateAllocated
    {
    public:
        explicit StatementState1(Statement& in_statement) : StatementStateAllocated(in_statement) {}

        StatementStateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
    };
}
}
