/*
 * Flattens a request into a map from field name to text. Both FieldsOf overloads test thrift's
 * __isset flag for each field they log, so a flag the client set to false stays distinct from one
 * it did not send. Small helpers turn flags, maps and parameter values into text. The map sorts by
 * name, so the order of the blocks does not show in the result.
 */
#include "testserver/protocol/RequestFields.h"

using namespace apache::hive::service::cli::thrift;

namespace Talvo
{
namespace TestServer
{
namespace
{
    const char* Bool(bool in_value)
    {
        return in_value ? "true" : "false";
    }

    // Entries a and b with the values 1 and 2 give "a=1;b=2"; an empty map gives empty text, and
    // its field is still logged.
    std::string Pairs(const std::map<std::string, std::string>& in_map)
    {
        std::string text;
        for (const auto& entry : in_map)
        {
            // Empty text marks the first entry. After that the text holds at least "=", so even an
            // empty key and value are followed by a separator.
            text += (text.empty() ? "" : ";") + entry.first + "=" + entry.second;
        }
        return text;
    }

    std::string ValueText(const TSparkParameter& in_parameter)
    {
        if (!in_parameter.__isset.value)
        {
            // Keeps a parameter without a value distinct from one whose text is empty.
            return "<null>";
        }
        const TSparkParameterValue& value = in_parameter.value;
        if (value.__isset.stringValue)
        {
            return value.stringValue;
        }
        if (value.__isset.booleanValue)
        {
            return Bool(value.booleanValue);
        }
        // std::to_string writes six decimals, so 1.5 is logged as "1.500000".
        return std::to_string(value.doubleValue);
    }
}

    RequestFields FieldsOf(const TOpenSessionReq& in_request)
    {
        RequestFields fields;
        if (in_request.__isset.client_protocol)
        {
            // Logs the number of the protocol version, not its enum name.
            fields["client_protocol"] = std::to_string(in_request.client_protocol);
        }
        if (in_request.__isset.client_protocol_i64)
        {
            fields["client_protocol_i64"] = std::to_string(in_request.client_protocol_i64);
        }
        if (in_request.__isset.configuration)
        {
            fields["configuration"] = Pairs(in_request.configuration);
        }
        if (in_request.__isset.initialNamespace)
        {
            const TNamespace& space = in_request.initialNamespace;
            // With the catalog unset and the schema "default" this gives "<null>.default".
            fields["initialNamespace"] = (space.__isset.catalogName ? space.catalogName : "<null>") + "." +
                                         (space.__isset.schemaName ? space.schemaName : "<null>");
        }
        if (in_request.__isset.canUseMultipleCatalogs)
        {
            fields["canUseMultipleCatalogs"] = Bool(in_request.canUseMultipleCatalogs);
        }
        return fields;
    }

    RequestFields FieldsOf(const TExecuteStatementReq& in_request)
    {
        RequestFields fields;
        if (in_request.__isset.confOverlay)
        {
            fields["confOverlay"] = Pairs(in_request.confOverlay);
        }
        if (in_request.__isset.runAsync)
        {
            fields["runAsync"] = Bool(in_request.runAsync);
        }
        if (in_request.__isset.getDirectResults)
        {
            const TSparkGetDirectResults& direct = in_request.getDirectResults;
            // 100 rows with a bound of 5000 bytes give "100,5000"; without maxBytes the text is
            // "100".
            fields["getDirectResults"] =
                std::to_string(direct.maxRows) + (direct.__isset.maxBytes ? "," + std::to_string(direct.maxBytes) : "");
        }
        if (in_request.__isset.canReadArrowResult)
        {
            fields["canReadArrowResult"] = Bool(in_request.canReadArrowResult);
        }
        if (in_request.__isset.canDownloadResult)
        {
            fields["canDownloadResult"] = Bool(in_request.canDownloadResult);
        }
        if (in_request.__isset.canDecompressLZ4Result)
        {
            fields["canDecompressLZ4Result"] = Bool(in_request.canDecompressLZ4Result);
        }
        if (in_request.__isset.resultRowLimit)
        {
            fields["resultRowLimit"] = std::to_string(in_request.resultRowLimit);
        }
        if (in_request.__isset.parameters)
        {
            std::string text;
            for (const TSparkParameter& parameter : in_request.parameters)
            {
                // An INT parameter with ordinal 1 and the text 42 gives "1:INT:42". Ordinal and
                // type are read without their __isset flags, so an ordinal left unset shows as 0
                // and a type left unset as empty text.
                text += (text.empty() ? "" : ";") + std::to_string(parameter.ordinal) + ":" + parameter.type + ":" +
                        ValueText(parameter);
            }
            fields["parameters"] = text;
        }
        return fields;
    }
}
}
