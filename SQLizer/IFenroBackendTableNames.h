#pragma once
// The one question the driver's generator asks of the metadata cache, which implements it.

#include <string>

namespace Talvo
{
namespace Fenro
{
    class IFenroBackendTableNames
    {
    public:
        virtual ~IFenroBackendTableNames() = default;

        /// The server-side name of a table of in_schema: a driver temporary table has another one
        /// there, and one ODBC name may stand for a table in each schema.
        virtual void ConverToBackendTableName(const std::string& in_schema, const std::string& in_name,
                                              std::string& out_backendName) = 0;
    };
}
}
