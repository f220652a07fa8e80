#pragma once
// The queries behind the catalog calls, over SQLite's own schema tables. Every name and pattern
// from the request is a bound parameter; patterns use "%" and "_" with "\" as escape.

#include "testserver/QuerySpec.h"

#include "Protocol/TCLIService_types.h"

#include <string>

namespace Talvo
{
namespace TestServer
{
    QuerySpec MakeCatalogsQuery(const std::string& in_catalog);

    QuerySpec MakeSchemasQuery(const std::string& in_catalog,
                               const apache::hive::service::cli::thrift::TGetSchemasReq& in_request);

    QuerySpec MakeTablesQuery(const std::string& in_catalog,
                              const apache::hive::service::cli::thrift::TGetTablesReq& in_request);

    QuerySpec MakeTableTypesQuery();

    QuerySpec MakeColumnsQuery(const std::string& in_catalog,
                               const apache::hive::service::cli::thrift::TGetColumnsReq& in_request);

    QuerySpec MakeFunctionsQuery(const std::string& in_catalog,
                                 const apache::hive::service::cli::thrift::TGetFunctionsReq& in_request);

    QuerySpec MakeTypeInfoQuery();

    QuerySpec MakePrimaryKeysQuery(const std::string& in_catalog,
                                   const apache::hive::service::cli::thrift::TGetPrimaryKeysReq& in_request);

    QuerySpec MakeCrossReferenceQuery(const std::string& in_catalog,
                                      const apache::hive::service::cli::thrift::TGetCrossReferenceReq& in_request);
}
}
