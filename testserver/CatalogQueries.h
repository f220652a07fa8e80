#pragma once
// The queries behind the catalog calls, over SQLite's own schema tables. Every name and pattern
// from the request is a bound parameter; patterns use "%" and "_" with "\" as escape. Each row's
// catalog is that of the attached database it comes from (hs2_catalog).

#include "testserver/AnsiErrors.h"
#include "testserver/QuerySpec.h"

#include "Protocol/TCLIService_types.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    QuerySpec MakeCatalogsQuery(const std::vector<std::string>& in_catalogs);

    QuerySpec MakeSchemasQuery(const apache::hive::service::cli::thrift::TGetSchemasReq& in_request);

    QuerySpec MakeTablesQuery(const apache::hive::service::cli::thrift::TGetTablesReq& in_request);

    QuerySpec MakeTableTypesQuery();

    /// GetColumns as in_release answers it.
    QuerySpec MakeColumnsQuery(SparkRelease in_release,
                               const apache::hive::service::cli::thrift::TGetColumnsReq& in_request);

    QuerySpec MakeFunctionsQuery(const std::string& in_catalog,
                                 const apache::hive::service::cli::thrift::TGetFunctionsReq& in_request);

    QuerySpec MakeTypeInfoQuery();

    QuerySpec MakePrimaryKeysQuery(const apache::hive::service::cli::thrift::TGetPrimaryKeysReq& in_request);

    QuerySpec MakeCrossReferenceQuery(const apache::hive::service::cli::thrift::TGetCrossReferenceReq& in_request);
}
}
