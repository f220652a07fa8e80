#pragma once
// The server's answers to information items, for GetInfo and the getInfos of OpenSession.

#include "testserver/protocol/TestServerConfig.h"

#include "Protocol/TCLIService_types.h"

#include <string>

namespace Talvo
{
namespace TestServer
{
    /// The answer to one item for a session of in_user; false when the server has none.
    bool AnswerInfo(apache::hive::service::cli::thrift::TGetInfoType::type in_type, const TestServerConfig& in_config,
                    const std::string& in_user, apache::hive::service::cli::thrift::TGetInfoValue& out_value);
}
}
