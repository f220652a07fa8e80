// Feeds arbitrary bytes to the HiveServer1 client as the server's reply to one of the eight
// calls the driver makes (the first byte picks it), through the HiveServer1 connection's bounded,
// step-guarded protocol under the smallest largest-reply setting. A reply that decodes must write
// back and decode again to the same bytes; every refusal must be a Thrift exception; a call that
// ends in an exception read whole leaves the connection usable, any other failure does not.

#include "FuzzInputPeer.h"
#include "Protocol/BoundedBinaryProtocol.h"
#include "Protocol/ProtocolLimits.h"
#include "Protocol/ThriftHive.h"
#include "ThriftRoundTrip.h"

#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TTransportException.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace hive = Apache::Hadoop::Hive;

namespace
{
    using Strings = std::vector<std::string>;

    // Runs the call; false when it failed part-way through its reply, true when it returned or
    // ended in an exception read whole (the server's, a declared one, a missing result).
    template <typename CallT>
    bool Run(CallT in_call)
    {
        try
        {
            in_call();
        }
        catch (const apache::thrift::protocol::TProtocolException&)
        {
            return false;
        }
        catch (const apache::thrift::transport::TTransportException&)
        {
            return false;
        }
        catch (const apache::thrift::TException&)
        {
        }
        return true;
    }

    // As Run, for a call with a result: the result read must survive a round trip of its record.
    template <typename ResultT, typename ValueT, typename CallT>
    bool RunWithResult(CallT in_call)
    {
        return Run([&] {
            ValueT value;
            in_call(value);
            ResultT result;
            // The _result records declare setters the compiler does not define.
            result.success = value;
            result.__isset.success = true;
            FuzzRoundTrip::Check(result, Talvo::Protocol::BoundedBinaryProtocol::HS1_STRUCT_ELEMENT_COST);
        });
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
    if (in_size < 1)
    {
        return 0;
    }
    auto transport = std::make_shared<FuzzInput::Peer>(
        in_data + 1, in_size - 1, std::numeric_limits<std::uint32_t>::max(),
        Talvo::Protocol::MakeProtocolConfiguration(Talvo::Protocol::MIN_MAX_MESSAGE_SIZE));
    auto protocol = Talvo::Protocol::BoundedBinaryProtocol::MakeHiveServer1(transport);
    hive::ThriftHiveClient client(protocol);
    bool isUsable = true;
    switch (in_data[0] % 8)
    {
        case 0: isUsable = Run([&] { client.execute("SELECT 1"); }); break;
        case 1:
            isUsable = RunWithResult<hive::ThriftHive_fetchN_result, Strings>([&](Strings& r) { client.fetchN(r, 100); });
            break;
        case 2:
            isUsable = RunWithResult<hive::ThriftHive_fetchAll_result, Strings>([&](Strings& r) { client.fetchAll(r); });
            break;
        case 3:
            isUsable = RunWithResult<hive::ThriftHive_getSchema_result, hive::Schema>(
                [&](hive::Schema& r) { client.getSchema(r); });
            break;
        case 4: isUsable = Run([&] { client.clean(); }); break;
        case 5:
            isUsable = RunWithResult<hive::ThriftHiveMetastore_get_all_databases_result, Strings>(
                [&](Strings& r) { client.get_all_databases(r); });
            break;
        case 6:
            isUsable = RunWithResult<hive::ThriftHiveMetastore_get_all_tables_result, Strings>(
                [&](Strings& r) { client.get_all_tables(r, "default"); });
            break;
        default:
            isUsable = RunWithResult<hive::ThriftHiveMetastore_get_schema_result, std::vector<hive::FieldSchema>>(
                [&](std::vector<hive::FieldSchema>& r) { client.get_schema(r, "default", "t"); });
            break;
    }
    if (isUsable != protocol->IsUsable())
    {
        std::fprintf(stderr, "%s\n", isUsable ? "A whole reply left the connection unusable"
                                              : "A failed reply left the connection usable");
        std::abort();
    }
    return 0;
}
