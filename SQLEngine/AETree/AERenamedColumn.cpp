/*
 * Gives a column a new name and label while its other answers still come from an existing column.
 * The constructor that takes a name clones the base column's metadata, edits the clone and hands
 * it to the main constructor, which owns it; the name, label and metadata getters then read that
 * one object. The base column is held as a raw pointer, so it must outlive the rename.
 */
#include "SQLEngine/AETree/AERenamedColumn.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    Support::AutoPtr<DSI::DSIColumnMetadata> Renamed(DSI::IColumn* in_baseColumn, const talvo_wstring& in_name)
    {
        TALVO_ASSERT(in_baseColumn);
        DSI::DSIColumnMetadata* base = in_baseColumn->GetColumnMetadata();
        TALVO_ASSERT(base);
        // The edits below go to a clone, so the base column keeps its own names.
        Support::AutoPtr<DSI::DSIColumnMetadata> renamed = base->Clone();
        renamed->m_name = in_name;
        renamed->m_label = in_name;
        renamed->m_unnamed = false;
        return renamed;
    }

    // A renamed column answers everything but its names from its base column, so a rename of a
    // rename answers the same from the column that rename holds.
    DSI::IColumn* Answering(DSI::IColumn* in_baseColumn)
    {
        // One step is enough: a rename's answering column was already resolved this way when it
        // was built.
        const AERenamedColumn* renamed = dynamic_cast<const AERenamedColumn*>(in_baseColumn);
        return (nullptr == renamed) ? in_baseColumn : renamed->GetAnsweringColumn();
    }
}

AERenamedColumn::AERenamedColumn(DSI::IColumn* in_baseColumn,
                                 Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata)
    : AEColumnHolder(Answering(in_baseColumn)), m_baseColumn(in_baseColumn), m_columnMetadata(std::move(in_columnMetadata))
{
    TALVO_ASSERT(!m_columnMetadata.IsNull());
}

AERenamedColumn::AERenamedColumn(DSI::IColumn* in_baseColumn, const talvo_wstring& in_name)
    : AERenamedColumn(in_baseColumn, Renamed(in_baseColumn, in_name))
{
}

AERenamedColumn::~AERenamedColumn() {}

void AERenamedColumn::GetLabel(talvo_wstring& out_label) const
{
    out_label = m_columnMetadata->m_label;
}

talvo_wstring AERenamedColumn::GetBaseName() const
{
    return m_columnMetadata->m_name;
}

void AERenamedColumn::GetName(talvo_wstring& out_name) const
{
    out_name = m_columnMetadata->m_name;
}

talvo_wstring AERenamedColumn::GetBaseTableName() const
{
    talvo_wstring tableName;
    GetTableName(tableName);
    return tableName;
}

DSI::DSIColumnMetadata* AERenamedColumn::GetColumnMetadata() const
{
    return m_columnMetadata.Get();
}

// False whatever m_unnamed says in metadata supplied by the caller.
bool AERenamedColumn::IsUnnamed() const
{
    return false;
}
}
}
