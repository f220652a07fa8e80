#include "Fenro/Utils/FenroKeys.h"

#include "DriverSupport/Core/DSConnectionUtils.h"

using Talvo::Support::talvo_wstring;

namespace Talvo
{
namespace Fenro
{
const DriverSupport::DSKeyAliasMap& CONNECTION_KEY_ALIASES_MAP()
{
    static const DriverSupport::DSKeyAliasMap s_aliases = [] {
        DriverSupport::DSKeyAliasMap aliases;
        const std::pair<const wchar_t*, std::vector<const wchar_t*>> rows[] = {
            { L"AuthMech", { L"HS2AuthMech" } },
            { L"KrbServiceName", { L"HS2KrbServiceName" } },
            { L"KrbRealm", { L"HS2KrbRealm" } },
            { L"KrbHostFQDN", { L"HS2HostFQDN" } },
            { L"UID", { L"User ID", L"UserName" } },
            { L"PWD", { L"Password" } },
            { L"EnableUniqueColumnName", { L"EnalbeUniqueColumnName" } },
            { L"AllowHostNameCNMismatch", { L"CAIssuedCertNamesMismatch" } },
            { L"ClientPrivateKeyPWD", { L"ClientPrivateKeyPassword" } },
        };
        for (const auto& row : rows)
        {
            std::vector<talvo_wstring>& list = aliases[talvo_wstring(row.first)];
            list.clear();
            for (const wchar_t* alias : row.second)
            {
                list.push_back(talvo_wstring(alias));
            }
        }
        DriverSupport::DSConnectionUtils::AddDelegationUIDAliasKey(aliases);
        return aliases;
    }();
    return s_aliases;
}

const std::map<talvo_int32, talvo_int32>& CUSTOM_CONN_PROP_TYPE_MAP()
{
    static const std::map<talvo_int32, talvo_int32> s_types = { { FENRO_CUSTOM_CONN_PROP_DRIVER_VERSION, 2 } };
    return s_types;
}

const std::map<talvo_uint16, std::string>& FENRO_HIVE_TO_SPARK_VERSION_MAP()
{
    static const std::map<talvo_uint16, std::string> s_versions = { { 9, "0.8" }, { 11, "0.9" }, { 12, "1.1" } };
    return s_versions;
}

std::string GetSparkVersionForHiveMinorVersion(talvo_uint16 in_minor)
{
    const auto& versions = FENRO_HIVE_TO_SPARK_VERSION_MAP();
    const auto found = versions.lower_bound(in_minor);
    return ((versions.end() != found) && (found->first == in_minor)) ? found->second : std::string();
}

const std::set<std::string>& VALID_HIVE_API_CALL_NAMES()
{
    static const std::set<std::string> s_names = {
        "OpenSession", "GetInfo", "ExecuteStatement", "GetCatalogs", "GetSchemas", "GetTables", "GetColumns",
        "GetOperationStatus", "CancelOperation", "CloseOperation", "GetResultSetMetadata", "FetchResults",
        "RenewDelegationToken", "GetTypeInfo", "GetTableTypes", "GetPrimaryKeys", "GetFunctions",
        "GetDelegationToken", "GetCrossReference", "CloseSession", "CancelDelegationToken",
    };
    return s_names;
}

const std::set<std::string>& HIVE_NON_IDEMPOTEN_API_CALL_NAMES()
{
    static const std::set<std::string> s_names;
    return s_names;
}

const std::map<talvo_int32, std::string>& C_TYPENAME_MAP()
{
    static const std::map<talvo_int32, std::string> s_names = {
        { 0, "bool" },    { 1, "bit" },     { 2, "int8" },      { 3, "uint8" },     { 4, "int16" },
        { 5, "uint16" },  { 6, "int32" },   { 7, "uint32" },    { 8, "int64" },     { 9, "uint64" },
        { 10, "double32" }, { 11, "double64" }, { 12, "string" }, { 13, "string cell info" }, { 14, "binary" },
    };
    return s_names;
}

const std::map<talvo_int32, std::pair<talvo_int64, talvo_int64>>& INT_TYPE_RANGE_MAP()
{
    static const std::map<talvo_int32, std::pair<talvo_int64, talvo_int64>> s_ranges = {
        { 1, { 0, 1 } },
        { 2, { -128, 127 } },
        { 3, { 0, 255 } },
        { 4, { -32768, 32767 } },
        { 5, { 0, 65535 } },
        { 6, { -2147483648LL, 2147483647LL } },
        { 7, { 0, 4294967295LL } },
    };
    return s_ranges;
}
}
}
