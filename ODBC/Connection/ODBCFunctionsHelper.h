#pragma once
// SQLGetFunctions answers: fixed tables of the functions this driver exports.

#include <sqltypes.h>

namespace Talvo
{
namespace ODBC
{
    class ODBCFunctionsHelper
    {
    public:
        /// The 100 SQL_TRUE/SQL_FALSE values of SQL_API_ALL_FUNCTIONS.
        static void GetFunctionsODBC2(SQLUSMALLINT* out_supported);
        /// The 250-word bitmap of SQL_API_ODBC3_ALL_FUNCTIONS.
        static void GetFunctionsODBC3(SQLUSMALLINT* out_supported);
        /// SQL_TRUE or SQL_FALSE for one function id, for an application of in_odbcVersion.
        static void FunctionIsSupported(SQLUSMALLINT in_functionId, SQLUSMALLINT* out_supported, int in_odbcVersion);
    };
}
}
