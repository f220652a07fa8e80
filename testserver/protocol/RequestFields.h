#pragma once
// Every field a client set in a request, as name and text, for the request log.

#include "Protocol/TCLIService_types.h"

#include <map>
#include <string>

namespace Talvo
{
namespace TestServer
{
    /// Field name to its text; a field the request left unset is absent.
    typedef std::map<std::string, std::string> RequestFields;

    /// client_protocol, client_protocol_i64, configuration ("k=v" joined by ";", in key order),
    /// initialNamespace ("catalog.schema", "<null>" for a part left unset) and
    /// canUseMultipleCatalogs.
    RequestFields FieldsOf(const apache::hive::service::cli::thrift::TOpenSessionReq& in_request);

    /// confOverlay, runAsync, getDirectResults ("maxRows" or "maxRows,maxBytes"), the three
    /// result-format flags, resultRowLimit and parameters ("ordinal:type:value" joined by ";").
    RequestFields FieldsOf(const apache::hive::service::cli::thrift::TExecuteStatementReq& in_request);
}
}
