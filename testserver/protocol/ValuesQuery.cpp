/*
 * Turns rows held in memory into a query: the text holds only placeholders, and the binds fill
 * them row by row, left to right, so both must grow in the same order.
 */
#include "testserver/protocol/ValuesQuery.h"

namespace Talvo
{
namespace TestServer
{
    ResultColumn MakeColumn(const std::string& in_name, const std::string& in_declaredType)
    {
        return ResultColumn{in_name, MapDeclaredType(in_declaredType)};
    }

    QuerySpec MakeValuesQuery(const std::vector<ResultColumn>& in_columns,
                              const std::vector<std::vector<BindValue>>& in_rows)
    {
        QuerySpec query;
        query.m_columns = in_columns;
        std::string select = "SELECT ";
        for (std::size_t c = 0; c < in_columns.size(); ++c)
        {
            // SQLite names the columns of a VALUES list column1, column2 and so on. Two columns
            // and two rows give SELECT column1, column2 FROM (VALUES (?, ?), (?, ?)).
            select += (c ? ", " : "") + std::string(in_rows.empty() ? "NULL" : "column" + std::to_string(c + 1));
        }
        if (in_rows.empty())
        {
            query.m_sql = select + " WHERE 0";
            return query;
        }
        query.m_sql = select + " FROM (VALUES ";
        for (std::size_t r = 0; r < in_rows.size(); ++r)
        {
            query.m_sql += r ? ", (" : "(";
            for (std::size_t c = 0; c < in_columns.size(); ++c)
            {
                query.m_sql += c ? ", ?" : "?";
                // A row shorter than the column list is padded with NULL and extra values are
                // ignored, so binds and placeholders stay equal in number.
                query.m_binds.push_back(c < in_rows[r].size() ? in_rows[r][c] : BindValue::Null());
            }
            query.m_sql += ")";
        }
        query.m_sql += ")";
        return query;
    }
}
}
