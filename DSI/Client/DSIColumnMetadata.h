#pragma once
// The descriptive attributes of a result column, kept apart from its SQL type.

#include "DSI/Client/ICollation.h"
#include "DSI/Client/IColumn.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace DSI
{

    /// Metadata type ids 0 to this value belong to the SDK; a derived class that adds
    /// attributes returns its own id above it.
    constexpr talvo_int32 TALVO_RESERVED_TYPE_UPPER = 1024;

    /// Producers construct it and assign the members they know. The codes are the ODBC ones
    /// because the ODBC layer copies them into descriptor fields unchanged.
    class DSIColumnMetadata
    {
    public:
        /// Takes a new reference to in_collation; a null one means the default collation.
        explicit DSIColumnMetadata(
            const Support::SharedPtr<ICollation>& in_collation = Support::SharedPtr<ICollation>());

        /// Copies every member; the collation is shared.
        DSIColumnMetadata(const DSIColumnMetadata& in_other);

        virtual ~DSIColumnMetadata();

        /// A copy owned by the caller.
        virtual Support::AutoPtr<DSIColumnMetadata> Clone() const;

        /// Same kind, equal collations, names and codes. A type id outside the reserved range
        /// fails an assertion.
        virtual bool operator==(const DSIColumnMetadata& in_other) const;

        /// 0 for this class.
        virtual talvo_int32 GetType() const;

        /// A new reference to the process-wide binary collation.
        static Support::SharedPtr<ICollation> GetDefaultCollation();

        /// Never null after construction.
        Support::SharedPtr<ICollation> m_collation;

        /// NULL until known.
        Support::talvo_wstring m_label;
        Support::talvo_wstring m_baseColumnName;

        /// Empty until known.
        Support::talvo_wstring m_name;

        Support::talvo_wstring m_baseTableName;
        Support::talvo_wstring m_tableName;
        Support::talvo_wstring m_schemaName;
        Support::talvo_wstring m_catalogName;

        DSINullable m_nullable;

        /// SQL_PRED_NONE 0, SQL_PRED_CHAR 1, SQL_PRED_BASIC 2, SQL_SEARCHABLE 3.
        talvo_int32 m_searchable;

        /// SQL_ATTR_READONLY 0, SQL_ATTR_WRITE 1, SQL_ATTR_READWRITE_UNKNOWN 2.
        talvo_int32 m_updatable;

        /// Carried for the SQL engine.
        talvo_int32 m_collatingCoercibility;

        bool m_autoUnique;
        bool m_caseSensitive;
        bool m_unnamed;
        bool m_sortable;

    private:
        DSIColumnMetadata& operator=(const DSIColumnMetadata&) = delete;
    };
}
}
