/*
 * Answers each column query by passing it to one held column through a plain pointer. The
 * constructor and Reset are the only places that set the pointer, and both assert that it isn't
 * null; the forwarding methods then use it unchecked. No answer is cached, so after Reset the next
 * call already speaks for the new column.
 */
#include "SQLEngine/DSIExt/AEColumnHolder.h"

#include "DSI/Client/ICollation.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

AEColumnHolder::AEColumnHolder(DSI::IColumn* in_column) : m_column(in_column)
{
    TALVO_ASSERT(in_column);
}

void AEColumnHolder::Reset(DSI::IColumn* in_column)
{
    TALVO_ASSERT(in_column);
    // The previous column is only let go, not deleted; its owner still has to dispose of it.
    m_column = in_column;
}

talvo_int32 AEColumnHolder::GetSearchable() const
{
    return m_column->GetSearchable();
}

void AEColumnHolder::GetLabel(talvo_wstring& out_label) const
{
    m_column->GetLabel(out_label);
}

talvo_wstring AEColumnHolder::GetBaseName() const
{
    return m_column->GetBaseName();
}

void AEColumnHolder::GetName(talvo_wstring& out_name) const
{
    m_column->GetName(out_name);
}

talvo_wstring AEColumnHolder::GetBaseTableName() const
{
    return m_column->GetBaseTableName();
}

void AEColumnHolder::GetTableName(talvo_wstring& out_tableName) const
{
    m_column->GetTableName(out_tableName);
}

void AEColumnHolder::GetCatalogName(talvo_wstring& out_catalogName) const
{
    m_column->GetCatalogName(out_catalogName);
}

void AEColumnHolder::GetSchemaName(talvo_wstring& out_schemaName) const
{
    m_column->GetSchemaName(out_schemaName);
}

// Hands on the pointer that the held column returns. One fetched before a Reset still describes
// the previous column, so it has to be fetched again afterwards.
Support::SqlTypeMetadata* AEColumnHolder::GetMetadata() const
{
    return m_column->GetMetadata();
}

DSI::DSIColumnMetadata* AEColumnHolder::GetColumnMetadata() const
{
    return m_column->GetColumnMetadata();
}

talvo_int32 AEColumnHolder::GetUpdatable() const
{
    return m_column->GetUpdatable();
}

void AEColumnHolder::LogColumn(Support::ILogger* in_log) const
{
    m_column->LogColumn(in_log);
}

bool AEColumnHolder::IsAutoUnique() const
{
    return m_column->IsAutoUnique();
}

bool AEColumnHolder::IsCaseSensitive() const
{
    return m_column->IsCaseSensitive();
}

DSI::DSINullable AEColumnHolder::IsNullable() const
{
    return m_column->IsNullable();
}

bool AEColumnHolder::IsUnnamed() const
{
    return m_column->IsUnnamed();
}

bool AEColumnHolder::IsSortable() const
{
    return m_column->IsSortable();
}

talvo_int32 AEColumnHolder::GetCollatingCoercibility() const
{
    return m_column->GetCollatingCoercibility();
}

// The returned SharedPtr holds its own share of the collation, whereas the column itself is held
// without any ownership.
Support::SharedPtr<DSI::ICollation> AEColumnHolder::GetCollation() const
{
    return m_column->GetCollation();
}
}
}
