/*
 * Two interfaces through which the tables and columns sources look up texts by catalog, schema and
 * table name while a row is being read.
 */
#pragma once
// What the driver's metadata cache tells the catalog row sources: table types and remarks.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>

namespace Talvo
{
namespace DriverSupport
{
    // Results are references, not copies: an implementation must keep the returned string alive
    // and unchanged until the caller has written it out.
    class IRemarksMetadataHelper
    {
    public:
        virtual ~IRemarksMetadataHelper() {}

        /// NULL when the column has no remarks.
        virtual const Support::talvo_wstring& GetColumnRemarks(
            const Support::talvo_wstring& in_catalog,
            const Support::talvo_wstring& in_schema,
            const Support::talvo_wstring& in_table,
            const Support::talvo_wstring& in_column,
            int in_columnNumber) = 0;

        virtual const Support::talvo_wstring& GetTableRemarks(
            const Support::talvo_wstring& in_catalog,
            const Support::talvo_wstring& in_schema,
            const Support::talvo_wstring& in_table) = 0;
    };

    // The text must be UTF-8, because the tables source decodes it as such before output.
    class ITableTypeMetadataHelper
    {
    public:
        virtual ~ITableTypeMetadataHelper() {}

        virtual const std::string& GetTableType(
            const Support::talvo_wstring& in_catalog,
            const Support::talvo_wstring& in_schema,
            const Support::talvo_wstring& in_table) = 0;
    };
}
}
