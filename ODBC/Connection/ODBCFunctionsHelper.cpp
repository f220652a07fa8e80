/*
 * Answers which ODBC functions the driver supports, in the three shapes SQLGetFunctions can ask
 * for. Two id lists are the source: a static Tables object turns them into a flag array and a
 * bitmap, which the bulk queries copy out. The single-function query searches the lists directly
 * and also weighs the application's ODBC version.
 */
#include "ODBC/Connection/ODBCFunctionsHelper.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>

using namespace Talvo::ODBC;

namespace
{
    constexpr SQLUSMALLINT supportedFunctions[] = {
        SQL_API_SQLALLOCHANDLE, SQL_API_SQLBINDCOL, SQL_API_SQLBINDPARAMETER, SQL_API_SQLBROWSECONNECT,
        SQL_API_SQLCANCEL, SQL_API_SQLCANCELHANDLE, SQL_API_SQLCLOSECURSOR, SQL_API_SQLCOLATTRIBUTE,
        SQL_API_SQLCOLUMNPRIVILEGES, SQL_API_SQLCOLUMNS, SQL_API_SQLCONNECT, SQL_API_SQLCOPYDESC,
        SQL_API_SQLDATASOURCES, SQL_API_SQLDESCRIBECOL, SQL_API_SQLDESCRIBEPARAM, SQL_API_SQLDISCONNECT,
        SQL_API_SQLDRIVERCONNECT, SQL_API_SQLDRIVERS, SQL_API_SQLENDTRAN, SQL_API_SQLEXECDIRECT,
        SQL_API_SQLEXECUTE, SQL_API_SQLEXTENDEDFETCH, SQL_API_SQLFETCH, SQL_API_SQLFETCHSCROLL,
        SQL_API_SQLFOREIGNKEYS, SQL_API_SQLFREEHANDLE, SQL_API_SQLFREESTMT, SQL_API_SQLGETCONNECTATTR,
        SQL_API_SQLGETCURSORNAME, SQL_API_SQLGETDATA, SQL_API_SQLGETDESCFIELD, SQL_API_SQLGETDESCREC,
        SQL_API_SQLGETDIAGFIELD, SQL_API_SQLGETDIAGREC, SQL_API_SQLGETENVATTR, SQL_API_SQLGETFUNCTIONS,
        SQL_API_SQLGETINFO, SQL_API_SQLGETSTMTATTR, SQL_API_SQLGETTYPEINFO, SQL_API_SQLMORERESULTS,
        SQL_API_SQLNATIVESQL, SQL_API_SQLNUMPARAMS, SQL_API_SQLNUMRESULTCOLS, SQL_API_SQLPARAMDATA,
        SQL_API_SQLPREPARE, SQL_API_SQLPRIMARYKEYS, SQL_API_SQLPROCEDURECOLUMNS, SQL_API_SQLPROCEDURES,
        SQL_API_SQLPUTDATA, SQL_API_SQLROWCOUNT, SQL_API_SQLSETCONNECTATTR, SQL_API_SQLSETCURSORNAME,
        SQL_API_SQLSETDESCFIELD, SQL_API_SQLSETDESCREC, SQL_API_SQLSETENVATTR, SQL_API_SQLSETSTMTATTR,
        SQL_API_SQLSPECIALCOLUMNS, SQL_API_SQLSTATISTICS, SQL_API_SQLTABLEPRIVILEGES, SQL_API_SQLTABLES,
    };
    static_assert(sizeof(supportedFunctions) / sizeof(supportedFunctions[0]) == 60, "60 functions");

    // Each id here must be below 100, because the Tables constructor uses it as an index into
    // m_odbc2x without a check. An id that is also in supportedFunctions, such as
    // SQL_API_SQLFREESTMT, just has its flag set twice.
    constexpr SQLUSMALLINT ODBC2xOnlySupportedFunctions[] = {
        SQL_API_SQLALLOCCONNECT, SQL_API_SQLALLOCENV, SQL_API_SQLALLOCSTMT, SQL_API_SQLBINDPARAMETER,
        SQL_API_SQLCOLATTRIBUTES, SQL_API_SQLERROR, SQL_API_SQLFREECONNECT, SQL_API_SQLFREEENV,
        SQL_API_SQLFREESTMT, SQL_API_SQLSETPARAM, SQL_API_SQLTRANSACT, SQL_API_SQLGETCONNECTOPTION,
        SQL_API_SQLGETSTMTOPTION, SQL_API_SQLSETCONNECTOPTION, SQL_API_SQLSETSTMTOPTION, SQL_API_SQLPARAMOPTIONS,
    };

    struct FunctionPair
    {
        SQLUSMALLINT m_odbc2x;
        SQLUSMALLINT m_odbc3x;
    };

    // Pairs a 2.x id with the 3.x id that stands in for it. The pair {1, 1001} means that id 1
    // counts as supported when 1001 is in supportedFunctions.
    constexpr FunctionPair ODBC2xTo3xFunctionMap[] = {
        {1, 1001}, {2, 1001}, {3, 1001}, {6, 6}, {10, 1011}, {14, 1006}, {15, 1006}, {16, 1006},
        {22, 72}, {23, 1005}, {42, 1007}, {46, 1014}, {50, 1016}, {51, 1020}, {64, 1020},
    };

    template <size_t N>
    bool Contains(const SQLUSMALLINT (&in_list)[N], SQLUSMALLINT in_id)
    {
        return std::find(in_list, in_list + N, in_id) != in_list + N;
    }

    struct Tables
    {
        SQLUSMALLINT m_odbc2x[100];
        SQLUSMALLINT m_odbc3x[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE];

        Tables()
        {
            // Both tables start at zero so that unlisted ids read as SQL_FALSE and the |= below
            // builds on clear bits.
            std::memset(m_odbc2x, 0, sizeof(m_odbc2x));
            std::memset(m_odbc3x, 0, sizeof(m_odbc3x));
            for (SQLUSMALLINT id : supportedFunctions)
            {
                // The 2.x array has slots for ids 0 to 99 only; larger ids appear in the bitmap
                // alone.
                if (id < 100)
                {
                    m_odbc2x[id] = SQL_TRUE;
                }
                // Sixteen ids share a word: the upper bits pick the word, the low four the bit. Id
                // 1001 is 62 * 16 + 9, so it sets bit 9 of word 62.
                m_odbc3x[id >> 4] |= static_cast<SQLUSMALLINT>(1 << (id & 0xF));
            }
            for (SQLUSMALLINT id : ODBC2xOnlySupportedFunctions)
            {
                m_odbc2x[id] = SQL_TRUE;
            }
        }
    };

    // Filled once during static initialisation and const from then on, so the copies below take no
    // lock.
    const Tables s_tables;
}

void ODBCFunctionsHelper::GetFunctionsODBC2(SQLUSMALLINT* out_supported)
{
    TALVO_ASSERT_MSG(nullptr != out_supported, "io_supported");
    // Copies the whole table, so the caller's buffer must have room for 100 values.
    std::memcpy(out_supported, s_tables.m_odbc2x, sizeof(s_tables.m_odbc2x));
}

void ODBCFunctionsHelper::GetFunctionsODBC3(SQLUSMALLINT* out_supported)
{
    TALVO_ASSERT_MSG(nullptr != out_supported, "io_supported");
    // The buffer must hold SQL_API_ODBC3_ALL_FUNCTIONS_SIZE words.
    std::memcpy(out_supported, s_tables.m_odbc3x, sizeof(s_tables.m_odbc3x));
}

void ODBCFunctionsHelper::FunctionIsSupported(SQLUSMALLINT in_functionId, SQLUSMALLINT* out_supported, int in_odbcVersion)
{
    TALVO_ASSERT_MSG(nullptr != out_supported, "io_supported");
    if (Contains(supportedFunctions, in_functionId))
    {
        *out_supported = SQL_TRUE;
        return;
    }
    if (!Contains(ODBC2xOnlySupportedFunctions, in_functionId))
    {
        *out_supported = SQL_FALSE;
        return;
    }
    // From here on the id is on the 2.x list only. An ODBC 2.x application calls such a function
    // by its own name, so the answer needs no mapping.
    if (SQL_OV_ODBC2 == in_odbcVersion)
    {
        *out_supported = SQL_TRUE;
        return;
    }
    *out_supported = SQL_FALSE;
    // For other versions the answer depends on the 3.x replacement; an id without a pair would
    // keep the SQL_FALSE set above.
    for (const FunctionPair& pair : ODBC2xTo3xFunctionMap)
    {
        if (pair.m_odbc2x == in_functionId)
        {
            *out_supported = Contains(supportedFunctions, pair.m_odbc3x) ? SQL_TRUE : SQL_FALSE;
        }
    }
}
