#pragma once
// The description of a table to create, made once by the builder and shared: its names, its
// column definitions and its constraints.

#include "DSI/Client/IColumns.h"
#include "SQLEngine/DSIExt/TableConstraint.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/UnsafeSharedObject.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace SQLEngine
{
    class TableSpecification : public Support::UnsafeSharedObject
    {
    public:
        /// Copies the names and takes the columns and the constraints over; io_constraints is
        /// left empty.
        TableSpecification(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                           const Support::talvo_wstring& in_name, Support::AutoVector<TableConstraint>& io_constraints,
                           Support::AutoPtr<DSI::IColumns> in_columns);

        const Support::talvo_wstring& GetCatalog() const { return m_catalog; }
        const Support::talvo_wstring& GetSchema() const { return m_schema; }
        const Support::talvo_wstring& GetName() const { return m_name; }

        /// Not owned by the caller; null when none were given.
        DSI::IColumns* GetColumns() const { return m_columns.Get(); }

        const Support::AutoVector<TableConstraint>& GetConstraints() const { return m_constraints; }

    private:
        Support::AutoPtr<DSI::IColumns> m_columns;
        Support::AutoVector<TableConstraint> m_constraints;
        Support::talvo_wstring m_catalog;
        Support::talvo_wstring m_schema;
        Support::talvo_wstring m_name;
    };
}
}
