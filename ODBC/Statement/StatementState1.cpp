#include "ODBC/Statement/StatementState1.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;

StatementStateResult StatementState1::SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    return PrepareIntoPreparedState(in_text, in_length);
}
