#pragma once
// The type names that CAST and CONVERT accept, each with its SQL type code: the ODBC names
// ("SQL_INTEGER", and the ODBC 2 names of the date and time types) and the SQL-92 names
// ("INTEGER", "DOUBLE PRECISION"). Names compare without regard to case.

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <map>

namespace Talvo
{
namespace SQLEngine
{
    class SETypeNameMaps
    {
    public:
        /// The code of an ODBC type name, 0 when the name is not one.
        static talvo_int16 TypeNameToSQLType(const Support::talvo_wstring& in_name);

        /// The code of an SQL-92 type name, 0 when the name is not one.
        static talvo_int16 SQL92TypeNameToSQLType(const Support::talvo_wstring& in_name);

    private:
        typedef std::map<Support::talvo_wstring, talvo_int16, Support::talvo_wstring::CaseInsensitiveComparator>
            TypeNameMap;

        SETypeNameMaps();

        // Built on first use, so that lookups from other files' static initialisers find it whole.
        static const SETypeNameMaps& GetInstance();

        static talvo_int16 Find(const TypeNameMap& in_map, const Support::talvo_wstring& in_name);

        TypeNameMap m_typeNameMap;
        TypeNameMap m_sql92TypeNameMap;
    };
}
}
