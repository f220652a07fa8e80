/*
 * Translates the type ids of HiveServer2 into the SQL type reported for a column and the form in
 * which its values arrive. Each translation has its own constant table, ordered by id and checked
 * at compile time, which Find searches by halving. An id without a row is treated as text in both.
 * The two answers can differ in kind: a DATE column is SQL_TYPE_DATE, yet its values come as
 * FENRO_C_STRING.
 */
#include "Fenro/HiveClient/FenroHiveClientTypeTables.h"

#include "Protocol/TCLIService_types.h"

#include <sqlext.h>

namespace Talvo
{
namespace Fenro
{
namespace
{
    namespace hs2 = apache::hive::service::cli::thrift;

    struct SqlTypeRow
    {
        talvo_int32 m_typeId;
        talvo_int16 m_sqlType;
    };

    // FLOAT is REAL (4 bytes), not SQL_FLOAT; NULL columns are text.
    constexpr SqlTypeRow HIVE_TYPE_ID_TO_SQL_TYPE_MAP[] = {
        {hs2::TTypeId::BOOLEAN_TYPE, SQL_BIT},
        {hs2::TTypeId::TINYINT_TYPE, SQL_TINYINT},
        {hs2::TTypeId::SMALLINT_TYPE, SQL_SMALLINT},
        {hs2::TTypeId::INT_TYPE, SQL_INTEGER},
        {hs2::TTypeId::BIGINT_TYPE, SQL_BIGINT},
        {hs2::TTypeId::FLOAT_TYPE, SQL_REAL},
        {hs2::TTypeId::DOUBLE_TYPE, SQL_DOUBLE},
        {hs2::TTypeId::TIMESTAMP_TYPE, SQL_TYPE_TIMESTAMP},
        {hs2::TTypeId::BINARY_TYPE, SQL_VARBINARY},
        {hs2::TTypeId::DECIMAL_TYPE, SQL_DECIMAL},
        {hs2::TTypeId::NULL_TYPE, SQL_VARCHAR},
        {hs2::TTypeId::DATE_TYPE, SQL_TYPE_DATE},
        {hs2::TTypeId::VARCHAR_TYPE, SQL_VARCHAR},
        {hs2::TTypeId::CHAR_TYPE, SQL_CHAR},
        {hs2::TTypeId::INTERVAL_YEAR_MONTH_TYPE, SQL_INTERVAL_YEAR_TO_MONTH},
        {hs2::TTypeId::INTERVAL_DAY_TIME_TYPE, SQL_INTERVAL_DAY_TO_SECOND},
    };

    struct CTypeRow
    {
        talvo_int32 m_typeId;
        FenroCType m_cType;
    };

    // FLOAT values come in the double list although the column is REAL.
    constexpr CTypeRow HIVE_TO_C_TYPE_MAP[] = {
        {hs2::TTypeId::BOOLEAN_TYPE, FENRO_C_BOOL},
        {hs2::TTypeId::TINYINT_TYPE, FENRO_C_INT8},
        {hs2::TTypeId::SMALLINT_TYPE, FENRO_C_INT16},
        {hs2::TTypeId::INT_TYPE, FENRO_C_INT32},
        {hs2::TTypeId::BIGINT_TYPE, FENRO_C_INT64},
        {hs2::TTypeId::FLOAT_TYPE, FENRO_C_DOUBLE64},
        {hs2::TTypeId::DOUBLE_TYPE, FENRO_C_DOUBLE64},
        {hs2::TTypeId::STRING_TYPE, FENRO_C_STRING},
        {hs2::TTypeId::TIMESTAMP_TYPE, FENRO_C_STRING},
        {hs2::TTypeId::BINARY_TYPE, FENRO_C_BINARY},
        {hs2::TTypeId::DECIMAL_TYPE, FENRO_C_STRING},
        {hs2::TTypeId::NULL_TYPE, FENRO_C_STRING},
        {hs2::TTypeId::DATE_TYPE, FENRO_C_STRING},
        {hs2::TTypeId::VARCHAR_TYPE, FENRO_C_STRING},
        {hs2::TTypeId::INTERVAL_YEAR_MONTH_TYPE, FENRO_C_STRING},
        {hs2::TTypeId::INTERVAL_DAY_TIME_TYPE, FENRO_C_STRING},
    };

    template <typename Row, size_t N>
    constexpr bool IsOrdered(const Row (&in_rows)[N])
    {
        for (size_t i = 1; i < N; ++i)
        {
            // Equal neighbours fail as well as descending ones, so a duplicate id is rejected
            // along with a misplaced row.
            if (in_rows[i - 1].m_typeId >= in_rows[i].m_typeId)
            {
                return false;
            }
        }
        return true;
    }
    // Find depends on this order: a misplaced row could be missed at run time and its type would
    // silently become text.
    static_assert(IsOrdered(HIVE_TYPE_ID_TO_SQL_TYPE_MAP), "ordered by TTypeId, each once");
    static_assert(IsOrdered(HIVE_TO_C_TYPE_MAP), "ordered by TTypeId, each once");
    // Adding or removing a row means changing this number too.
    static_assert(16 == sizeof(HIVE_TYPE_ID_TO_SQL_TYPE_MAP) / sizeof(SqlTypeRow), "16 entries");
    static_assert(16 == sizeof(HIVE_TO_C_TYPE_MAP) / sizeof(CTypeRow), "16 entries");

    template <typename Row, size_t N>
    const Row* Find(const Row (&in_rows)[N], talvo_int32 in_typeId)
    {
        size_t low = 0;
        size_t high = N;
        while (low < high)
        {
            // Example: STRING_TYPE (7) in the SQL table tries rows 8, 4, 6 and 7, and ends with
            // low at 7, the TIMESTAMP_TYPE row. The ids differ, so the result is null.
            const size_t middle = (low + high) / 2;
            if (in_rows[middle].m_typeId < in_typeId)
            {
                low = middle + 1;
            }
            else
            {
                high = middle;
            }
        }
        // low is the first row whose id is not below in_typeId. It equals N when the id is greater
        // than every row's, so the bound is tested before the row is read.
        return ((low < N) && (in_rows[low].m_typeId == in_typeId)) ? &in_rows[low] : nullptr;
    }
}

const talvo_uint32 DESC_TBL_RESULT_COL_IDXES[3] = {0, 1, 2};

talvo_int16 GetSqlTypeOfHiveType(talvo_int32 in_typeId)
{
    const SqlTypeRow* row = Find(HIVE_TYPE_ID_TO_SQL_TYPE_MAP, in_typeId);
    // STRING_TYPE has no row and gets its SQL_VARCHAR here, as do nested types such as ARRAY_TYPE.
    return (nullptr != row) ? row->m_sqlType : static_cast<talvo_int16>(SQL_VARCHAR);
}

FenroCType GetCTypeOfHiveType(talvo_int32 in_typeId)
{
    const CTypeRow* row = Find(HIVE_TO_C_TYPE_MAP, in_typeId);
    // CHAR_TYPE relies on this default: it has a row in the SQL table but none in this one.
    return (nullptr != row) ? row->m_cType : FENRO_C_STRING;
}
}
}
