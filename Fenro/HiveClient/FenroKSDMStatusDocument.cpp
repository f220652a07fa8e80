/*
 * Turns the text of one status document into server entries and error blocks. ReadStatusDocument
 * parses the text, checks that "services" is an array and passes its elements to ReadService,
 * which returns a new entry, null for a service that does not run, or throws. A throw before the
 * loop reaches the caller; a throw inside it becomes a block in io_errors and the loop goes on.
 * Nothing is kept between calls: results leave only through the arguments.
 */
#include "Fenro/HiveClient/FenroKSDMClient.h"

#include "DriverSupport/GeneralUtils/DSRapidJSONUtils.h"
#include "Fenro/Utils/FenroText.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/Utils/TEUtils.h"

#include <rapidjson/document.h>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVKSDMClient";
    const char* const CONNECTION_HOST = "connection_host";
    const char* const CONNECTION_ADDRESS = "connection_address";

    // Control never comes back from here, so the checks below need no return after a failure. The
    // parameters are converted one by one because ErrorException is given wide strings.
    [[noreturn]] void ThrowKsdmError(const wchar_t* in_key, std::vector<std::string> in_parameters)
    {
        std::vector<talvo_wstring> parameters;
        for (const std::string& parameter : in_parameters)
        {
            parameters.emplace_back(parameter);
        }
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(in_key), parameters));
    }

    // A member of the wrong type is an error, never read as another type.
    void CheckKsdmMemberType(bool in_isOfType, const std::string& in_name, const char* in_type)
    {
        // A check that returns has proved the type, so the caller may use the matching rapidjson
        // getter, which asserts its type instead of reporting a wrong one.
        if (!in_isOfType)
        {
            ThrowKsdmError(L"FenroKSDMMemberTypeError", { in_name, in_type });
        }
    }

    // One service of the document; null when it does not run.
    FenroServerCxnInfo* ReadService(const rapidjson::Value& in_service, size_t in_index, const char* in_hostMember)
    {
        // Names the service in the type and port errors, for example "services[2].port" for the
        // third element.
        const std::string name = "services[" + std::to_string(in_index) + "]";
        CheckKsdmMemberType(in_service.IsObject(), name, "an object");
        // Presence is checked before operator[] is used, which rapidjson does not allow for a
        // missing member. These checks come before the status is read, so they cover stopped
        // services too.
        DriverSupport::DSRapidJSONUtils::ValidateJsonFieldExists(in_service, in_hostMember);
        DriverSupport::DSRapidJSONUtils::ValidateJsonFieldExists(in_service, "port");
        DriverSupport::DSRapidJSONUtils::ValidateJsonFieldExists(in_service, "status");
        const rapidjson::Value& status = in_service["status"];
        CheckKsdmMemberType(status.IsInt64(), name + ".status", "an integer");
        // Only the number 1 counts as running. The types of host and port are checked after this,
        // so a service with status 0 and a port given as text yields null, not an error.
        if (1 != status.GetInt64())
        {
            return nullptr;
        }
        const rapidjson::Value& host = in_service[in_hostMember];
        CheckKsdmMemberType(host.IsString(), name + "." + in_hostMember, "a string");
        const rapidjson::Value& port = in_service["port"];
        CheckKsdmMemberType(port.IsInt64(), name + ".port", "an integer");
        // Kept in 64 bits until the range is checked; the cast to 16 bits further down then loses
        // nothing. A port written as 10000.0 has already failed IsInt64.
        const talvo_int64 number = port.GetInt64();
        // Never the low 16 bits: 70000 names no port, not 4464.
        if ((number < 1) || (65535 < number))
        {
            ThrowKsdmError(L"FenroKSDMInvalidPortError", { std::to_string(number), name });
        }
        // The host up to its first NUL, as the endpoint's text would be read.
        return new FenroServerCxnInfo(std::string(host.GetString()), static_cast<talvo_uint16>(number));
    }
}

void FenroKSDMClient::AddKsdmError(std::string& io_errors, const std::string& in_message, const std::string& in_endpoint)
{
    // Appends and never replaces, so the blocks of several services and endpoints follow each
    // other in the order they failed. Each block brings its own line break, so callers add no
    // separator.
    io_errors += "\t\nError occurred while attempting to retrieve KSDM status information from end point " +
                 in_endpoint + ". Error message: " + in_message;
}

void FenroKSDMClient::ReadStatusDocument(std::string& io_document, bool in_useConnectionHost,
                                         const std::string& in_endpoint, AutoVector<FenroServerCxnInfo>& io_servers,
                                         std::string& io_errors, ILogger& in_log)
{
    const char* const function = "DiscoverServers";
    rapidjson::Document document;
    // In place, so the strings point into the response; iterative, so that deep nesting from the
    // endpoint cannot exhaust the stack.
    document.ParseInsitu<rapidjson::kParseIterativeFlag>(&io_document[0]);
    // An empty response ends here too, since rapidjson reports a document without a value as a
    // parse error.
    if (document.HasParseError())
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"JSONParseError"),
                                   std::vector<talvo_wstring>{ talvo_wstring(
                                       ThriftExtension::TEUtils::GetJsonParseErrorKey(document.GetParseError())) }));
    }
    DriverSupport::DSRapidJSONUtils::ValidateJsonFieldExists(document, "services");
    const rapidjson::Value& services = document["services"];
    CheckKsdmMemberType(services.IsArray(), "services", "an array");
    // The loop compares this pointer by address, so it must be set from the two constants and not
    // from another string with the same text.
    const char* hostMember = in_useConnectionHost ? CONNECTION_HOST : CONNECTION_ADDRESS;
    TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, function, "Using %s to retrieve back-end service", hostMember);
    for (rapidjson::SizeType i = 0; i < services.Size(); ++i)
    {
        const rapidjson::Value& service = services[i];
        // The try stands inside the loop so that a bad service costs only itself: with three
        // services and port 70000 in the second, the first and third are added and io_errors gets
        // one block.
        try
        {
            // IsObject is asked before HasMember, which needs an object. An element of another
            // type skips this step and is reported by ReadService.
            if ((CONNECTION_HOST == hostMember) && service.IsObject() && !service.HasMember(CONNECTION_HOST))
            {
                TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, function,
                                "%s is not found in the discovery result, will fall back to \"connection_address\"",
                                CONNECTION_HOST);
                // The change holds for the rest of the loop, not just for this service: the
                // address test above is false from now on, so the message is logged at most once
                // per document.
                hostMember = CONNECTION_ADDRESS;
            }
            FenroServerCxnInfo* server = ReadService(service, i, hostMember);
            // Null is a stopped service: it adds neither a server nor an error.
            if (nullptr != server)
            {
                io_servers.push_back(server);
            }
        }
        catch (const ErrorException& e)
        {
            const std::string text = EnglishTextOrKey(e);
            TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, function,
                            "Error occurred while parsing server connection information. Error detail: %s",
                            text.c_str());
            AddKsdmError(io_errors, text, in_endpoint);
        }
        catch (...)
        {
            // Reached by whatever is not an ErrorException, such as std::bad_alloc; the loop still
            // goes on to the next service.
            TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, function,
                            "Unknown error occurred while parsing server connection information.");
            AddKsdmError(io_errors, "Unknown error.", in_endpoint);
        }
    }
}
}
}
