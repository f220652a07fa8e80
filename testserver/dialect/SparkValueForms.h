#pragma once
// Values SQLite reads otherwise than Spark, put into calls of the server's functions with
// Spark's meaning: text in arithmetic and beside a number literal in a comparison, a date or
// timestamp plus or minus make_interval(...), NULL [NOT] IN (subquery), and GROUP BY ALL as a
// GROUP BY of positions.

#include "testserver/dialect/SparkTokens.h"

#include <vector>

namespace Talvo
{
namespace TestServer
{
    /// Rewrites those forms in io_tokens, before "/", "div" and "%" become calls.
    void RewriteValueForms(std::vector<SparkTokens::Token>& io_tokens);

    /// Whether the token at in_index names an aggregate function that it calls.
    bool IsAggregateCall(const std::vector<SparkTokens::Token>& in_tokens, std::size_t in_index);
}
}
