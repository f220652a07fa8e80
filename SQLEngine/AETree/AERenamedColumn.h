#pragma once
// A column under a new name: its names and column metadata are its own, every other answer is
// the base column's.

#include "SQLEngine/DSIExt/AEColumnHolder.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace Support
{
    class talvo_wstring;
}

namespace SQLEngine
{
    class AERenamedColumn : public AEColumnHolder
    {
    public:
        /// Over in_baseColumn (not owned) with in_columnMetadata (owned, not null) as its own.
        AERenamedColumn(DSI::IColumn* in_baseColumn, Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata);

        /// Over in_baseColumn (not owned) with a copy of its column metadata named and labelled
        /// in_name, no longer unnamed.
        AERenamedColumn(DSI::IColumn* in_baseColumn, const Support::talvo_wstring& in_name);

        ~AERenamedColumn() override;

        /// The column renamed.
        DSI::IColumn* GetBaseColumn() const { return m_baseColumn; }

        /// The column that answers every query but the names.
        DSI::IColumn* GetAnsweringColumn() const { return GetHeldColumn(); }

        void GetLabel(Support::talvo_wstring& out_label) const override;
        Support::talvo_wstring GetBaseName() const override;
        void GetName(Support::talvo_wstring& out_name) const override;
        Support::talvo_wstring GetBaseTableName() const override;
        DSI::DSIColumnMetadata* GetColumnMetadata() const override;
        bool IsUnnamed() const override;

    private:
        // Not owned. The held column answers the rest: the base column, or the one a renamed
        // base column holds, so renames over renames answer without recursion.
        DSI::IColumn* m_baseColumn;
        Support::AutoPtr<DSI::DSIColumnMetadata> m_columnMetadata;
    };
}
}
