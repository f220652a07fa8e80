#pragma once
// Statement parameters as SQLite binds them: a text value goes in as the type its declared
// type names (integer, real, boolean as 0 or 1, else text); no value is NULL.

#include "testserver/storage/QuerySpec.h"

#include "Protocol/TCLIService_types.h"

#include <cstddef>

namespace Talvo
{
namespace TestServer
{
    /// The bind of one parameter: by name when it has one, else by its ordinal (or in_index + 1).
    BindValue ToBindValue(const apache::hive::service::cli::thrift::TSparkParameter& in_parameter,
                          std::size_t in_index);
}
}
