#pragma once
// The text type of a task's string arguments: narrow for the ANSI entry point, the driver
// manager's SQLWCHAR for the wide one.

#include <sqltypes.h>

namespace Talvo
{
namespace ODBC
{
    template <bool wide>
    struct TaskText
    {
        typedef SQLCHAR Char;
    };
    template <>
    struct TaskText<true>
    {
        typedef SQLWCHAR Char;
    };
}
}
