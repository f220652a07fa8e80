#pragma once
// The statements the parser and builder benchmarks share: the 1 KB statement of ODBC SQL with
// escapes, and long statements grown from a repeated item.

#include <cstddef>
#include <string>

namespace TalvoBench
{
    // About 1 KB: {fn} calls, {d} and {ts} literals, an {oj} join, markers, CASE, an IN list,
    // GROUP BY, ORDER BY and {LIMIT}.
    inline const std::string kStatement =
        "SELECT o.order_id, c.customer_name, {fn UCASE(c.city)} AS city_upper, "
        "{fn CONCAT(c.first_name, c.last_name)} AS full_name, {fn LENGTH(c.address)} AS address_length, "
        "{fn YEAR(o.order_date)} AS order_year, {fn MONTH(o.order_date)} AS order_month, "
        "CASE WHEN o.amount > ? THEN 'large' WHEN o.amount > ? THEN 'medium' ELSE 'small' END AS size_class, "
        "CASE o.status WHEN 1 THEN 'open' WHEN 2 THEN 'shipped' WHEN 3 THEN 'closed' ELSE 'unknown' END AS status_text, "
        "SUM(o.amount) AS total_amount, COUNT(*) AS order_count, MAX({fn ABS(o.discount)}) AS max_discount, "
        "{fn TIMESTAMPADD(SQL_TSI_DAY, 30, o.order_date)} AS due_date "
        "FROM {oj orders o LEFT OUTER JOIN customers c ON o.customer_id = c.customer_id AND c.active = 1} "
        "WHERE o.order_date >= {d '2024-01-01'} AND o.order_date < {ts '2025-01-01 00:00:00'} "
        "AND o.region IN ('north', 'south', 'east', 'west', 'central', 'overseas', 'online', 'retail') "
        "AND o.customer_id = ? AND {fn LCASE(c.country)} <> 'none' AND o.amount BETWEEN ? AND ? "
        "AND (o.note LIKE '%rush%' OR o.priority IS NOT NULL) "
        "GROUP BY o.order_id, c.customer_name, c.city, c.first_name, c.last_name, c.address, o.order_date, "
        "o.amount, o.status "
        "ORDER BY total_amount DESC, c.customer_name ASC, o.order_id {LIMIT 100}";

    /// A statement of at least in_bytes bytes: in_head, then in_item repeated, then in_tail.
    inline std::string Grow(const std::string& in_head, const std::string& in_first, const std::string& in_item,
                            const std::string& in_tail, size_t in_bytes)
    {
        std::string out = in_head + in_first;
        for (int i = 1; out.size() + in_tail.size() < in_bytes; ++i)
        {
            std::string item = in_item;
            for (size_t at = item.find('#'); std::string::npos != at; at = item.find('#', at))
            {
                item.replace(at, 1, std::to_string(i));
            }
            out += item;
        }
        return out + in_tail;
    }
}
