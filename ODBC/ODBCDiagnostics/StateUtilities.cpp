/*
 * Answers lookups about SQLSTATEs: their ODBC 2.x equivalent and which standard a class or
 * subclass comes from. Two constant tables hold the facts, and their size and order are checked at
 * compile time. During static initialisation one instance copies them into a map and an array of
 * flags indexed by DiagState. The static lookup methods read that instance, so they must not run
 * from another file's static initialiser, which may execute earlier.
 */
#include "ODBC/ODBCDiagnostics/StateUtilities.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <cstring>

using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    // Both members point to string literals, which lets the table be constexpr and be checked by
    // IsOrdered while compiling.
    struct StatePair
    {
        const char* m_odbc3x;
        const char* m_odbc2x;
    };

    // ODBC 3.x to 2.x, ordered by the 3.x state.
    constexpr StatePair ODBC_2X_STATES[] = {
        {"01000", "01000"}, {"01001", "01000"}, {"01002", "01002"}, {"01003", "01000"},
        {"01004", "01004"}, {"01006", "01006"}, {"01007", "01000"}, {"01S00", "01S00"},
        {"01S01", "01S01"}, {"01S02", "01S02"}, {"01S03", "01S03"}, {"01S04", "01S04"},
        {"01S05", "01S05"}, {"01S06", "01000"}, {"01S07", "01000"}, {"01S08", "01000"},
        {"01S09", "01000"}, {"07001", "07001"}, {"07002", "S1000"}, {"07005", "24000"},
        {"07006", "07006"}, {"07009", "S1002"}, {"07S01", "S1000"}, {"08001", "08001"},
        {"08002", "08002"}, {"08003", "08003"}, {"08004", "08004"}, {"08007", "08007"},
        {"08S01", "08S01"}, {"21000", "21000"}, {"21S01", "21S01"}, {"21S02", "21S02"},
        {"22001", "22001"}, {"22002", "S1000"}, {"22003", "22003"}, {"22005", "22005"},
        {"22007", "S1000"}, {"22008", "22008"}, {"22012", "22012"}, {"22015", "S1000"},
        {"22018", "22005"}, {"22019", "S1000"}, {"22025", "S1000"}, {"22026", "22026"},
        {"23000", "23000"}, {"24000", "24000"}, {"25000", "25000"}, {"25S01", "S1000"},
        {"25S02", "S1000"}, {"25S03", "S1000"}, {"28000", "28000"}, {"34000", "34000"},
        {"37000", "37000"}, {"3C000", "3C000"}, {"3D000", "S1000"}, {"3F000", "S1000"},
        {"40001", "40001"}, {"40003", "S1000"}, {"42000", "37000"}, {"42S01", "S0001"},
        {"42S02", "S0002"}, {"42S11", "S0011"}, {"42S12", "S0012"}, {"42S21", "S0021"},
        {"42S22", "S0022"}, {"44000", "S1000"}, {"70100", "70100"}, {"HY000", "S1000"},
        {"HY001", "S1001"}, {"HY003", "S1003"}, {"HY004", "S1004"}, {"HY007", "S1000"},
        {"HY008", "S1008"}, {"HY009", "S1009"}, {"HY010", "S1010"}, {"HY011", "S1011"},
        {"HY012", "S1012"}, {"HY013", "S1000"}, {"HY014", "S1000"}, {"HY015", "S1015"},
        {"HY016", "S1000"}, {"HY017", "S1000"}, {"HY018", "S1000"}, {"HY019", "S1000"},
        {"HY020", "S1000"}, {"HY021", "S1000"}, {"HY024", "S1000"}, {"HY090", "S1090"},
        {"HY091", "S1091"}, {"HY092", "S1092"}, {"HY093", "S1093"}, {"HY095", "S1095"},
        {"HY096", "S1096"}, {"HY097", "S1097"}, {"HY098", "S1098"}, {"HY099", "S1099"},
        {"HY100", "S1100"}, {"HY101", "S1101"}, {"HY103", "S1103"}, {"HY104", "S1104"},
        {"HY105", "S1105"}, {"HY106", "S1106"}, {"HY107", "S1107"}, {"HY109", "S1109"},
        {"HY110", "S1110"}, {"HY111", "S1111"}, {"HYC00", "S1C00"}, {"HYT00", "S1T00"},
        {"HYT01", "S1T01"}, {"IM007", "IM007"}, {"IM008", "IM008"}, {"IM009", "IM009"},
        {"S1002", "S1002"}, {"S1094", "S1094"}, {"S1108", "S1108"}, {"S1T00", "S1T00"},
    };
    // The count has to change together with the table, so a row lost or added by accident stops
    // the build.
    static_assert(sizeof(ODBC_2X_STATES) / sizeof(ODBC_2X_STATES[0]) == 116, "116 translated states");

    // Compares each 3.x state with the one before it and demands a strict rise. That also rules
    // out duplicates, of which the map would silently keep just the first.
    constexpr bool IsOrdered()
    {
        for (size_t i = 1; i < sizeof(ODBC_2X_STATES) / sizeof(ODBC_2X_STATES[0]); ++i)
        {
            const char* a = ODBC_2X_STATES[i - 1].m_odbc3x;
            const char* b = ODBC_2X_STATES[i].m_odbc3x;
            int k = 0;
            // Finds the first differing character of the five. For "42S02" and "42S11" it stops at
            // k = 3, where '0' < '1', so the pair is in order.
            while ((k < 5) && (a[k] == b[k]))
            {
                ++k;
            }
            // Reaching 5 means the two states are equal, which counts as a failure just like a
            // descending pair.
            if ((5 == k) || (a[k] > b[k]))
            {
                return false;
            }
        }
        return true;
    }
    static_assert(IsOrdered(), "states ordered, none repeated");

    // The diagnostic states ODBC itself defines.
    constexpr DiagState ODBC_SPECIFIC_STATES[] = {
        DIAG_INVALID_CONN_STR_ATTR, DIAG_ERR_IN_ROW, DIAG_OPT_VAL_CHANGED,
        DIAG_FETCH_BEFORE_FIRST_RESULT_SET, DIAG_FRACTIONAL_TRUNC, DIAG_INVALID_DFLT_PARAM,
        DIAG_COMM_LINK_FAILURE, DIAG_INSERT_VAL_LIST_MISMATCH, DIAG_DEGREE_MISMATCH,
        DIAG_TRANS_STATE_UNKNOWN, DIAG_TRANS_STILL_ACTIVE, DIAG_TRANS_ROLLED_BACK,
        DIAG_BASE_TABLE_OR_VIEW_EXISTS, DIAG_BASE_TABLE_OR_VIEW_NOT_FOUND, DIAG_INDEX_EXISTS,
        DIAG_INDEX_NOT_FOUND, DIAG_COLUMN_EXISTS, DIAG_COLUMN_NOT_FOUND, DIAG_INVALID_FUNC_TYPE,
        DIAG_COLUMN_TYPE_OUT_OF_RANGE, DIAG_SCOPE_TYPE_OUT_OF_RANGE, DIAG_NULLABLE_TYPE_OUT_OF_RANGE,
        DIAG_UNIQUENESS_OPT_TYPE_OUT_OF_RANGE, DIAG_ACCURACY_OPT_TYPE_OUT_OF_RANGE,
        DIAG_INVALID_PARAM_TYPE, DIAG_ROW_VAL_OUT_OF_RANGE, DIAG_INVALID_CURSOR_POS,
        DIAG_INVALID_DRIVER_COMPLETION, DIAG_INVALID_BOOKMARK_VAL, DIAG_TIMEOUT_EXPIRED,
        DIAG_CONN_TIMEOUT_EXPIRED, DIAG_DIALOG_PROHIBITED, DIAG_DIALOG_FAILED,
    };
    // Counts entries, not distinct values: a state listed twice would still be counted here.
    static_assert(sizeof(ODBC_SPECIFIC_STATES) / sizeof(ODBC_SPECIFIC_STATES[0]) == 33, "33 ODBC states");
}

const char* const StateUtilities::ODBC_3_ORIGIN = "ODBC 3.0";
const char* const StateUtilities::ISO_9075_ORIGIN = "ISO 9075";

// The constructor is private and this is the instance all lookups use. The constexpr tables need
// no run-time initialisation, so they are ready when it is built.
const StateUtilities StateUtilities::s_instance;

StateUtilities::StateUtilities()
{
    for (const StatePair& pair : ODBC_2X_STATES)
    {
        m_odbc2xStates.emplace(SQLState(pair.m_odbc3x), SQLState(pair.m_odbc2x));
    }
    // Clears all flags first, so that a state left out of the list reads as not ODBC-specific.
    std::memset(m_isODBCSpecific, 0, sizeof(m_isODBCSpecific));
    for (DiagState state : ODBC_SPECIFIC_STATES)
    {
        // The enumerator's value is the index, so a state added to the list must lie within 0 to
        // 106 or the array has to grow.
        m_isODBCSpecific[state] = true;
    }
}

SQLState StateUtilities::GetODBC3xState(DiagState in_state)
{
    return SQLState(in_state);
}

// Several 3.x states share one 2.x state, so the result can't be turned back: "HY013" and "HY014"
// both give "S1000". A state without a row, such as "IM001", comes back as it was.
SQLState StateUtilities::ConvertODBC3xTo2xState(const SQLState& in_state)
{
    const auto found = s_instance.m_odbc2xStates.find(in_state);
    return (s_instance.m_odbc2xStates.end() == found) ? in_state : found->second;
}

// Looks at the two class characters alone: "IM008" gives "ODBC 3.0", while "42S02" gives "ISO
// 9075" whatever its subclass is.
const char* StateUtilities::GetClassOrigin(const SQLState& in_state)
{
    TALVO_ASSERT(in_state.IsSet());
    return (('I' == in_state[0]) && ('M' == in_state[1])) ? ODBC_3_ORIGIN : ISO_9075_ORIGIN;
}

const char* StateUtilities::GetSubclassOrigin(DiagState in_state)
{
    return IsStateODBCSpecific(in_state) ? ODBC_3_ORIGIN : ISO_9075_ORIGIN;
}

bool StateUtilities::IsStateODBCSpecific(DiagState in_state)
{
    // The range tests come first and short-circuit, so the 107-element array is never indexed
    // outside 0 to 106. An out-of-range state yields false, which GetSubclassOrigin reports as
    // "ISO 9075".
    return (0 <= in_state) && (in_state <= 106) && s_instance.m_isODBCSpecific[in_state];
}
