#pragma once
// A query whose rows come from values the server computed itself (settings, type information),
// bound as parameters so no value is ever spliced into SQL text.

#include "testserver/storage/QuerySpec.h"

#include <vector>

namespace Talvo
{
namespace TestServer
{
    /// SELECT over the rows given, with the columns' names and types; an empty row list gives an
    /// empty result of those columns.
    QuerySpec MakeValuesQuery(const std::vector<ResultColumn>& in_columns,
                              const std::vector<std::vector<BindValue>>& in_rows);

    /// A result column of the given name and declared type text.
    ResultColumn MakeColumn(const std::string& in_name, const std::string& in_declaredType);
}
}
