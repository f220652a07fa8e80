#pragma once
// The queries behind the catalog calls, over SQLite's own schema tables. Every name and pattern
// from the request is a bound parameter; patterns use "%" and "_" with "\" as escape. Each row's
// catalog is that of the attached database it comes from (hs2_catalog) where the session was
// granted several catalogs; otherwise the rows carry Spark's empty catalog and a catalog name in
// the request filters nothing, as on Spark's own server.

#include "testserver/dialect/AnsiErrors.h"
#include "testserver/storage/QuerySpec.h"

#include "Protocol/TCLIService_types.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    QuerySpec MakeCatalogsQuery(bool in_isCatalogs, const std::vector<std::string>& in_catalogs);

    QuerySpec MakeSchemasQuery(bool in_isCatalogs, const apache::hive::service::cli::thrift::TGetSchemasReq& in_request);

    QuerySpec MakeTablesQuery(bool in_isCatalogs, const apache::hive::service::cli::thrift::TGetTablesReq& in_request);

    QuerySpec MakeTableTypesQuery();

    /// GetColumns as in_release answers it.
    QuerySpec MakeColumnsQuery(bool in_isCatalogs, SparkRelease in_release,
                               const apache::hive::service::cli::thrift::TGetColumnsReq& in_request);

    QuerySpec MakeFunctionsQuery(bool in_isCatalogs, const std::string& in_catalog,
                                 const apache::hive::service::cli::thrift::TGetFunctionsReq& in_request);

    QuerySpec MakeTypeInfoQuery();

    QuerySpec MakePrimaryKeysQuery(const apache::hive::service::cli::thrift::TGetPrimaryKeysReq& in_request);

    QuerySpec MakeCrossReferenceQuery(const apache::hive::service::cli::thrift::TGetCrossReferenceReq& in_request);
}
}
